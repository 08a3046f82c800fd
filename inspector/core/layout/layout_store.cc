// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/layout/layout_store.h"

namespace vemora::inspector {

// Writes the window layout to every location and, once at least one write succeeded, resolves
// again which file is current. An autosave goes that way only when the layout's key is not empty
// and differs from the last saved one.
LayoutStore::LayoutStore(std::vector<LayoutLocation> locations, LayoutLog log)
    : locations_(std::move(locations)), log_(std::move(log)) {}

void LayoutStore::resolve() { layout_file_ = resolve_layout_file(locations_, log_); }

bool LayoutStore::save(const nlohmann::ordered_json& layout) {
  const LayoutWrite write = write_layout_everywhere(locations_, layout);
  std::set<std::string> failures(write.failures.begin(), write.failures.end());
  for (const auto& failure : failures)
    if (logged_failures_.count(failure) == 0) log("layout: " + failure);
  logged_failures_ = std::move(failures);
  // With nothing written the old key stays, so the next autosave tries again.
  if (write.written == 0) return false;
  resolve();
  last_saved_key_ = layout_key(layout);
  return true;
}

bool LayoutStore::autosave(const nlohmann::ordered_json& layout) {
  std::string key = layout_key(layout);
  if (key.empty() || key == last_saved_key_) return false;
  return save(layout);
}

}  // namespace vemora::inspector
