// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rows/match_row.h"

namespace vemora::inspector {

// Rows know their input line by its number among the non-empty input lines;
// the input view marks and moves by physical lines. Both 1-based.
class NonEmptyLineMap {
 public:
  NonEmptyLineMap() = default;
  // One flag per physical line of the text: whether it holds more than blanks.
  explicit NonEmptyLineMap(const std::vector<bool>& line_has_text);
  static NonEmptyLineMap from_text(std::string_view text);

  // The physical line of the N-th non-empty line; none past the end.
  std::optional<int> physical_line(int non_empty_number) const;
  // The number among the non-empty lines of a physical line; none for a blank line.
  std::optional<int> non_empty_number(int physical) const;

 private:
  std::vector<int> physical_by_number_;  // index N-1
  std::vector<int> number_by_physical_;  // index line-1, 0 for a blank line
};

// Lines of the WAMO output view are result line numbers shifted by the ADES
// notice line when it leads.
std::optional<int> result_view_line(int result_line, int notice_offset);
std::optional<int> result_line_of_view_line(int view_line, int notice_offset);

// The first row whose line equals `line` (0 in the map means "no line").
std::optional<int> row_index_of_line(const std::vector<int>& line_by_row, int line);

// How one line of a text view is coloured.
struct LineMark {
  int line = 0;        // in the map's numbering (non-empty input lines or result lines)
  std::string color;   // text colour "#rrggbb"
  bool star = false;   // bold
  bool changed = false;  // the MPC status of a row on the line moved since the last check
  bool operator==(const LineMark&) const = default;
};

// One mark per row that has a line: the object colour when the rows hold
// several objects, else grey without an opposition number, else the
// opposition colour; bold for starred lines. In row order; a line carried by
// several rows gets the mark of each in turn, so the last one shows, and it
// is marked changed when any of them changed.
std::vector<LineMark> plan_line_marks(const std::vector<WamoMatchRow>& rows, const std::vector<int>& line_by_row);

// A discovery line marked in the input text or the status text.
bool _row_has_star(const WamoMatchRow& row);

}  // namespace vemora::inspector
