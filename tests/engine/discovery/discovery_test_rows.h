// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Rows built directly, as the decoder would leave them, so the discovery rules
// can be driven without any WAMO answer.

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/discovery/discovery.h"
#include "engine/rows/match_row.h"
#include "engine/discovery/nights.h"

namespace vemora::testing_rows {

// "YYYY-MM-DD HH:MM:SS" with an optional ".ffffff".
inline UtcTime utc(std::string_view text) {
  // Fields that sscanf does not reach stay 0, and month 0 with day 0 is no valid date, so an empty
  // text must not be passed in.
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  long micros = 0;
  // sscanf needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  std::sscanf(copy.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
  // The digits after the dot are read as a whole number of microseconds: .900000 adds 900000.
  if (auto dot = copy.find('.'); dot != std::string::npos) micros = std::stol(copy.substr(dot + 1));
  using namespace std::chrono;
  return sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s} + microseconds{micros};
}

// The defaults describe a found, observable row with a valid code, so a test names just the fields
// it varies. Designated initialisers must keep the order of declaration.
struct Obs {
  std::string station = "F51";
  std::string observed = {};   // empty: no observation time
  std::string submitted = {};  // empty: no submission time
  std::optional<double> opposition_jd = 2460000.0;
  std::optional<double> elongation = 120.0;
  bool satellite = false;
  std::string object = "K23A00B";
  std::string identified_as = "2023 AB1";
  std::string status_decoded = {};
  bool valid_code = true;
  std::string source = "found";
};

inline WamoMatchRow make_row(const Obs& obs) {
  WamoMatchRow row;
  row.source = obs.source;
  row.station = obs.station;
  // An empty text leaves the optional unset, which is how a test asks for a row without that time.
  if (!obs.observed.empty()) row.observation_datetime = utc(obs.observed);
  if (!obs.submitted.empty()) row.submitted_at = utc(obs.submitted);
  row.opposition_time_jd = obs.opposition_jd;
  row.observed_elongation_deg = obs.elongation;
  row.is_satellite = obs.satellite;
  row.identified_as = obs.identified_as;
  row.status_decoded = obs.status_decoded;
  row.wamo_code_is_valid = obs.valid_code;
  // The name is padded to seven characters after five blanks, where the key rules look for it, so
  // object decides the group of an unnumbered row.
  row.input_line = fmt::format("     {:<7}  C{} {}", obs.object, obs.observed, obs.station);
  return row;
}

inline std::vector<WamoMatchRow> make_rows(const std::vector<Obs>& observations) {
  std::vector<WamoMatchRow> rows;
  for (const Obs& obs : observations) rows.push_back(make_row(obs));
  return rows;
}

// Nights against a fixed longitude table, never the process-wide one.
inline DiscoverySettings settings_with(StationLongitudeMap longitudes = {}) {
  DiscoverySettings settings;
  // The lambda owns the moved table, so the settings stay usable after this function returns.
  settings.station_night = [map = std::move(longitudes)](std::string_view station,
                                                         const std::optional<UtcTime>& time) {
    return station_observation_night_with(map, station, time);
  };
  return settings;
}

}  // namespace vemora::testing_rows
