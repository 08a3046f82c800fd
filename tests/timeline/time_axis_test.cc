// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/time_axis.h"

#include <gtest/gtest.h>

#include "timeline/label_layout.h"
#include "tests/timeline/timeline_rows.h"

namespace vemora::timeline {
namespace {

using testing::at;

// Checks how a time axis is fitted to a set of times and a width in pixels: how many segments it
// has, where breaks cut out long gaps, and which tick labels it carries. Table cases share one set
// of rules that has to hold at any scale, from a single night to seasons years apart. The single
// tests cover the extremes: decades without a gap, more seasons than fit side by side, and no
// times.
struct AxisCase {
  std::string name;
  std::vector<const char*> times;
  std::size_t segments;
  std::string first_label;  // of the first tick
};

class TimeAxisScales : public ::testing::TestWithParam<AxisCase> {};

TEST_P(TimeAxisScales, FillTheWidthWithReadableTicks) {
  std::vector<UtcTime> times;
  for (const char* t : GetParam().times) times.push_back(at(t));
  // Fitted before the sort further down, so the first case, whose times are out of order, also
  // shows that the input need not be sorted.
  const TimeAxis axis = TimeAxis::fit(times, 100, 1100, GLYPH_WIDTH);
  // Fatal, because front() and back() below need at least one segment.
  ASSERT_EQ(axis.segments().size(), GetParam().segments);
  EXPECT_EQ(axis.breaks().size(), GetParam().segments - 1);
  EXPECT_DOUBLE_EQ(axis.segments().front().x0, 100);
  EXPECT_NEAR(axis.segments().back().x1, 1100, 1e-6);
  ASSERT_GE(axis.ticks().size(), 2u);
  EXPECT_EQ(axis.ticks().front().label, GetParam().first_label);
  // Later times lie further right, every time inside the plot.
  std::sort(times.begin(), times.end());
  for (std::size_t i = 0; i < times.size(); ++i) {
    // Strict on both sides: even the earliest and the latest time keep a margin to the edge of the
    // plot.
    EXPECT_GT(axis.x(times[i]), 100);
    EXPECT_LT(axis.x(times[i]), 1100);
    if (i > 0) {
      EXPECT_GE(axis.x(times[i]), axis.x(times[i - 1]));
    }
  }
  // No two tick labels touch.
  for (std::size_t i = 1; i < axis.ticks().size(); ++i) {
    const auto& a = axis.ticks()[i - 1];
    const auto& b = axis.ticks()[i];
    // Labels are centred on their tick, so each reaches half its width to either side.
    EXPECT_GT(b.x - text_width(b.label) / 2, a.x + text_width(a.label) / 2) << a.label << " " << b.label;
  }
}

// The first label shows the unit chosen for the span: clock time within one day, date and time
// across midnight, months for a season. In the first case it is 18:50 although the earliest time
// is 19:11:57, because the axis starts ahead of the data.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeAxisScales,
    ::testing::Values(AxisCase{"OneNight", {"2024-08-07 19:11:57", "2024-08-07 21:40:04", "2024-08-07 20:00:00"}, 1,
                               "18:50"},
                      AxisCase{"AcrossMidnight", {"2024-08-07 21:00:00", "2024-08-08 03:00:00"}, 1, "08-07 21:00"},
                      AxisCase{"OneSeason",
                               {"2024-07-31 03:03:09", "2024-08-20 00:00:00", "2024-09-10 00:00:00",
                                "2024-10-01 00:00:00", "2024-10-25 00:00:00", "2024-11-20 00:00:00",
                                "2024-12-15 00:00:00", "2025-01-10 00:00:00", "2025-02-08 03:51:28"},
                               1, "2024-08"},
                      // Two seasons eleven years apart: the quiet years are cut out.
                      AxisCase{"TwoSeasonsWithABreak",
                               {"2023-02-20 05:00:00", "2023-03-02 09:00:00", "2034-06-01 00:00:00"}, 2,
                               "2023-02-20"}),
    [](const auto& info) { return info.param.name; });

// Observed every few weeks for decades: one linear axis in years.
TEST(TimeAxis, DecadesWithoutGapsAreOneSegmentInYears) {
  std::vector<UtcTime> times;
  // Steps of 45 days over 30 years give 244 times.
  for (UtcTime t = at("1990-01-01 00:00:00"); t < at("2020-01-01 00:00:00"); t += std::chrono::days(45)) {
    times.push_back(t);
  }
  const TimeAxis axis = TimeAxis::fit(times, 0, 1000, GLYPH_WIDTH);
  EXPECT_EQ(axis.segments().size(), 1u);
  ASSERT_FALSE(axis.ticks().empty());
  // Four characters leave room for the year and nothing else.
  for (const auto& tick : axis.ticks()) EXPECT_EQ(tick.label.size(), 4u) << tick.label;
}

TEST(TimeAxis, ManySeasonsJoinUntilEachKeepsItsMinimumWidth) {
  std::vector<UtcTime> times;
  // Forty times two years apart; as separate segments they would get 600 / 40 = 15 pixels each at
  // best. The temporary string lives to the end of the full expression, which is long enough
  // because at() parses it at once.
  for (int year = 1950; year < 2030; year += 2) times.push_back(at((std::to_string(year) + "-06-01 00:00:00").c_str()));
  const TimeAxis axis = TimeAxis::fit(times, 0, 600, GLYPH_WIDTH);
  EXPECT_LE(axis.segments().size(), 6u);
  // The small tolerance absorbs rounding in the segment borders.
  for (const auto& segment : axis.segments()) EXPECT_GE(segment.x1 - segment.x0, AXIS_MIN_SEGMENT_WIDTH - 1e-6);
}

TEST(TimeAxis, NoTimesNoAxis) { EXPECT_TRUE(TimeAxis::fit({}, 0, 600, GLYPH_WIDTH).empty()); }

}  // namespace
}  // namespace vemora::timeline
