// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <string>

#include "engine/rows/match_row.h"

namespace vemora::inspector::testing {

// Builds the result rows shared by the tests: utc makes the times, obs_line the input line, and
// found_row joins them into a matched row whose fields a test then overwrites.
inline vemora::UtcTime utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, int us = 0) {
  using namespace std::chrono;
  return vemora::UtcTime{sys_days{year{y} / month{mo} / day{d}}} + hours{h} + minutes{mi} + seconds{s} +
         microseconds{us};
}

// An 80-column line with the designation in columns 1-12, RA in 33-44, Dec in
// 45-56 and the station in 78-80.
inline std::string obs_line(const std::string& designation, const std::string& ra, const std::string& dec,
                            const std::string& station) {
  // Offsets are one less than the columns. The designation is cut at 12 characters, but ra and dec
  // go in whole, so they may have at most 12 and the station exactly 3, or the line is no longer
  // 80 long.
  std::string line(80, ' ');
  line.replace(0, std::min<size_t>(12, designation.size()), designation.substr(0, 12));
  line.replace(14, 1, "C");
  line.replace(15, 17, "2024 08 07.12345 ");
  line.replace(32, std::min<size_t>(12, ra.size()), ra);
  line.replace(44, std::min<size_t>(12, dec.size()), dec);
  line.replace(77, 3, station);
  return line;
}

inline vemora::WamoMatchRow found_row(const std::string& identified_as, vemora::UtcTime submitted,
                                      bool winner = false, const std::string& station = "M22") {
  vemora::WamoMatchRow row;
  row.source = "found";
  row.identified_as = identified_as;
  row.submitted_at = submitted;
  // A submission before 02:00 therefore has its observation on the previous day.
  row.observation_datetime = submitted - std::chrono::hours(2);
  row.is_discovery = winner;
  row.station = station;
  row.input_line = obs_line("     " + identified_as, "12 34 56.78", "-01 02 03.4", station);
  return row;
}

}  // namespace vemora::inspector::testing
