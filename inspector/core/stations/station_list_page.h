// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sources/observatory_codes.h"

namespace vemora::inspector {

// The two views of the observatory code cache: the summary after a refresh
// and the page of stations without longitude. Pure texts; the window fetches,
// writes and opens.

inline constexpr std::string_view STATIONS_WITHOUT_LONGITUDE_FILE = "stations_without_longitude.html";

struct StationCacheCounts {
  std::size_t total = 0;
  std::size_t with_longitude = 0;
  std::size_t without_longitude = 0;
};
StationCacheCounts station_cache_counts(const ObservatoryMetadata& stations);

// Code (trimmed, upper-cased) to name (trimmed), entries without a name left out.
ObservatoryCodes station_names_from_metadata(const ObservatoryMetadata& stations);

std::string station_cache_refreshed_text(const StationCacheCounts& counts, std::string_view cache_path,
                                         std::string_view lang);
std::string station_cache_refresh_error_text(std::string_view error, std::string_view lang);
std::string station_cache_read_error_text(std::string_view error, std::string_view lang);

// (code, name) of every station without a longitude, sorted by code.
std::vector<std::pair<std::string, std::string>> stations_without_longitude(const ObservatoryMetadata& stations);

std::string stations_without_longitude_title(std::string_view lang);

// The page, UTF-8. `generated` is the local time as YYYY-MM-DD HH:MM:SS.
std::string stations_without_longitude_html(const std::vector<std::pair<std::string, std::string>>& stations,
                                            std::string_view lang, std::string_view generated,
                                            std::string_view cache_path);

}  // namespace vemora::inspector
