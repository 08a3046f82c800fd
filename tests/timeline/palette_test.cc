// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/palette.h"

#include <gtest/gtest.h>

namespace vemora::timeline {
namespace {

// Pins the two colour tables, one chosen by opposition number and one by object index, including
// where they wrap around.
TEST(Palette, OppositionColoursByNumberModuloTen) {
  // The sign is ignored, so -1 shares the colour of 1; a missing number gets grey.
  const std::pair<std::optional<int>, std::string_view> cases[] = {
      {0, "#0047ff"}, {1, "#008000"}, {3, "#8b00c8"}, {9, "#5a00b5"}, {10, "#0047ff"},
      {13, "#8b00c8"}, {-1, "#008000"}, {std::nullopt, "#808080"}};
  // The -99 merely marks the missing number in a failure message.
  for (const auto& [number, colour] : cases) EXPECT_EQ(opposition_colour(number), colour) << number.value_or(-99);
}

TEST(Palette, ObjectColoursByIndexModuloTwelve) {
  // Index 25 wraps twice: 25 - 24 = 1.
  const std::pair<int, std::string_view> cases[] = {
      {0, "#0066ff"}, {1, "#00a650"}, {4, "#e00000"}, {11, "#a06000"}, {12, "#0066ff"}, {25, "#00a650"}};
  for (const auto& [index, colour] : cases) EXPECT_EQ(object_colour(index), colour) << index;
}

}  // namespace
}  // namespace vemora::timeline
