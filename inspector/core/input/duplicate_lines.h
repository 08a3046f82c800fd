// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inspector/core/input/input_origins.h"

namespace vemora::inspector {

// The existing line (empty when not known) and the line hidden as its duplicate.
using DuplicatePair = std::pair<std::string, std::string>;

struct DuplicateSplit {
  std::vector<std::string> new_lines;
  std::vector<std::string> duplicates;
  std::vector<DuplicatePair> pairs;  // one per duplicate, to be remembered
};

// The non-empty lines of the input text, the lines appended data is checked against.
std::vector<std::string> existing_input_lines(std::string_view input_text);

// Appended lines whose duplicate key is already known are duplicates of the
// first line with that key; a repeat among the appended lines counts too.
DuplicateSplit _split_duplicate_append_lines(const std::vector<std::string>& lines,
                                             const std::vector<std::string>& existing_lines);

struct DuplicateRemoval {
  std::string content;  // the remaining lines joined by line feeds, without a final one
  std::vector<std::string> removed;
  std::vector<DuplicatePair> pairs;  // an empty existing line for each removed line
  InputOrigins origins;              // of the lines that stay
};
// Every non-blank line whose key came before is removed; blank lines stay and
// lines without a stored origin count as "manual".
DuplicateRemoval _remove_duplicate_input_lines(std::string_view input_text, const InputOrigins& origins,
                                               std::string_view lang);

}  // namespace vemora::inspector
