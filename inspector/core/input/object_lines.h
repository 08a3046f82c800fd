// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace vemora::inspector {

// The lines of a downloaded object. What the window says about that object
// (its discovery sentence under the table, the page the discoverer check
// compares with, the data source of a NEOCP load) holds only while one of
// them is still in the input; lines are compared without the white space
// around them.
class ObjectLines {
 public:
  // The non-blank lines of the downloaded text, in place of any before.
  void remember(std::string_view content);
  void clear() { lines_.clear(); }
  bool empty() const { return lines_.empty(); }
  bool any_in(std::string_view text) const;

 private:
  std::unordered_set<std::string> lines_;
};

}  // namespace vemora::inspector
