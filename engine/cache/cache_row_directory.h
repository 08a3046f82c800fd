// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cache/cache_internal.h"
#include "engine/cache/sqlite.h"

namespace vemora::cache_detail {

// Where each row of the table sits, read once from the key index. Finding a
// row by its rowid costs a third of a search by its 32-byte key, and reading
// the whole index costs less than the searches it saves once a lookup wants
// half of the rows or more. Made inside a lookup's read snapshot.
//
// It keeps no keys, only a few bytes of each beside its rowid: a key it does
// not know is not in the table (as of the snapshot it was made in), but a
// rowid it names may be another key's row, seldom as that is. The lookup reads
// the key of every row it asks for by rowid and asks by key for the keys whose
// rows did not come back.
class RowDirectory {
 public:
  static constexpr std::size_t KEY_BYTES = 32;  // SHA-256

  explicit RowDirectory(Database& db);

  // The rowids of keys, nothing for a key not in the table. A key's slot
  // waits for memory (the directory of a large table is megabytes): asked
  // for a chunk at a time, the waits of its keys overlap instead of adding up.
  void find_all(std::span<const std::string_view> keys, std::vector<std::optional<std::int64_t>>& rowids);

  // Whether a lookup of that many groups gains from a directory: the table's
  // largest rowid bounds its row count from above.
  static bool pays_off(Database& db, std::size_t groups);

 private:
  // Below this, the statements for deciding cost more than they save.
  static constexpr std::size_t DIRECTORY_MIN_GROUPS = 256;

  static constexpr std::size_t NO_SLOT = std::numeric_limits<std::size_t>::max();

  // A slot names its row and carries a few more bits of its key than the
  // slot number is made of.
  struct Slot {
    std::uint32_t entry = 0;  // entry + 1, or 0 where empty
    std::uint32_t tag = 0;
  };

  std::size_t slot_of(std::string_view key) const { return DigestHash{}(key) & (slots_.size() - 1); }
  // Bytes the slot number is not made of (DigestHash takes the first eight).
  static std::uint32_t tag_of(std::string_view key) {
    std::uint32_t tag;
    std::memcpy(&tag, key.data() + 8, sizeof tag);
    return tag;
  }
  std::size_t next(std::size_t at) const { return (at + 1) & (slots_.size() - 1); }

  std::vector<std::int64_t> rowids_;
  std::vector<Slot> slots_;
  std::vector<std::size_t> slot_at_;  // find_all's, kept for its next call
};

}  // namespace vemora::cache_detail
