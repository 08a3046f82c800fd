// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/time.h"
#include "engine/rows/match_row.h"
#include "inspector/core/table/cell_values.h"
#include "inspector/core/table/table_counts.h"

namespace vemora::inspector {

inline constexpr int MAX_TABLE_RENDER_ROWS = 1000;
inline constexpr int MAX_TEXT_HIGHLIGHT_ROWS = 5000;
inline constexpr const char* NO_OPPOSITION_COLOR = "#808080";
inline constexpr const char* INFERRED_BACKGROUND = "#e6e6e6";
inline constexpr const char* WINNER_BACKGROUND_ON = "#ffb000";
inline constexpr const char* WINNER_BACKGROUND_OFF = "#fff2b3";
inline constexpr const char* OBJECT_MARKER_TEXT = "┃";

const char* opposition_color(std::optional<int> opposition_no);
const char* object_color(int index);

// The distinct objects of the rows in order of first appearance: key (the
// designation lower-cased) and label (as written).
struct TableObjects {
  std::vector<std::pair<std::string, std::string>> options;
  std::unordered_map<std::string, int> index_by_key;

  explicit TableObjects(const std::vector<WamoMatchRow>& rows = {});
  bool several() const { return options.size() > 1; }
  // A key not among the options gets colour index 0.
  int color_index(const std::string& key) const;
};
std::string _table_object_key(const WamoMatchRow& row);

// What the table derives from all rows of a run, once per run rather than
// per display: a large run takes a while to index, so run control builds it
// on its worker thread.
struct TableIndex {
  MarginIndex margins;
  TableObjects objects;
  std::vector<int> object_index_by_row;  // the colour index of each row's object

  explicit TableIndex(const std::vector<WamoMatchRow>& rows = {});
};

// Everything a cell needs beyond its row.
struct TableContext {
  const std::vector<WamoMatchRow>* rows = nullptr;
  const MarginIndex* margins = nullptr;
  std::optional<UtcTime> mpec_issue_time;
  std::string lang = "en";
  bool several_objects = false;
  DecimalPadding padding;
  // The origin label of a row's input line; empty or unset gives "-".
  std::function<std::string(int row_index)> input_origin;
};

// The text of one cell; `column` indexes TABLE_COLUMNS. Unpadded gives the
// coordinates as the CSV export writes them.
std::string cell_text(int column, int row_index, const TableContext& context, bool padded = true);

struct RowMarks {
  const char* color = NO_OPPOSITION_COLOR;
  bool winner = false;
  bool inferred = false;
};
RowMarks _table_row_marks(const WamoMatchRow& row, const TableContext& context, const TableObjects& objects);

// Sorts row indices inside their object groups, stably; an unknown column
// leaves them as they are.
std::vector<int> _sort_rows(std::vector<int> held, std::string_view column, bool descending,
                            const TableContext& context);

// Rows whose object matches `filter_key`; every row when the key is empty or
// no longer among the objects.
std::vector<int> filter_rows_by_object(const std::vector<WamoMatchRow>& rows, const std::string& filter_key,
                                       const TableObjects& objects);

// The CSV export of the held rows: the visible column ids as header, values
// as in the table except an empty stripe and unpadded coordinates, CR LF.
std::string table_csv_text(const std::vector<std::string>& columns, const std::vector<int>& held,
                           const TableContext& context);

TableCounts _table_group_counts(const std::vector<WamoMatchRow>& rows);

}  // namespace vemora::inspector
