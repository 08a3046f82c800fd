// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "inspector/core/layout/layout_file.h"

namespace vemora::inspector {

// The layout file on disk: where it is read from, where it is written, and
// the key of what was last written so an unchanged layout costs no disk work.
// What went wrong on the disk goes to `log`, each failure once until that
// location is written again, so a full disk does not fill the log every
// 2 seconds.
class LayoutStore {
 public:
  explicit LayoutStore(std::vector<LayoutLocation> locations, LayoutLog log = {});

  const std::vector<LayoutLocation>& locations() const { return locations_; }
  const std::filesystem::path& layout_file() const { return layout_file_; }
  const std::string& last_saved_key() const { return last_saved_key_; }

  void resolve();
  // Writes every location; true when at least one was written.
  bool save(const nlohmann::ordered_json& layout);
  // Saves only when the layout differs from the last one written.
  bool autosave(const nlohmann::ordered_json& layout);

 private:
  void log(const std::string& line) const {
    if (log_) log_(line);
  }

  std::vector<LayoutLocation> locations_;
  LayoutLog log_;
  std::filesystem::path layout_file_;
  std::string last_saved_key_;
  std::set<std::string> logged_failures_;
};

}  // namespace vemora::inspector
