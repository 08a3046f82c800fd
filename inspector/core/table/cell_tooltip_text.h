// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/time.h"
#include "engine/rows/match_row.h"
#include "sources/observatory_codes.h"

namespace vemora::inspector {

// The explanations the result table shows when the pointer rests on a cell.
// Every function here is pure: the window only finds the cell and row under
// the pointer and shows what these return. `lang` is "de" or anything else
// for English.

inline constexpr std::size_t MAX_TOOLTIP_STATIONS = 40;

// "{number} {unit}" in the largest unit the duration reaches; negative counts
// as 0, halves round to the even number.
std::string _format_margin_duration(double seconds, std::string_view lang);

// The meaning of a `source` value, empty for values without one.
std::string _source_value_tooltip(std::string_view value, std::string_view lang);

// The row's observation time, else its submission time, as YYYYMMDD.
std::string _format_station_date(const WamoMatchRow& row);

// The stations of the run by observation count, at most 40 of them; empty
// when no row names a station.
std::string _station_summary_tooltip(const std::vector<WamoMatchRow>& rows, const ObservatoryCodes& names,
                                     std::string_view lang);

// How close a row won or lost, against the reference winner of its margin
// group. Built once over the rows of a run; the rows must outlive it.
class MarginExplainer {
 public:
  MarginExplainer() = default;
  explicit MarginExplainer(const std::vector<WamoMatchRow>& rows);

  // Empty when the row has no time or its group has no winner.
  std::string _discovery_margin_tooltip(const WamoMatchRow& row, std::string_view lang) const;

 private:
  struct Candidate {
    long long time;  // microseconds since the epoch
    const WamoMatchRow* row;
  };
  struct Group {
    std::vector<Candidate> candidates;
    const WamoMatchRow* reference_winner = nullptr;
    long long winner_time = 0;
  };
  std::unordered_map<std::string, Group> groups_;
};

// "YYYY-MM-DD HH:MM UT".
std::string format_issue_time(const UtcTime& time);

// What a cell's tooltip needs beyond the cell.
struct CellTooltipContext {
  std::string lang = "en";
  std::optional<UtcTime> mpec_issue_time;
  // Asked only for a station cell, since the summary walks every row.
  std::function<std::string()> station_summary;
  const MarginExplainer* margins = nullptr;
};

// The column's header tooltip, the trimmed cell value and the column's
// additions, one per line. `row` is the run row of the cell, if known.
std::string _cell_tooltip_text(std::string_view column, std::string_view header_tooltip, std::string_view value,
                               const WamoMatchRow* row, const CellTooltipContext& context);

}  // namespace vemora::inspector
