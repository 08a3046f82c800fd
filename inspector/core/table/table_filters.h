// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "engine/rows/match_row.h"
#include "inspector/core/context/settings.h"
#include "inspector/core/input/input_origins.h"
#include "inspector/core/table/cell_values.h"
#include "inspector/core/table/table_rows.h"

namespace vemora::inspector {

struct TableFilterMode {
  const char* key;
  const char* menu_label;  // the key of its menu entry among the UI texts' labels
  const char* status;      // the key of its footer word among the table texts
};

// The order of the Window menu.
inline constexpr std::array<TableFilterMode, 10> TABLE_FILTER_MODES{{
    {"all", "filter_all", "filter_status_all"},
    {"winner", "filter_winners", "filter_status_winner"},
    {"problem", "problem_rows_only", "filter_status_problem"},
    {"late", "filter_late", "filter_status_late"},
    {"comet", "filter_comets", "filter_status_comet"},
    {"station_diff", "filter_station_diff", "filter_status_station_diff"},
    {"close_loser", "filter_close_losers", "filter_status_close_loser"},
    {"appended", "filter_appended", "filter_status_appended"},
    {"appended_late", "filter_appended_late", "filter_status_appended_late"},
    {"changed", "filter_changed", "filter_status_changed"},
}};

const TableFilterMode* find_table_filter_mode(std::string_view key);
// The mode key itself when it is unknown.
std::string table_filter_status_label(std::string_view key, std::string_view lang);

// The menu action: an unknown mode becomes "all"; the problem flag follows
// the mode. The caller saves the layout afterwards.
void _set_table_filter(InspectorSettings& settings, std::string_view mode);
// The mode rows are collected by: "problem" whenever the flag is set (a
// layout may restore the flag alone), "all" for an empty mode.
std::string effective_table_filter_mode(const InspectorSettings& settings);

// Reason, status and warning are matched as substrings of their lower-cased
// texts, the literal question marks of the older German texts included.
bool _is_late_row(const WamoMatchRow& row);
bool _is_problem_row(const WamoMatchRow& row);
bool _is_comet_row(const WamoMatchRow& row);
bool _is_station_diff_row(const WamoMatchRow& row);
bool _is_close_loser_row(const WamoMatchRow& row, const MarginIndex& margins);
// Late against the MPEC issue time when both times exist, else by its reason.
bool _is_appended_late_row(const WamoMatchRow& row, const std::optional<UtcTime>& mpec_issue_time);

// The origin key ("mpc_object", "appended_file", ...) of a row's input line;
// `input_line_by_row` holds 1-based non-empty line numbers, 0 for none.
std::string _row_input_origin_key(int row_index, const std::vector<int>& input_line_by_row,
                                  const InputOrigins& origins);

// Everything the predicates need beyond a row.
struct TableFilterContext {
  const std::vector<WamoMatchRow>* rows = nullptr;
  const MarginIndex* margins = nullptr;
  std::optional<UtcTime> mpec_issue_time;
  // Only read by the appended modes.
  const std::vector<int>* input_line_by_row = nullptr;
  const InputOrigins* origins = nullptr;
};

bool row_passes_table_filter(std::string_view mode, int row_index, const TableFilterContext& context);

// Indices of the rows passing the mode, then the object filter, in run order.
std::vector<int> _collect_rows_for_table(const InspectorSettings& settings, const TableFilterContext& context,
                                         const std::string& object_filter_key, const TableObjects& objects);

struct TableFilterStatus {
  std::string mode;
  std::string object;  // the chosen object's label, empty for all objects
  int shown = 0;       // rows the table holds
  int rendered = 0;    // rows inserted
  bool truncated = false;
};
// Empty without rows.
std::string _table_filter_status_text(const std::vector<WamoMatchRow>& rows, const TableFilterStatus& status,
                                      std::string_view lang);

}  // namespace vemora::inspector
