// SPDX-License-Identifier: BSD-3-Clause
#include "engine/discovery/nights.h"

#include <cmath>
#include <exception>
#include <utility>

#include "base/ascii_text.h"
#include "engine/formats/geometry.h"
#include "engine/stations/observatory_codes.h"

namespace vemora {
namespace {

// Dates an observation by the station-local night it belongs to, using an east longitude looked up
// by observatory code. The longitudes come from an installed source, or else from the observatory
// list, and are loaded on first use into one normalized map that later lookups share. Another
// source therefore has to be installed before the first lookup. A station without a known
// longitude gets the UTC date.
std::string normalize_code(std::string_view code) {
  return ascii::upper(ascii::trim_space(code));
}

std::mutex& source_mutex() {
  static std::mutex m;
  return m;
}

StationLongitudeSource& installed_source() {
  static StationLongitudeSource source;
  return source;
}

}  // namespace

void set_station_longitude_source(StationLongitudeSource source) {
  std::lock_guard lock(source_mutex());
  installed_source() = std::move(source);
}

LazyStationLongitudeMap::LazyStationLongitudeMap(StationLongitudeSource source) : source_(std::move(source)) {}

const StationLongitudeMap& LazyStationLongitudeMap::get() {
  std::call_once(once_, [this] {
    // Returning normally still marks the once flag as done, so an empty source leaves the map
    // empty for good.
    if (!source_) return;
    StationLongitudeMap raw;
    // An exception that left this lambda would keep the once flag unset, and the next get() would
    // call the source again.
    try {
      raw = source_();
    } catch (...) {
      // No list, no network, unreadable cache: every night is the UTC date.
      return;
    }
    for (const auto& [code, longitude] : raw) {
      if (!std::isfinite(longitude)) continue;
      std::string key = normalize_code(code);
      if (key.empty()) continue;
      // Codes that normalize to one key overwrite each other in the raw map's order: of "G96" and
      // "g96" the second one stays.
      map_[std::move(key)] = _normalize_180(longitude);
    }
  });
  return map_;
}

StationLongitudeMap observatory_longitudes() {
  StationLongitudeMap map;
  for (const auto& [code, meta] : get_observatory_metadata(false, std::chrono::seconds(5))) {
    if (meta.longitude_deg) map.emplace(code, *meta.longitude_deg);
  }
  return map;
}

const StationLongitudeMap& _station_longitude_map() {
  static LazyStationLongitudeMap map([]() -> StationLongitudeMap {
    StationLongitudeSource source;
    {
      // The lock covers only the copy, so a slow source does not block
      // set_station_longitude_source while it runs.
      std::lock_guard lock(source_mutex());
      source = installed_source();
    }
    return source ? source() : observatory_longitudes();
  });
  return map.get();
}

bool station_nights_fell_back() { return _station_longitude_map().empty(); }

std::optional<std::chrono::year_month_day> station_observation_night_with(
    const StationLongitudeMap& map, std::string_view station, const std::optional<UtcTime>& observation_time) {
  using namespace std::chrono;
  if (!observation_time) return std::nullopt;
  UtcTime t = *observation_time;
  auto it = map.find(normalize_code(station));
  if (it == map.end()) return year_month_day{floor<days>(t)};
  // Local mean time is L/15 hours ahead of UTC; the night starts at local noon.
  auto offset = microseconds{std::llround(it->second * 240'000'000.0)};
  // At longitude 15 the offset is 3600 s: 11:30 UTC on the 10th becomes 00:30 on the 10th, but
  // 10:30 UTC becomes 23:30 on the 9th and belongs to the night before.
  return year_month_day{floor<days>(t + offset - hours{12})};
}

std::optional<std::chrono::year_month_day> _station_observation_night(
    std::string_view station, const std::optional<UtcTime>& observation_time) {
  // Leaves before touching the process-wide map, so an observation without a time does not trigger
  // loading it.
  if (!observation_time) return std::nullopt;
  return station_observation_night_with(_station_longitude_map(), station, observation_time);
}

}  // namespace vemora
