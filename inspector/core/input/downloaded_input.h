// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "inspector/core/input/input_origins.h"

namespace vemora::inspector {

// Downloaded observation text as the input takes it, prepared in one place:
// rover lines out (they are never sent), repeated observations out (the
// first of each stays), and the lines counted once, for the origins and the
// fill.
struct PreparedDownload {
  std::string content;
  std::vector<std::string> removed;  // the repeats, in order
  std::size_t lines = 0;             // as count_lines gives them
  std::size_t non_empty_lines = 0;
};
// When `origins` is given, the entries of removed lines go with them.
PreparedDownload prepare_downloaded_content(std::string_view raw, InputOrigins* origins = nullptr);

// Lines and non-empty lines of a text in one pass.
struct LineCounts {
  std::size_t lines = 0;
  std::size_t non_empty = 0;
  bool operator==(const LineCounts&) const = default;
};
LineCounts count_text_lines(std::string_view text);

}  // namespace vemora::inspector
