// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/time.h"
#include "engine/rows/match_row.h"

namespace vemora::inspector {

// The texts of a result row as the table, its CSV export and the reports show
// them. Every formatter falls back to "-" for a missing or unusable value.

std::string _format_observation(const WamoMatchRow& row);
std::string _format_submission(const WamoMatchRow& row);
std::string _format_observation_night(const WamoMatchRow& row);
// Absolute seconds between submission and observation, fraction cut.
std::optional<long long> _delta_seconds(const WamoMatchRow& row);
std::string _format_delta(const WamoMatchRow& row);
// Issue time minus submission time, whole seconds cut towards zero.
std::optional<long long> _mpec_diff_seconds(const WamoMatchRow& row, const std::optional<UtcTime>& mpec_issue_time);
std::string _format_mpec_diff(const WamoMatchRow& row, const std::optional<UtcTime>& mpec_issue_time);
std::string _format_elongation(const std::optional<double>& degrees);
// Hours (unpadded), minutes and seconds of a non-negative count of seconds.
std::string format_hms(long long seconds);

bool _is_invalid_wamo_row(const WamoMatchRow& row);
std::string _row_object_designation(const WamoMatchRow& row);
bool _is_wamo_code(std::string_view text);
std::string _extract_wamo_code_from_status(std::string_view status);
std::string _display_wamo_code(const WamoMatchRow& row);
std::pair<std::string, std::string> _extract_coords_from_input(const WamoMatchRow& row);
std::string _display_published_mps(const WamoMatchRow& row);
std::string _extract_station_from_row(const WamoMatchRow& row);
std::string _format_opposition_no(const WamoMatchRow& row);
std::string _discovery_display_value(const WamoMatchRow& row, std::string_view lang);
std::string _reason_text(std::string_view reason, std::string_view lang);

// Widths for lining coordinates up on their decimal point. A width of -1
// means no value of that column has a point, so values are shown trimmed.
struct DecimalPadding {
  int ra_pad = -1;
  int ra_right_pad = -1;
  int dec_pad = -1;
  int dec_right_pad = -1;

  void add(const WamoMatchRow& row);
};
DecimalPadding _collect_column_decimal_padding(const std::vector<WamoMatchRow>& rows);
// right_width counts the point as well, so a value without one still lines up.
std::string _align_decimal(std::string_view text, int left_width, int right_width);

std::optional<UtcTime> _candidate_time_for_margin(const WamoMatchRow& row);
std::string _object_key_for_margin(const WamoMatchRow& row);

// The loser distances of one run. Built once over all rows, so a table of
// many rows does not compare every row with every other.
class MarginIndex {
 public:
  MarginIndex() = default;
  explicit MarginIndex(const std::vector<WamoMatchRow>& rows);

  std::optional<double> _discovery_margin_seconds(const WamoMatchRow& row) const;
  std::string _discovery_margin_value(const WamoMatchRow& row) const;
  bool _same_station_as_discovery_winner(const WamoMatchRow& row) const;

 private:
  struct Group {
    std::vector<long long> times;  // microseconds since the epoch, sorted
    std::optional<long long> reference_winner;
    std::vector<std::string> winner_stations;
  };
  const Group* group_of(const WamoMatchRow& row) const;

  std::unordered_map<std::string, Group> groups_;
};

}  // namespace vemora::inspector
