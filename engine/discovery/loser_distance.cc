// SPDX-License-Identifier: BSD-3-Clause
#include "engine/discovery/loser_distance.h"

#include <cmath>

#include <fmt/format.h>

namespace vemora {
namespace {

// Turns a loser distance into H:MM:SS text. The integer and floating-point overloads each reduce
// their input to an unsigned whole-second magnitude for one shared formatter, while absent or NaN
// input becomes a dash before reaching it.
constexpr unsigned long long MAX_SHOWN_HOURS = 99;

std::string format_whole_seconds(unsigned long long seconds) {
  const unsigned long long hours = seconds / 3600;
  if (hours > MAX_SHOWN_HOURS) return ">99 h";
  // 3723 seconds gives 1:02:03; 359999 gives 99:59:59, the largest value printed in this form.
  return fmt::format("{}:{:02d}:{:02d}", hours, (seconds % 3600) / 60, seconds % 60);
}

}  // namespace

std::string format_loser_distance(std::optional<long long> seconds) {
  if (!seconds) return "-";
  // Negating LLONG_MIN overflows; the unsigned negation is exact.
  const long long value = *seconds;
  const unsigned long long magnitude =
      value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  return format_whole_seconds(magnitude);
}

std::string format_loser_distance(double seconds) {
  if (std::isnan(seconds)) return "-";
  const double magnitude = std::trunc(std::fabs(seconds));
  // Tested before the cast, because converting infinity or a double beyond the range of unsigned
  // long long is undefined.
  if (magnitude >= 360000.0) return ">99 h";
  return format_whole_seconds(static_cast<unsigned long long>(magnitude));
}

std::string format_loser_distance(std::nullopt_t) { return "-"; }

}  // namespace vemora

