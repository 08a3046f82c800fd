// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <vector>

#include "engine/rows/match_row.h"
#include "tests/inspector/core/result_rows.h"

namespace vemora::inspector::testing {

// A run of two oppositions: in the first a winner, a loser a night later and
// a satellite row; then a row WAMO did not find; in the second a comet row
// submitted far too late and a loser whose WAMO code belongs elsewhere.
inline std::vector<vemora::WamoMatchRow> two_opposition_run() {
  using std::chrono::hours;
  using std::chrono::microseconds;
  std::vector<vemora::WamoMatchRow> rows;

  auto winner = found_row("2024 PT5", utc(2024, 8, 7, 10), true, "M22");
  winner.opposition_no = 1;
  winner.observation_night = "2024-08-07";
  winner.discovery_ready_at = utc(2024, 8, 8, 11);
  winner.discovery_ready_nights = "2024-08-07, 2024-08-08";
  winner.reason = "Discovery winner: earliest submission";
  winner.wamo_code = "JueAhg010000566w0100000Te";
  rows.push_back(winner);

  auto next_night = found_row("2024 PT5", utc(2024, 8, 8, 11), false, "T08");
  next_night.opposition_no = 1;
  next_night.observation_night = "2024-08-08";
  next_night.discovery_ready_at = utc(2024, 8, 8, 11, 0, 0, 250000);
  next_night.discovery_ready_same_night_multi_station = true;
  next_night.reason = "Losing candidate";
  rows.push_back(next_night);

  auto satellite = found_row("2024 PT5", utc(2024, 8, 8, 12, 30, 15), false, "C51");
  satellite.opposition_no = 1;
  satellite.observation_night = "2024-08-08";
  satellite.is_satellite = true;
  satellite.reason = "Losing candidate; satellite observation counted";
  rows.push_back(satellite);

  vemora::WamoMatchRow missing;
  missing.source = "not_found";
  missing.input_line = obs_line("     K24P05T", "12 34 56.78", "-01 02 03.4", "M22");
  missing.reason = "No discovery comparison (no WAMO match)";
  rows.push_back(missing);

  auto comet = found_row("C/2025 A1", utc(2037, 2, 1, 9), false, "G96");
  comet.observation_datetime = utc(2025, 1, 10, 3);
  comet.opposition_no = 2;
  comet.observation_night = "2025-01-09";
  comet.reason = "Submitted too late (12.1 years after observation)";
  rows.push_back(comet);

  auto warned = found_row("2024 PT5", utc(2025, 1, 12, 6), false, "T09");
  warned.opposition_no = 2;
  warned.observation_night = "2025-01-11";
  warned.reason = "Losing candidate";
  warned.wamo_code_warning = "WAMO code \"x1\" is from station 568, not T09";
  rows.push_back(warned);
  return rows;
}

}  // namespace vemora::inspector::testing
