// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "engine/rows/match_row.h"
#include "engine/rows/progress.h"

namespace vemora {

// 0 switches the late-submission rule off.
inline constexpr double DEFAULT_MAX_SUBMISSION_DELAY_YEARS = 0.0;
inline constexpr double MIN_OBSERVABLE_ELONGATION_DEG = 30.0;
inline constexpr long long SATELLITE_WINDOW_SECONDS = 43200;

// Sorts after every real instant; written as 9999-12-31T23:59:59.999999+00:00.
inline constexpr UtcTime LATEST_TIME_SENTINEL =
    std::chrono::sys_days{std::chrono::year{9999} / 12 / 31} + std::chrono::hours{23} + std::chrono::minutes{59} +
    std::chrono::seconds{59} + std::chrono::microseconds{999999};

using StationNightFunction = std::function<std::optional<std::chrono::year_month_day>(
    std::string_view station, const std::optional<UtcTime>& observation_time)>;

struct DiscoverySettings {
  double max_submission_delay_years = DEFAULT_MAX_SUBMISSION_DELAY_YEARS;
  bool count_same_night_different_stations = false;
  ProgressCallback progress_callback;
  // Empty: the process-wide station longitudes. Tests pass a fixed map here.
  StationNightFunction station_night;
};

// One object: its group key and the positions of its "found" rows in run order.
struct DiscoveryGroup {
  std::string key;
  std::vector<std::size_t> rows;
};

// Evaluates in place and returns the summary lines in the order produced.
std::vector<std::string> _evaluate_discovery(std::vector<WamoMatchRow>& rows, double max_submission_delay_years,
                                             bool count_same_night_different_stations,
                                             const ProgressCallback& progress_callback = {});
std::vector<std::string> evaluate_discovery(std::vector<WamoMatchRow>& rows, const DiscoverySettings& settings);

// Leaves at most one winner per object and no losing row that still speaks of
// a winner; returns the warnings.
std::vector<std::string> _enforce_single_discovery_winner(std::vector<WamoMatchRow>& rows);

std::vector<DiscoveryGroup> _find_discovery_groups(const std::vector<WamoMatchRow>& rows);
std::string _input_object_key(std::string_view input_line);
std::string _discovery_group_key(const WamoMatchRow& row);

bool _is_comet_designation(std::string_view text);
bool _row_looks_like_comet(const WamoMatchRow& row);

std::optional<UtcTime> _candidate_time(const WamoMatchRow& row);
UtcTime _observation_tie_time(const WamoMatchRow& row);
std::optional<double> _submission_delay_years(const WamoMatchRow& row);
bool _is_too_late(const WamoMatchRow& row, double delay_limit_years);
bool _is_observable(const WamoMatchRow& row);

std::string _build_discovery_reason(const std::optional<UtcTime>& time, std::string_view station,
                                    std::string_view status, std::optional<int> opposition_no, bool is_observable,
                                    std::optional<double> elongation_deg);
std::string _late_submission_reason(double delay_years, double delay_limit_years);

// YYYY-MM-DDTHH:MM:SS, ".ffffff" only for a non-zero microsecond, then "+00:00".
std::string format_iso_time(UtcTime value);

}  // namespace vemora
