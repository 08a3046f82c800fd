// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/layout/layout_store.h"

namespace vemora::inspector {

LayoutStore::LayoutStore(std::vector<LayoutLocation> locations) : locations_(std::move(locations)) {}

void LayoutStore::resolve() { layout_file_ = resolve_layout_file(locations_); }

bool LayoutStore::save(const nlohmann::ordered_json& layout) {
  if (write_layout_everywhere(locations_, layout) == 0) return false;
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
