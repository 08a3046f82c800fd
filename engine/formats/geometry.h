// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string_view>

#include "base/time.h"

namespace vemora {

inline constexpr double EARTH_TILT_DEG = 23.439291;
inline constexpr double SOLAR_DAILY_LONGITUDE_DEG = 0.9856473320990837;
inline constexpr double OPPOSITION_CYCLE_DAYS = 365.25;
inline constexpr double OPPOSITION_CYCLE_JD = 2451545.0;
inline constexpr double OPPOSITION_REOPENING_DAYS = 300.0;
inline constexpr double ELONGATION_COPY_MAX_SECONDS = 3600.0;

// All three present or all three absent.
struct OppositionContext {
  std::optional<double> elongation_deg;
  std::optional<int> opposition_index;
  std::optional<double> opposition_time_jd;

  friend bool operator==(const OppositionContext&, const OppositionContext&) = default;
};

// [0, 360); -10 gives 350.
double _normalize_360(double angle);
// (-180, 180]; both -180 and 180 give 180.
double _normalize_180(double angle);
double _deg_to_rad(double value);
double _rad_to_deg(double value);

// A decimal number after trimming, with commas read as points; absent for
// empty or unreadable text. Plain decimal notation only: no exponent, no
// infinity or NaN spellings.
std::optional<double> _as_float(std::string_view text);

// Gregorian for every date, on the UTC scale.
double _to_julian_day(UtcTime time);
// Meeus' low-accuracy true geometric longitude, [0, 360).
double _sun_ecliptic_longitude(double jd);
std::optional<double> _equatorial_to_ecliptic_lon(std::optional<double> ra_deg, std::optional<double> dec_deg);
OppositionContext _compute_opposition_context(const std::optional<UtcTime>& observation_time,
                                              std::optional<double> object_ecl_lon);

}  // namespace vemora
