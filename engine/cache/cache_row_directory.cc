// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/cache_row_directory.h"

namespace vemora::cache_detail {

RowDirectory::RowDirectory(Database& db) {
  Statement scan = db.prepare("SELECT key_hash, rowid FROM wamo_cache");
  while (scan.step()) {
    const std::string_view key = scan.column_blob(0);
    // No key of ours has another length.
    if (key.size() != KEY_BYTES) continue;
    keys_.append(key);
    rowids_.push_back(scan.column_int64(1));
  }
  std::size_t slots = 16;
  while (slots < 2 * rowids_.size()) slots *= 2;
  slots_.assign(slots, Slot{});
  for (std::size_t i = 0; i < rowids_.size(); ++i) {
    std::size_t at = slot_of(key_at(i));
    while (slots_[at].entry != 0) at = next(at);
    slots_[at] = {static_cast<std::uint32_t>(i + 1), tag_of(key_at(i))};
  }
}

void RowDirectory::find_all(std::span<const std::string_view> keys, std::vector<std::optional<std::int64_t>>& rowids) {
  const std::size_t count = keys.size();
  rowids.assign(count, std::nullopt);
  slot_at_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    slot_at_[i] = keys[i].size() == KEY_BYTES ? slot_of(keys[i]) : NO_SLOT;
    if (slot_at_[i] != NO_SLOT) __builtin_prefetch(&slots_[slot_at_[i]]);
  }
  // The first slot whose tag fits; its key is fetched ahead of the check.
  for (std::size_t i = 0; i < count; ++i) {
    if (slot_at_[i] == NO_SLOT) continue;
    slot_at_[i] = probe(slot_at_[i], tag_of(keys[i]));
    if (slot_at_[i] == NO_SLOT) continue;
    const std::size_t entry = slots_[slot_at_[i]].entry - 1;
    __builtin_prefetch(keys_.data() + entry * KEY_BYTES);
    __builtin_prefetch(&rowids_[entry]);
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = slot_at_[i];
    // Tags of different keys can be equal: then the probe goes on.
    while (at != NO_SLOT && key_at(slots_[at].entry - 1) != keys[i]) at = probe(next(at), tag_of(keys[i]));
    if (at != NO_SLOT) rowids[i] = rowids_[slots_[at].entry - 1];
  }
}

bool RowDirectory::pays_off(Database& db, std::size_t groups) {
  if (groups < DIRECTORY_MIN_GROUPS || groups > std::numeric_limits<std::uint32_t>::max() / 2) return false;
  Statement last = db.prepare("SELECT max(rowid) FROM wamo_cache");
  if (!last.step() || last.is_null(0)) return false;
  const std::int64_t rows = last.column_int64(0);
  return rows > 0 && static_cast<std::uint64_t>(rows) <= 2 * static_cast<std::uint64_t>(groups);
}

}  // namespace vemora::cache_detail
