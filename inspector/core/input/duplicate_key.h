// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inspector/core/input/input_origins.h"

namespace vemora::inspector {

// The text two obs80 lines share when they are the same observation: the
// magnitude form (body up to the band, and the station), else the token form
// (the date token and the eight after it, and the station), else columns 13-56
// and 64-80. Empty for a blank line.
std::string _obs80_duplicate_key(std::string_view line);

struct DedupeResult {
  std::string content;
  std::vector<std::string> removed;  // the removed lines, in order
};

// Drops every non-blank line whose key (the duplicate key, else the line
// collapsed and upper-cased) came before; blank lines stay. When `origins` is
// given, the entries of removed lines go with them.
DedupeResult _dedupe_input_content(std::string_view content, InputOrigins* origins = nullptr);

}  // namespace vemora::inspector
