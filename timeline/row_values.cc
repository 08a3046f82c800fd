// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/row_values.h"

#include <algorithm>
#include <string_view>

#include "base/ascii_text.h"
#include "engine/formats/obs80.h"

namespace vemora::timeline {
namespace {

using ascii::trim_space;

// Derives the object, station, night, time and flags of a row, each from a chain of sources in
// which the first usable one wins and "-" often stands for none. The text helpers work on views
// into the row's own strings, and a copy is made only for the value returned. row_object_key()
// builds on row_object_designation(), so both follow the same chain.
std::string_view strip_parentheses(std::string_view text) {
  text = trim_space(text);
  while (!text.empty() && (text.front() == '(' || text.front() == ')')) text = trim_space(text.substr(1));
  while (!text.empty() && (text.back() == '(' || text.back() == ')')) {
    text = trim_space(text.substr(0, text.size() - 1));
  }
  return text;
}

std::string_view first_token(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && ascii::is_space(text[begin])) ++begin;
  std::size_t end = begin;
  while (end < text.size() && !ascii::is_space(text[end])) ++end;
  return text.substr(begin, end - begin);
}

// `needle` in lower case; the haystack is compared without copying it.
bool contains_ignoring_case(std::string_view haystack, std::string_view needle) {
  // Only the haystack side is lowered, so a needle with a capital letter would never match.
  const auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), [](char a, char b) {
    return ascii::to_lower(a) == b;
  });
  return it != haystack.end();
}

}  // namespace

std::string row_object_designation(const WamoMatchRow& row) {
  for (const std::string* field : {&row.identified_as, &row.iau_desig}) {
    const std::string_view value = trim_space(*field);
    if (value.empty() || value == "-") continue;
    const std::string_view bare = strip_parentheses(value);
    // A field holding nothing but parentheses ends the search with "-"; neither the next field nor
    // the input line is tried.
    return bare.empty() ? std::string("-") : std::string(bare);
  }
  std::string_view line = row.input_line;
  std::string_view head = line.substr(0, std::min<std::size_t>(12, line.size()));
  // The first 12 columns are used only if the line has them and they are not blank; otherwise the
  // first token of the whole line counts.
  if (line.size() < 12 || trim_space(head).empty()) head = line;
  std::string_view token = first_token(head);
  while (!token.empty() && token.back() == '*') token.remove_suffix(1);
  if (!token.empty()) return std::string(token);
  return "-";
}

std::string row_object_key(const WamoMatchRow& row) { return ascii::lower(row_object_designation(row)); }

std::string table_station(const WamoMatchRow& row) {
  std::string_view line = row.input_line;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // Line ends are removed before this test, so a 79-character line with a newline does not pass
  // for 80 columns. Offset 77 is column 78.
  if (line.size() >= 80) {
    const std::string_view columns = trim_space(line.substr(77, 3));
    if (!columns.empty()) return std::string(columns);
  }
  const std::string_view station = trim_space(row.station);
  return station.empty() ? std::string("-") : std::string(station);
}

std::string table_night(const WamoMatchRow& row) {
  if (!row.observation_night.empty()) return row.observation_night;
  // The first ten characters are the date, as in "2026-01-03".
  if (row.observation_datetime) return _format_time_iso(row.observation_datetime).substr(0, 10);
  return "-";
}

std::optional<UtcTime> candidate_submission_time(const WamoMatchRow& row) {
  if (row.submitted_at) return row.submitted_at;
  return row.observation_datetime;
}

bool is_late_row(const WamoMatchRow& row) {
  // "too late" covers "submitted too late" as well.
  const std::string_view reason = row.reason;
  // The "?" is compared as a plain character, not as a wildcard: it matches text whose umlaut was
  // replaced by a question mark.
  return contains_ignoring_case(reason, "too late") || contains_ignoring_case(reason, "zu sp?t") ||
         contains_ignoring_case(reason, "zu spaet") || contains_ignoring_case(reason, "zu sp\xc3\xa4t");
}

bool is_invalid_wamo_row(const WamoMatchRow& row) { return row.source == "found" && !row.wamo_code_is_valid; }

}  // namespace vemora::timeline
