// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/time.h"

namespace vemora {

// Observatory code (trimmed, upper case) to east longitude in (-180, 180].
using StationLongitudeMap = std::map<std::string, double, std::less<>>;

// Where the process-wide map comes from. By default the engine reads the
// observatory list itself (the cached list, else a fetch; refresh off, 5 s),
// so no front end can forget it. A test or a benchmark may install another
// source before the first night is asked for. A source that throws, or a
// list that cannot be had, leaves the map empty: every night is then the
// UTC date, and the run says so (station_nights_fell_back).
using StationLongitudeSource = std::function<StationLongitudeMap()>;
void set_station_longitude_source(StationLongitudeSource source);
// The longitudes of the observatory list, as the default source reads them.
StationLongitudeMap observatory_longitudes();

// Built exactly once per process, even when two threads ask at once.
const StationLongitudeMap& _station_longitude_map();
// Whether the process-wide map is empty, so that every station-local night
// was the UTC date of its observation.
bool station_nights_fell_back();

// A map built from its source on the first get() and never again, however
// many threads ask at once. Codes are trimmed and upper-cased, longitudes
// brought into (-180, 180], non-finite ones dropped; a source that throws
// leaves the map empty for good. The process-wide map is one of these.
class LazyStationLongitudeMap {
 public:
  explicit LazyStationLongitudeMap(StationLongitudeSource source);
  LazyStationLongitudeMap(const LazyStationLongitudeMap&) = delete;
  LazyStationLongitudeMap& operator=(const LazyStationLongitudeMap&) = delete;
  const StationLongitudeMap& get();

 private:
  StationLongitudeSource source_;
  std::once_flag once_;
  StationLongitudeMap map_;
};

// The station-local night (local noon to local noon, dated by its evening).
std::optional<std::chrono::year_month_day> _station_observation_night(std::string_view station,
                                                                       const std::optional<UtcTime>& observation_time);

// Pure form for tests: the same rule against a given map.
std::optional<std::chrono::year_month_day> station_observation_night_with(const StationLongitudeMap& map,
                                                                          std::string_view station,
                                                                          const std::optional<UtcTime>& observation_time);

}  // namespace vemora
