// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/palette.h"

#include <array>
#include <cstdlib>

namespace vemora::timeline {
namespace {

// Picks a fixed colour for an opposition number or an object position by taking the absolute value
// modulo the table's length.
constexpr std::array<std::string_view, 10> OPPOSITION_COLOURS = {
    "#0047ff", "#008000", "#c00000", "#8b00c8", "#c06000", "#c00070", "#007c90", "#004080", "#8a6a00", "#5a00b5"};
constexpr std::array<std::string_view, 12> OBJECT_COLOURS = {"#0066ff", "#00a650", "#ff9f00", "#c000ff",
                                                             "#e00000", "#008c9e", "#7a4a00", "#505050",
                                                             "#80d000", "#ff4fa3", "#0040a0", "#a06000"};

}  // namespace

std::string_view opposition_colour(std::optional<int> opposition_no) {
  if (!opposition_no) return UNKNOWN_OPPOSITION_COLOUR;
  // Widening to long long comes first, since the absolute value of the smallest int does not fit
  // an int. Opposition -13 gives 3 and so "#8b00c8".
  const long long n = std::llabs(static_cast<long long>(*opposition_no));
  return OPPOSITION_COLOURS[static_cast<std::size_t>(n % 10)];
}

std::string_view object_colour(int object_index) {
  const long long n = std::llabs(static_cast<long long>(object_index));
  // The divisor must stay equal to the number of colours in the table; index 14 gives 2.
  return OBJECT_COLOURS[static_cast<std::size_t>(n % 12)];
}

}  // namespace vemora::timeline
