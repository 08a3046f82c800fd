// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vemora {

// The most an index file may inflate to. An index holds a few digits per line
// of its text, about a tenth of the text's size (0.5 MB for a 5 MB obs.all):
// 64 MiB holds the index of a text of over 500 MB, far beyond any the
// mirror serves, and keeps a small file that inflates to gigabytes from
// taking the memory.
inline constexpr std::size_t NEOCP_INDEX_MAX_BYTES = std::size_t{64} << 20;

// "NEOCP index {path} inflates to more than {NEOCP_INDEX_MAX_BYTES} bytes".
class NeocpIndexTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Byte offsets of the lines of a large observation file, keyed by the line's
// first whitespace token, upper-cased. Finding an object's lines then costs
// one hash lookup instead of a pass over tens of megabytes.
class FirstTokenIndex {
 public:
  static FirstTokenIndex build(std::string_view text);

  bool empty() const { return index_.empty(); }
  std::size_t size() const { return index_.size(); }
  const std::vector<std::uint64_t>* find(std::string_view key) const;

  // gzip-compressed compact JSON {"cache_version": 1, "index": {token: [offsets]}}.
  // load returns an empty index for a missing, damaged or foreign file, and
  // throws NeocpIndexTooLarge for one that inflates past NEOCP_INDEX_MAX_BYTES
  // (reading stops there); save returns false when the file could not be
  // written.
  static FirstTokenIndex load(const std::filesystem::path& path);
  bool save(const std::filesystem::path& path) const;

 private:
  std::unordered_map<std::string, std::vector<std::uint64_t>> index_;
};

// The line that starts at `offset`, without its line end.
std::string_view line_at(std::string_view text, std::uint64_t offset);

}  // namespace vemora
