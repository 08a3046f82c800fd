// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "engine/discovery/decisive_window.h"
#include "engine/discovery/discovery.h"
#include "engine/rows/match_row.h"

// Who saw an object when, and who reported it when: per object and
// opposition one row per station, with what became of its observations in
// the race for the credit.
namespace vemora {

enum class StationStanding {
  won,       // holds the winner row
  lost,      // competed and lost
  competed,  // competed, but the object has no winner
  out,       // never competed; `out_reasons` say why
};

// Why a station's observations never competed, in the order the texts name them.
enum class OutReason { no_match, malformed, wamo_error, x_year, wrong_code, no_time, late, elongation };
std::string_view out_reason_text(OutReason reason);

struct StationSummaryRow {
  std::optional<int> opposition_no;
  std::string station;  // as the table shows it
  // Positions in the run's rows, run order; X-year lines are not rows.
  std::vector<std::size_t> rows;
  std::size_t observations = 0;  // rows and X-year lines
  std::optional<UtcTime> first_observation;
  std::optional<UtcTime> first_submission;
  // Distinct station-local nights observed up to the moment the winner's
  // opposition became two-night-ready; absent without a winner.
  std::optional<int> nights_before_ready;
  // Observation to submission over the rows that have both (submissions
  // copied from the observation time do not count).
  std::optional<double> median_delay_seconds;
  StationStanding standing = StationStanding::out;
  // The smallest loser distance of the rows that competed.
  std::optional<long long> loser_distance_seconds;
  std::vector<OutReason> out_reasons;  // for `out`, each reason once
  bool satellite = false;              // observed from a satellite (12-hour windows)
  // Observed inside the decisive window: the stations that could have won.
  bool contender = false;
};

struct ObjectStationSummary {
  std::string object;       // the group key, as the discovery summary lines name the object
  std::string designation;  // WAMO's designation of the object, else the key
  std::optional<DecisiveWindowBounds> window;
  std::string winner_station;
  std::string ready_station;  // whose submission made the winner's opposition two-night-ready
  // By opposition (ascending, unknown last), within one by first submission.
  std::vector<StationSummaryRow> stations;
};

struct StationSummaryOptions {
  double max_submission_delay_years = DEFAULT_MAX_SUBMISSION_DELAY_YEARS;
  // The run's input lines: the X-year lines among them never reached WAMO
  // and are listed as out. Empty: rows only.
  std::span<const std::string> input_lines;
  // Nights of lines and rows that carry none; empty: the process-wide station longitudes.
  StationNightFunction station_night;
};

// Objects in the order the discovery evaluation takes them, then objects
// that only have rows WAMO did not match or X-year lines.
std::vector<ObjectStationSummary> build_station_summary(const std::vector<WamoMatchRow>& rows,
                                                        const StationSummaryOptions& options = {});

// "won", "lost by 1:02:03", "competed, no winner", "out: late, elongation";
// a satellite station's text ends with " (satellite)".
std::string station_standing_text(const StationSummaryRow& row);

// A delay for reading: "45 s", "12 min", "1.5 h", "5.6 d", "2.1 y"; "-" when absent.
std::string format_delay(std::optional<double> seconds);

}  // namespace vemora
