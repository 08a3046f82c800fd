// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/rows/match_row.h"

namespace vemora {

// A snapshot of the rows so far. Shared rather than copied per receiver: the
// window thread keeps it while the workflow goes on with its own list.
using ProgressRows = std::shared_ptr<const std::vector<WamoMatchRow>>;

// Integers are long long so that counts, indices and sizes all land in one
// alternative; pass sizes through static_cast<long long>.
using ProgressValue = std::variant<long long, double, bool, std::string, ProgressRows>;

// The key "event" names the event; the other keys depend on it.
using ProgressEvent = std::map<std::string, ProgressValue, std::less<>>;

using ProgressCallback = std::function<void(const ProgressEvent&)>;

inline std::optional<long long> progress_int(const ProgressEvent& event, std::string_view key) {
  auto it = event.find(key);
  if (it == event.end()) return std::nullopt;
  if (const auto* value = std::get_if<long long>(&it->second)) return *value;
  return std::nullopt;
}

inline std::string progress_text(const ProgressEvent& event, std::string_view key) {
  auto it = event.find(key);
  if (it == event.end()) return {};
  if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
  return {};
}

inline std::string progress_event_name(const ProgressEvent& event) { return progress_text(event, "event"); }

// Receivers are outside code: whatever they throw must not end an analysis.
inline void notify_progress(const ProgressCallback& callback, const ProgressEvent& event) {
  if (!callback) return;
  try {
    callback(event);
  } catch (...) {
  }
}

}  // namespace vemora
