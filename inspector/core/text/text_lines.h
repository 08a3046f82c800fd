// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemora::inspector {

// Lines split at LF, CR LF or CR, each with its line end; "" gives none.
std::vector<std::string_view> split_lines_keep_ends(std::string_view text);
// The same lines without their ends.
std::vector<std::string_view> split_lines(std::string_view text);
std::string_view strip_line_end(std::string_view line);
bool is_blank(std::string_view text);
// Lines that hold anything but white space.
int count_non_empty_lines(std::string_view text);
std::string collapse_white_space(std::string_view text);
// The text without the white space (base/ascii_text.h's "space") around it.
std::string trim_text(std::string_view text);
bool contains_ignoring_case(std::string_view text, std::string_view needle);

}  // namespace vemora::inspector

namespace vemora::inspector {

// As split_lines_keep_ends(text).size(), without building the list.
std::size_t count_lines(std::string_view text);
// Where the line that starts at `pos` ends, its line end included.
std::size_t line_end_after(std::string_view text, std::size_t pos);

}  // namespace vemora::inspector
