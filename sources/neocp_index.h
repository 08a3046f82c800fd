// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vemora {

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
  // load returns an empty index for a missing, damaged or foreign file;
  // save returns false when the file could not be written.
  static FirstTokenIndex load(const std::filesystem::path& path);
  bool save(const std::filesystem::path& path) const;

 private:
  std::unordered_map<std::string, std::vector<std::uint64_t>> index_;
};

// The line that starts at `offset`, without its line end.
std::string_view line_at(std::string_view text, std::uint64_t offset);

}  // namespace vemora
