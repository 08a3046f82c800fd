// SPDX-License-Identifier: BSD-3-Clause
#include "compare/random_draw.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace vemora::compare {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

TEST(RandomDraw, CountAboveRangeDrawsWholeRangeInSeedOrder) {
  const auto numbers = draw_numbers(5, 10, 12, 20260101120000);
  EXPECT_THAT(numbers, UnorderedElementsAre(10, 11, 12));
  // Some seed among a few must give an order other than the sorted one.
  bool any_unsorted = false;
  for (std::int64_t seed = 1; seed <= 10; ++seed) {
    const auto drawn = draw_numbers(5, 10, 12, seed);
    EXPECT_THAT(drawn, UnorderedElementsAre(10, 11, 12));
    any_unsorted = any_unsorted || !std::is_sorted(drawn.begin(), drawn.end());
  }
  EXPECT_TRUE(any_unsorted);
}

TEST(RandomDraw, SameSeedSameNumbersSameOrder) {
  const auto first = draw_numbers(100, 100000, 800000, 42);
  EXPECT_EQ(first, draw_numbers(100, 100000, 800000, 42));
  EXPECT_NE(first, draw_numbers(100, 100000, 800000, 43));
  EXPECT_EQ(std::set<std::int64_t>(first.begin(), first.end()).size(), 100u);
  for (auto n : first) {
    EXPECT_GE(n, 100000);
    EXPECT_LE(n, 800000);
  }
}

// The draw must not change with the compiler or standard library: a report
// names its seed so that the same sample can be run again later.
TEST(RandomDraw, PinnedNumbersForFixedSeed) {
  EXPECT_THAT(draw_numbers(5, 100000, 800000, 20260101120000), ElementsAre(429918, 731036, 260828, 664426, 443436));
  EXPECT_THAT(draw_numbers(4, 1, 10, 7), ElementsAre(6, 8, 9, 1));
}

struct EmptyCase {
  std::int64_t count;
  std::int64_t min;
  std::int64_t max;
};

class RandomDrawEmpty : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(RandomDrawEmpty, DrawsNothing) {
  const auto& c = GetParam();
  EXPECT_THAT(draw_numbers(c.count, c.min, c.max, 1), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomDrawEmpty,
                         ::testing::Values(EmptyCase{0, 1, 10}, EmptyCase{-5, 1, 10}, EmptyCase{3, 10, 9},
                                           EmptyCase{3, 800000, 100000}));

TEST(RandomDraw, SingleNumberRangeAndWholeLargeRangeStayDistinct) {
  EXPECT_THAT(draw_numbers(3, 7, 7, 99), ElementsAre(7));
  const auto all = draw_numbers(2000, 1, 2000, 5);
  EXPECT_EQ(std::set<std::int64_t>(all.begin(), all.end()).size(), 2000u);
}

}  // namespace
}  // namespace vemora::compare
