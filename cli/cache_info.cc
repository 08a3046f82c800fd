// SPDX-License-Identifier: BSD-3-Clause
#include "cli/cache_info.h"

#include <cstdio>
#include <ostream>

#include "engine/cache/answer_freshness.h"
#include "engine/cache/response_cache.h"

namespace vemora::cli {
namespace {

// Turns the JSON object that describes the response cache into a report of labelled lines.
// _print_cache_info fetches that object once and reads it through three small helpers, which give
// False, an empty text or 0 for a missing field, so the report keeps its fixed lines even when the
// information is incomplete. Lines for a blocked reason, sidecar files and an error appear only
// when there is something to say, and the error alone goes to the second stream.
const char* flag(const nlohmann::json& info, const char* key) {
  const auto it = info.find(key);
  return it != info.end() && it->is_boolean() && it->get<bool>() ? "True" : "False";
}

// Strings come back without JSON quotes, other values as JSON text. Null counts as missing, so
// callers can test for an empty result to leave a line out.
std::string text(const nlohmann::json& info, const char* key) {
  const auto it = info.find(key);
  if (it == info.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// A fractional number loses its fraction, so 3.7 is read as 3.
std::uint64_t count(const nlohmann::json& info, const char* key) {
  const auto it = info.find(key);
  return it != info.end() && it->is_number() ? it->get<std::uint64_t>() : 0;
}

}  // namespace

std::string _format_bytes(std::uint64_t size) {
  if (size < 1024) return std::to_string(size) + " B";
  static constexpr const char* UNITS[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(size);
  for (const char* unit : UNITS) {
    value /= 1024.0;
    // 1536 bytes stop at "1.5 KB"; 1048576 bytes are still 1024 after the first division and go on
    // to "1.0 MB". TB takes whatever is left, however large.
    if (value < 1024.0 || unit == UNITS[3]) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.1f %s", value, unit);
      return buf;
    }
  }
  return {};
}

void _print_cache_info(std::ostream& out, std::ostream& err) {
  const nlohmann::json info = get_wamo_cache_info();
  out << "Cache path: " << text(info, "path") << '\n'
      << "Enabled: " << flag(info, "enabled") << '\n'
      << "Cache only: " << flag(info, "cache_only") << '\n'
      << "Exists: " << flag(info, "exists") << '\n'
      << "Size: " << _format_bytes(count(info, "bytes")) << '\n'
      << "Entries: " << count(info, "entries") << '\n'
      << "Single entries: " << count(info, "single_entries") << '\n'
      << "Batch entries: " << count(info, "batch_entries") << '\n'
      << "Hits: " << count(info, "hits") << '\n'
      << "Final entries: " << count(info, "final_entries") << '\n'
      << "Fresh entries: " << count(info, "fresh_entries") << '\n'
      << "Stale entries: " << count(info, "stale_entries") << '\n'
      << "Entries not yet judged: " << count(info, "unjudged_entries") << '\n'
      << "Max cache age: " << hours_text(std::chrono::seconds(count(info, "max_age_seconds"))) << " hours" << '\n'
      << "History records: " << count(info, "history_records") << '\n'
      << "History observations: " << count(info, "history_subjects") << '\n'
      << "Write allowed: " << flag(info, "write_allowed") << '\n'
      << "Drive type: " << text(info, "drive_type") << '\n';
  if (const std::string reason = text(info, "blocked_reason"); !reason.empty()) {
    out << "Blocked reason: " << reason << '\n';
  }
  if (const auto it = info.find("sidecars"); it != info.end() && it->is_array() && !it->empty()) {
    out << "Sidecars: ";
    bool first = true;
    for (const auto& path : *it) {
      if (!first) out << ", ";
      first = false;
      out << (path.is_string() ? path.get<std::string>() : path.dump());
    }
    out << '\n';
  }
  if (const std::string error = text(info, "error"); !error.empty()) {
    // Pushes the report out first, so that the error follows it when both streams go to the same
    // terminal.
    out.flush();
    err << "Cache error: " << error << '\n';
  }
}

}  // namespace vemora::cli
