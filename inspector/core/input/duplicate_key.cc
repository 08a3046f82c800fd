// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/input/duplicate_key.h"

#include <unordered_set>

#include "base/ascii_text.h"
#include "inspector/core/text/text_lines.h"

namespace vemora::inspector {
namespace {

// Where a magnitude and its band that starts at `i` ends: one or two digits,
// ".", one to three digits, optional blanks, a letter. 0 when none starts there.
size_t magnitude_end(std::string_view body, size_t i) {
  // For "18.5 V" the digits end at the point, the fraction takes "5", the blank is skipped and the
  // result is the position just after "V". For "12.34567" the fraction stops after three digits, a
  // digit follows instead of a letter, and the result is 0.
  size_t j = i;
  while (j < body.size() && j - i < 2 && ascii::is_digit(body[j])) ++j;
  if (j == i || j >= body.size() || body[j] != '.') return 0;
  const size_t frac = ++j;
  while (j < body.size() && j - frac < 3 && ascii::is_digit(body[j])) ++j;
  if (j == frac) return 0;
  while (j < body.size() && body[j] == ' ') ++j;
  if (j >= body.size() || !ascii::is_alpha(body[j])) return 0;
  return j + 1;
}

// The token holds four digits that are not preceded by a digit or "." nor
// followed by a digit, reading a year 1800 to 2099.
bool holds_year(std::string_view token) {
  for (size_t i = 0; i + 4 <= token.size(); ++i) {
    if (i > 0 && (ascii::is_digit(token[i - 1]) || token[i - 1] == '.')) continue;
    if (i + 4 < token.size() && ascii::is_digit(token[i + 4])) continue;
    bool digits = true;
    for (size_t k = i; k < i + 4; ++k) digits = digits && ascii::is_digit(token[k]);
    if (!digits) continue;
    // Four digits were checked above, so stoi cannot throw.
    const int year = std::stoi(std::string(token.substr(i, 4)));
    if (year >= 1800 && year <= 2099) return true;
  }
  return false;
}

std::vector<std::string_view> tokens_of(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && ascii::is_space(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !ascii::is_space(text[i])) ++i;
    if (i > start) tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

}  // namespace

// Builds the text by which two observations count as the same, trying three ways in turn:
// everything up to the magnitude, nine fields from the year on, then fixed columns. The last three
// characters are taken as the station. Letter case does not matter, and a blank line gives an
// empty key.
std::string _obs80_duplicate_key(std::string_view raw) {
  const std::string_view line = strip_line_end(raw);
  if (is_blank(line)) return {};
  std::string station;
  std::string_view body = ascii::trim_space_right(line);
  if (line.size() >= 3) {
    station = ascii::upper(trim_text(line.substr(line.size() - 3)));
    body = ascii::trim_space_right(line.substr(0, line.size() - 3));
  }
  size_t cut = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    if (i > 0 && !ascii::is_space(body[i - 1])) continue;
    // Each later match overwrites the earlier one, so the last magnitude sets the cut and whatever
    // stands between it and the station is ignored.
    if (size_t end = magnitude_end(body, i)) cut = end;
  }
  if (cut > 0) return ascii::upper(collapse_white_space(body.substr(0, cut))) + "|" + station;

  const std::vector<std::string_view> tokens = tokens_of(line);
  for (size_t t = 0; t < tokens.size(); ++t) {
    if (!holds_year(tokens[t])) continue;
    // A later token would have even fewer fields after it, so the search ends and the fixed
    // columns are used.
    if (t + 9 > tokens.size()) break;
    std::string key;
    for (size_t k = t; k < t + 9; ++k) key += ascii::upper(tokens[k]) + "|";
    return key + station;
  }

  std::string padded(line);
  // substr throws when its start lies beyond the end, so a short line is filled up with blanks
  // first.
  if (padded.size() < 80) padded.resize(80, ' ');
  return ascii::upper(trim_text(padded.substr(12, 44) + padded.substr(63, 17)));
}

DedupeResult _dedupe_input_content(std::string_view content, InputOrigins* origins) {
  DedupeResult result;
  result.content.reserve(content.size());
  std::unordered_set<std::string> seen;
  InputOrigins kept;
  // Counts repeats too, because `origins` has its entries by the non-blank lines of the text
  // before any were removed.
  size_t index = 0;  // over non-blank lines
  for (std::string_view line : split_lines_keep_ends(content)) {
    const std::string_view text = strip_line_end(line);
    if (is_blank(text)) {
      result.content += line;
      continue;
    }
    std::string key = _obs80_duplicate_key(text);
    // An empty key would make all such lines look like repeats of one another, so the whole line
    // stands in for it.
    if (key.empty()) key = ascii::upper(collapse_white_space(text));
    const bool repeat = !seen.insert(std::move(key)).second;
    if (repeat) {
      result.removed.emplace_back(text);
    } else {
      result.content += line;
      if (origins) {
        // The two lists are checked separately since either may be shorter than the text.
        if (index < origins->kinds.size()) kept.kinds.push_back(origins->kinds[index]);
        if (index < origins->labels.size()) kept.labels.push_back(origins->labels[index]);
      }
    }
    ++index;
  }
  // Replaced only now because the loop still reads the old entries by index.
  if (origins) *origins = std::move(kept);
  return result;
}

}  // namespace vemora::inspector
