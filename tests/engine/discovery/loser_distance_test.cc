// SPDX-License-Identifier: BSD-3-Clause
#include "engine/discovery/loser_distance.h"

#include <climits>
#include <cmath>

#include <gtest/gtest.h>

namespace vemora {
namespace {

// Runs tables of second counts through format_loser_distance, once as whole numbers and once as
// fractions, and compares the text for size, cut-off and missing value.
struct WholeCase {
  std::optional<long long> seconds;
  const char* expected;
};

TEST(LoserDistance, FormatsWholeSeconds) {
  // The sign is dropped, so -90 reads as 0:01:30. LLONG_MIN has no positive counterpart in its
  // type, so plain negation would overflow.
  const WholeCase cases[] = {
      {0, "0:00:00"},          {59, "0:00:59"},       {-90, "0:01:30"},   {3600, "1:00:00"},
      {359999, "99:59:59"},    {360000, ">99 h"},     {std::nullopt, "-"}, {LLONG_MIN, ">99 h"},
      {36061, "10:01:01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_loser_distance(c.seconds), c.expected) << c.seconds.value_or(-1);
  }
}

struct FractionCase {
  double seconds;
  const char* expected;
};

TEST(LoserDistance, CutsFractionsTowardZero) {
  // Rounding 359999.99 would give 360000 and so ">99 h".
  const FractionCase cases[] = {
      {59.9, "0:00:59"}, {-59.9, "0:00:59"},   {359999.99, "99:59:59"}, {360000.0, ">99 h"},
      {NAN, "-"},        {INFINITY, ">99 h"},  {0, "0:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_loser_distance(c.seconds), c.expected) << c.seconds;
  }
  EXPECT_EQ(format_loser_distance(std::nullopt), "-");
}

}  // namespace
}  // namespace vemora
