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

// The engine cannot reach the observatory list itself (that lives with the
// other MPC sources), so front ends install the source once at start-up. Without
// one, or when it throws, the map is empty and every night is the UTC date.
using StationLongitudeSource = std::function<StationLongitudeMap()>;
void set_station_longitude_source(StationLongitudeSource source);

// Built exactly once per process, even when two threads ask at once.
const StationLongitudeMap& _station_longitude_map();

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
