// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/cache_row_directory.h"

namespace vemora::cache_detail {

// Reads the cache table once into an open-addressed hash table, then answers batches of keys from
// memory. The constructor fills the rowids and the slots, which find_all only reads; a slot holds
// a row's position plus one and a tag of its key, so a match is likely but not proven. pays_off
// needs no directory, so it can be asked before one is built.
RowDirectory::RowDirectory(Database& db) {
  Statement scan = db.prepare("SELECT key_hash, rowid FROM wamo_cache");
  // Each row's hash and tag, until the number of slots is known.
  std::vector<std::pair<std::size_t, std::uint32_t>> hashes;
  while (scan.step()) {
    const std::string_view key = scan.column_blob(0);
    // No key of ours has another length.
    if (key.size() != KEY_BYTES) continue;
    rowids_.push_back(scan.column_int64(1));
    hashes.emplace_back(DigestHash{}(key), tag_of(key));
  }
  // A power of two lets a mask stand in for a modulo, and at least half of the slots stay empty,
  // so each probe ends: 100 rows get 256 slots.
  std::size_t slots = 16;
  while (slots < 2 * rowids_.size()) slots *= 2;
  slots_.assign(slots, Slot{});
  for (std::size_t i = 0; i < rowids_.size(); ++i) {
    std::size_t at = hashes[i].first & (slots - 1);
    while (slots_[at].entry != 0) at = next(at);
    slots_[at] = {static_cast<std::uint32_t>(i + 1), hashes[i].second};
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
  // The first slot whose tag fits; its rowid is fetched ahead of the read.
  for (std::size_t i = 0; i < count; ++i) {
    if (slot_at_[i] == NO_SLOT) continue;
    const std::uint32_t tag = tag_of(keys[i]);
    std::size_t at = slot_at_[i];
    while (slots_[at].entry != 0 && slots_[at].tag != tag) at = next(at);
    slot_at_[i] = slots_[at].entry != 0 ? at : NO_SLOT;
    if (slot_at_[i] != NO_SLOT) __builtin_prefetch(&rowids_[slots_[at].entry - 1]);
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (slot_at_[i] != NO_SLOT) rowids[i] = rowids_[slots_[slot_at_[i]].entry - 1];
  }
}

bool RowDirectory::pays_off(Database& db, std::size_t groups) {
  // As the rows accepted below are at most twice the groups, the upper limit keeps a slot's
  // one-based entry within 32 bits.
  if (groups < DIRECTORY_MIN_GROUPS || groups > std::numeric_limits<std::uint32_t>::max() / 2) return false;
  Statement last = db.prepare("SELECT max(rowid) FROM wamo_cache");
  // On an empty table max(rowid) still yields a row, holding NULL.
  if (!last.step() || last.is_null(0)) return false;
  const std::int64_t rows = last.column_int64(0);
  return rows > 0 && static_cast<std::uint64_t>(rows) <= 2 * static_cast<std::uint64_t>(groups);
}

}  // namespace vemora::cache_detail
