// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/text/text_lines.h"

#include <algorithm>

#include "base/ascii_text.h"
#include "sources/mpc_page_text.h"

namespace vemora::inspector {

// Cuts text into lines and counts, trims or searches it, with LF, CR LF and a lone CR each ending
// one line. The splitting functions return views into the caller's text, which must therefore
// outlive them. split_lines builds on split_lines_keep_ends and strips each view, and
// count_non_empty_lines builds on split_lines; count_lines and line_end_after scan the text
// themselves and must keep to the same line-end rules.
std::vector<std::string_view> split_lines_keep_ends(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      size_t end = i + 1;
      if (text[i] == '\r' && end < text.size() && text[end] == '\n') ++end;
      lines.push_back(text.substr(start, end - start));
      start = end;
      // The loop's ++i then lands on `end`, so the LF of a CR LF is not taken for another line:
      // "a\r\nb" gives "a\r\n" and "b".
      i = end - 1;
    }
  }
  // A last line without a line end still counts; text that ends in one adds no empty line.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string_view strip_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines = split_lines_keep_ends(text);
  for (auto& line : lines) line = strip_line_end(line);
  return lines;
}

bool is_blank(std::string_view text) { return ascii::is_all_space(text); }

int count_non_empty_lines(std::string_view text) {
  int count = 0;
  for (std::string_view line : split_lines(text))
    if (!is_blank(line)) ++count;
  return count;
}

std::string collapse_white_space(std::string_view text) { return normalize_space(text); }

std::string trim_text(std::string_view text) { return std::string(ascii::trim_space(text)); }

bool contains_ignoring_case(std::string_view text, std::string_view needle) {
  if (needle.empty()) return true;
  auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                        [](char a, char b) { return ascii::to_lower(a) == ascii::to_lower(b); });
  return it != text.end();
}

std::size_t count_lines(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR directly before an LF is passed over and the pair is counted at its LF, so "a\r\nb"
    // counts one here and one for the unended "b" below.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++count;
  }
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') ++count;
  return count;
}

std::size_t line_end_after(std::string_view text, std::size_t pos) {
  for (std::size_t i = pos; i < text.size(); ++i) {
    if (text[i] == '\n') return i + 1;
    // For "a\r\nb" and `pos` 0 this gives 3, the start of "b"; a lone CR gives the index just
    // after it.
    if (text[i] == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : i + 1;
  }
  return text.size();
}

}  // namespace vemora::inspector
