// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/crossview/cross_view_marks.h"

#include <unordered_set>

#include "engine/rows/status_change.h"
#include "inspector/core/table/table_rows.h"
#include "inspector/core/text/text_lines.h"

namespace vemora::inspector {

// Links rows of results to lines of text views and plans how those lines are coloured.
// NonEmptyLineMap builds two tables in one pass, so a line number can be turned either way between
// physical and non-empty counting. The free functions shift result lines by a notice offset and
// look up the row of a line. plan_line_marks makes a mark per row from the row's colour, star and
// change state. Lookups that find no line or row return nullopt, and line numbers below 1 count as
// no line.
NonEmptyLineMap::NonEmptyLineMap(const std::vector<bool>& line_has_text) {
  number_by_physical_.reserve(line_has_text.size());
  for (std::size_t i = 0; i < line_has_text.size(); ++i) {
    if (line_has_text[i]) {
      physical_by_number_.push_back(static_cast<int>(i) + 1);
      number_by_physical_.push_back(static_cast<int>(physical_by_number_.size()));
    } else {
      number_by_physical_.push_back(0);
    }
  }
}

NonEmptyLineMap NonEmptyLineMap::from_text(std::string_view text) {
  std::vector<bool> flags;
  for (std::string_view line : split_lines(text)) flags.push_back(!is_blank(line));
  return NonEmptyLineMap(flags);
}

std::optional<int> NonEmptyLineMap::physical_line(int non_empty_number) const {
  if (non_empty_number < 1 || non_empty_number > static_cast<int>(physical_by_number_.size())) return std::nullopt;
  return physical_by_number_[static_cast<std::size_t>(non_empty_number - 1)];
}

std::optional<int> NonEmptyLineMap::non_empty_number(int physical) const {
  if (physical < 1 || physical > static_cast<int>(number_by_physical_.size())) return std::nullopt;
  const int number = number_by_physical_[static_cast<std::size_t>(physical - 1)];
  if (number == 0) return std::nullopt;
  return number;
}

std::optional<int> result_view_line(int result_line, int notice_offset) {
  if (result_line < 1) return std::nullopt;
  return result_line + notice_offset;
}

std::optional<int> result_line_of_view_line(int view_line, int notice_offset) {
  const int line = view_line - notice_offset;
  if (line < 1) return std::nullopt;
  return line;
}

std::optional<int> row_index_of_line(const std::vector<int>& line_by_row, int line) {
  if (line < 1) return std::nullopt;
  for (std::size_t i = 0; i < line_by_row.size(); ++i)
    if (line_by_row[i] == line) return static_cast<int>(i);
  return std::nullopt;
}

// Only the first 24 characters of the input line and the first 40 of the decoded status are
// searched, so an asterisk further right does not make the line bold. A shorter text is searched
// whole.
bool _row_has_star(const WamoMatchRow& row) {
  return std::string_view(row.input_line).substr(0, 24).find('*') != std::string_view::npos ||
         std::string_view(row.status_decoded).substr(0, 40).find('*') != std::string_view::npos;
}

std::vector<LineMark> plan_line_marks(const std::vector<WamoMatchRow>& rows, const std::vector<int>& line_by_row) {
  const TableObjects objects(rows);
  const bool several = objects.several();
  std::vector<LineMark> marks;
  // The two lists run in parallel by index; rows beyond the shorter one get no mark.
  for (std::size_t i = 0; i < rows.size() && i < line_by_row.size(); ++i) {
    if (line_by_row[i] < 1) continue;
    const WamoMatchRow& row = rows[i];
    LineMark mark;
    mark.line = line_by_row[i];
    mark.color = several ? object_color(objects.color_index(_table_object_key(row))) : opposition_color(row.opposition_no);
    mark.star = _row_has_star(row);
    mark.changed = status_changed(row);
    marks.push_back(std::move(mark));
  }
  // Second pass: a line carried by several rows shows its last mark, so a change seen on an
  // earlier row must be copied to every mark of that line or it would be painted over.
  std::unordered_set<int> changed;
  for (const LineMark& mark : marks)
    if (mark.changed) changed.insert(mark.line);
  if (!changed.empty())
    for (LineMark& mark : marks) mark.changed = changed.count(mark.line) > 0;
  return marks;
}

}  // namespace vemora::inspector
