// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/geometry.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "engine/formats/obs80_scan.h"

namespace vemora {

double _normalize_360(double angle) {
  // fmod keeps the sign of its first argument, so -10 stays -10 here and the next step lifts it to
  // 350.
  double r = std::fmod(angle, 360.0);
  if (r < 0.0) r += 360.0;
  // A tiny negative remainder rounds up to exactly 360 when shifted.
  if (r >= 360.0) r = 0.0;
  // Adding 0.0 turns a negative zero, which fmod gives for -360, into plain zero.
  return r + 0.0;
}

double _normalize_180(double angle) {
  // Shifting by half a turn before and after moves the cut from 0 to 180: 340 becomes 520, then
  // 160, then -20.
  const double r = _normalize_360(angle + 180.0) - 180.0;
  return r == -180.0 ? 180.0 : r;
}

double _deg_to_rad(double value) { return value * std::numbers::pi / 180.0; }
double _rad_to_deg(double value) { return value * 180.0 / std::numbers::pi; }

std::optional<double> _as_float(std::string_view text) {
  return obs80_detail::with_chars(text, [](auto chars) { return obs80_detail::read_number(chars); });
}

double _to_julian_day(UtcTime time) {
  using namespace std::chrono;
  // floor rather than a cast keeps the time of day non-negative for moments before 1970.
  const auto day_start = floor<days>(time);
  const year_month_day date{day_start};
  const auto of_day = time - day_start;
  const auto h = duration_cast<hours>(of_day);
  const auto m = duration_cast<minutes>(of_day - h);
  // The division takes the ticks of UtcTime as microseconds; another tick length would need
  // another divisor.
  const double s = static_cast<double>((of_day - h - m).count()) / 1e6;

  double y = static_cast<int>(date.year());
  double mo = static_cast<unsigned>(date.month());
  const double d = static_cast<unsigned>(date.day());
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  if (mo <= 2) {
    y -= 1;
    mo += 12;
  }
  const double a = std::trunc(y / 100.0);
  // The Gregorian century correction. For 2000-01-01 the year is 1999, a is 19 and b is -13, which
  // makes j0 2451545; noon adds 0.5 and the last line takes 0.5 off again.
  const double b = 2.0 - a + std::trunc(a / 4.0);
  const double j0 = std::trunc(365.25 * (y + 4716.0)) + std::trunc(30.6001 * (mo + 1.0)) + d + b - 1524.0;
  const double f = (static_cast<double>(h.count()) + (static_cast<double>(m.count()) + s / 60.0) / 60.0) / 24.0;
  return j0 + f - 0.5;
}

double _sun_ecliptic_longitude(double jd) {
  // Julian centuries from 2000-01-01 12:00, the unit the polynomials below expect.
  const double t = (jd - 2451545.0) / 36525.0;
  const double l0 = 280.46646 + 36000.76983 * t + 0.0003032 * t * t;
  const double ms = _deg_to_rad(357.52911 + 35999.05029 * t - 0.0001537 * t * t);
  const double c = (1.914602 - 0.004817 * t - 0.000014 * t * t) * std::sin(ms) +
                   (0.019993 - 0.000101 * t) * std::sin(2.0 * ms) + 0.000289 * std::sin(3.0 * ms);
  return _normalize_360(l0 + c);
}

std::optional<double> _equatorial_to_ecliptic_lon(std::optional<double> ra_deg, std::optional<double> dec_deg) {
  if (!ra_deg || !dec_deg) return std::nullopt;
  const double ra = _deg_to_rad(*ra_deg);
  const double dec = _deg_to_rad(*dec_deg);
  const double e = _deg_to_rad(EARTH_TILT_DEG);
  const double x = std::cos(dec) * std::cos(ra);
  const double y = std::cos(dec) * std::sin(ra);
  const double z = std::sin(dec);
  // Turns the unit vector about the x axis by the tilt of the Earth's axis. The turned z is not
  // needed, since only the longitude is asked for.
  const double y2 = y * std::cos(e) + z * std::sin(e);
  return _normalize_360(_rad_to_deg(std::atan2(y2, x)));
}

OppositionContext _compute_opposition_context(const std::optional<UtcTime>& observation_time,
                                              std::optional<double> object_ecl_lon) {
  // A NaN or infinite longitude must stop here, because casting such a result to int below is
  // undefined.
  if (!observation_time || !object_ecl_lon || !std::isfinite(*object_ecl_lon)) return {};
  const double jd = _to_julian_day(*observation_time);
  const double sun = _sun_ecliptic_longitude(jd);
  const double lon = *object_ecl_lon;
  OppositionContext ctx;
  // Only longitudes enter, not the object's latitude. Sun at 350 and object at 10 differ by 340,
  // which folds to -20 and gives 20.
  ctx.elongation_deg = std::abs(_normalize_180(sun - lon));
  const double target = _normalize_360(lon + 180.0);
  // Signed way to the nearest opposition, positive when it lies ahead. With the object at 10 and
  // the sun at 180 the target is 190 and delta is 10, about 10.1 days after jd.
  const double delta = _normalize_180(target - sun);
  const double opposition_jd = jd + delta / SOLAR_DAILY_LONGITUDE_DEG;
  ctx.opposition_time_jd = opposition_jd;
  // Halves go to even, as the default rounding mode does.
  ctx.opposition_index = static_cast<int>(std::nearbyint((opposition_jd - OPPOSITION_CYCLE_JD) / OPPOSITION_CYCLE_DAYS));
  return ctx;
}

}  // namespace vemora
