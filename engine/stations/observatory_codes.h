// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vemora {

struct StationMetadata {
  std::string name;                     // never empty
  std::optional<double> longitude_deg;  // east, in (-180, 180]; absent for space-based and roving observers
};

// Keyed by the three-character code (digits and upper-case letters).
using ObservatoryMetadata = std::map<std::string, StationMetadata, std::less<>>;
using ObservatoryCodes = std::map<std::string, std::string, std::less<>>;

inline constexpr std::chrono::days MAX_CACHE_AGE{30};
// A cache lacking a longitude for any of these is not served as fresh.
inline constexpr std::array<std::string_view, 4> CORE_CODES{"F51", "G96", "T09", "W84"};
inline constexpr std::string_view STATION_CACHE_FILE_NAME = "mpc_observatory_codes.json";
// The list's path on the MPC web site (Service::kMpc).
inline constexpr std::string_view MPC_OBS_CODES_PATH = "/iau/lists/ObsCodes.html";
inline constexpr std::chrono::milliseconds DEFAULT_OBSERVATORY_TIMEOUT{20000};
// The largest list taken, compressed and inflated: the real one is some
// 150 KB. Past it the fetch fails as any other.
inline constexpr std::size_t OBSERVATORY_LIST_MAX_BYTES = std::size_t{16} << 20;

// The MPC web site address plus the list path.
std::string obs_codes_url();

// Beside the WAMO response cache database. No side effects.
std::filesystem::path get_station_cache_path();

// The cached list when fresh, else a fetched one, else the stale cache, else
// an empty map. Never throws for network, HTTP, parse or cache failures.
ObservatoryMetadata get_observatory_metadata(bool refresh = false,
                                             std::chrono::milliseconds timeout = DEFAULT_OBSERVATORY_TIMEOUT);
// Fetches the list and rewrites the cache, without falling back: throws when
// the list cannot be fetched or names no station, so a refresh the user asked
// for can say that it failed instead of showing the stale cache as new.
ObservatoryMetadata fetch_observatory_metadata(std::chrono::milliseconds timeout);
// Code to name, entries with an empty name dropped.
ObservatoryCodes get_observatory_codes(bool refresh = false,
                                       std::chrono::milliseconds timeout = DEFAULT_OBSERVATORY_TIMEOUT);

// The list page (HTML with a preformatted block, or plain text). Survives any
// bytes; what cannot be read is left out.
ObservatoryMetadata parse_observatory_metadata(std::string_view text);
ObservatoryCodes parse_observatory_codes(std::string_view text);

// A decimal number brought into (-180, 180]; absent when the text is not a
// finite number.
std::optional<double> _normalize_longitude(std::string_view text);
std::optional<double> _normalize_longitude(double value);

bool _cache_is_fresh(const std::filesystem::path& path);
// Reads the current form and the older code-to-name form; empty when unreadable.
ObservatoryMetadata _load_metadata_cache(const std::filesystem::path& path);

}  // namespace vemora
