// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/delay_histogram.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "tests/timeline/timeline_rows.h"

namespace vemora::timeline {
namespace {

using testing::make_row;

// A found row of `station` submitted `hours` after its observation.
WamoMatchRow delayed(const std::string& station, double hours, const char* observed = "2023-02-27 10:00:00") {
  WamoMatchRow row = make_row({.station = station, .observed = observed, .opposition = 1});
  // Converted to whole seconds, with any fraction cut off: 1.5 hours become 5400 s and 0.99 hours
  // 3564 s, still short of the one-hour edge.
  row.submitted_at = *row.observation_datetime + std::chrono::seconds(static_cast<long long>(hours * 3600));
  return row;
}

std::vector<std::size_t> all_rows(const std::vector<WamoMatchRow>& rows) {
  std::vector<std::size_t> all(rows.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  return all;
}

// Shared by all the tests here, so bar and bin positions are relative to the same plot.
const DelayHistogramPlace PLACE{12, 234, 1188, 100};

TEST(DelayHistogram, EachDelayLandsInItsBin) {
  // Bin edges belong to the bin above them.
  const std::pair<double, std::size_t> cases[] = {{0, 0},   {0.99, 0}, {1, 1},     {2.9, 1},  {3, 2},
                                                  {12, 3},  {24, 4},   {71.9, 4},  {72, 5},   {240, 6},
                                                  {2399, 6}, {2400, 7}, {100000, 7}};
  for (const auto& [hours, bin] : cases) {
    // One row per histogram, so exactly one of the eight counts may be 1.
    const std::vector<WamoMatchRow> rows = {delayed("F51", hours)};
    const auto histogram = build_delay_histogram(rows, all_rows(rows), {}, PLACE, Language::english);
    ASSERT_TRUE(histogram);
    std::vector<std::size_t> counts(8, 0);
    counts[bin] = 1;
    EXPECT_EQ(histogram->rows.at(0).counts, counts) << hours << " h";
  }
}

TEST(DelayHistogram, RowsCountsMediansAndBars) {
  std::vector<WamoMatchRow> rows = {delayed("G96", 30), delayed("F51", 1.5), delayed("F51", 2),
                                    delayed("F51", 50), delayed("G96", 40)};
  // Neither a row WAMO does not know nor one whose submission is its observation counts.
  rows.push_back(make_row({.station = "F51", .observed = "2023-02-27 10:00:00", .source = "not_found"}));
  rows.push_back(delayed("F51", 0));
  // Without this flag the zero delay would count in the first bin and pull F51's median down.
  rows.back().submission_inferred_from_observation = true;
  const auto histogram = build_delay_histogram(rows, all_rows(rows), {}, PLACE, Language::english);
  ASSERT_TRUE(histogram);
  EXPECT_EQ(histogram->title, std::vector<std::string>{"Submission delay per station (observation to submission)"});
  std::vector<std::string> labels;
  for (const auto& bin : histogram->bins) labels.push_back(bin.label);
  // The literals are split after the dash because a hex escape takes in each hex digit that
  // follows: "\x93" and "3" written together would be read as one escape.
  EXPECT_EQ(labels, (std::vector<std::string>{"<1 h", "1\xe2\x80\x93" "3 h", "3\xe2\x80\x93" "12 h",
                                              "12\xe2\x80\x93" "24 h", "1\xe2\x80\x93" "3 d", "3\xe2\x80\x93" "10 d",
                                              "10\xe2\x80\x93" "100 d", ">100 d"}));
  ASSERT_EQ(histogram->rows.size(), 2u);
  // By first submission: F51's 1.5 h came before G96's 30 h.
  const DelayRow& f51 = histogram->rows[0];
  EXPECT_EQ(f51.station, "F51");
  // The middle of 1.5, 2 and 50. With an even number the two middle values are averaged, as for
  // G96 below: 30 and 40 give 35.0.
  EXPECT_EQ(f51.detail, "3 obs., median 2.0 h");
  EXPECT_EQ(f51.counts, (std::vector<std::size_t>{0, 2, 0, 0, 1, 0, 0, 0}));
  // Five observations do not mean five bars: only bins with a count get one, here bin 1 with two
  // delays and bin 4 with one.
  ASSERT_EQ(f51.bars.size(), 2u);
  // The fuller bin is the row's full height, the other half of it.
  const double full = f51.bars[0].y1 - f51.bars[0].y0;
  EXPECT_DOUBLE_EQ(f51.bars[1].y1 - f51.bars[1].y0, full / 2);
  // Bars are inset by 3 pixels from the edge of their bin. The first bar belongs to bins[1]
  // because bin 0 is empty.
  EXPECT_DOUBLE_EQ(f51.bars[0].x0, histogram->bins[1].x0 + 3);
  EXPECT_EQ(histogram->rows[1].detail, "2 obs., median 35.0 h");
  EXPECT_GT(histogram->rows[1].y0, f51.y0);
  EXPECT_GE(histogram->y1, histogram->rows[1].y1);
}

TEST(DelayHistogram, TheWindowsStationsFirstAndEveryoneElseInOneRow) {
  std::vector<WamoMatchRow> rows = {delayed("T05", 1), delayed("W68", 100), delayed("M22", 2), delayed("703", 5),
                                    delayed("703", 7)};
  // T05 submitted after 1 h, before M22, but is not in this list and so goes into the collective
  // row.
  const std::vector<std::string> window = {"M22", "W68"};
  const auto histogram = build_delay_histogram(rows, all_rows(rows), window, PLACE, Language::german);
  ASSERT_TRUE(histogram);
  std::vector<std::string> stations;
  for (const auto& row : histogram->rows) stations.push_back(row.station + ": " + row.detail);
  // 100 h are 4.1666 days, shown as "4,2 T" with a decimal comma. The collective row pools its
  // delays: 1, 5 and 7 h have the median 5.
  EXPECT_EQ(stations, (std::vector<std::string>{"M22: 1 Beob., Median 2,0 h", "W68: 1 Beob., Median 4,2 T",
                                                "2 weitere Stationen: 3 Beob., Median 5,0 h"}));
  EXPECT_TRUE(histogram->rows.back().others);
  EXPECT_EQ(histogram->bins.back().label, ">100 T");
}

TEST(DelayHistogram, WithoutAWindowTheFirstFifteenAndTheRest) {
  std::vector<WamoMatchRow> rows;
  for (int i = 0; i < 20; ++i) {
    // Builds SA0 to SA9 and SB0 to SB9. Delays rise from 1 to 20 h, so submission order equals
    // name order.
    char station[4] = {'S', static_cast<char>('A' + i / 10), static_cast<char>('0' + i % 10), '\0'};
    rows.push_back(delayed(station, 1 + i));
  }
  const auto histogram = build_delay_histogram(rows, all_rows(rows), {}, PLACE, Language::english);
  ASSERT_TRUE(histogram);
  // The limit includes the collective row: fifteen stations have their own, and the other five
  // share the last.
  ASSERT_EQ(histogram->rows.size(), MAX_DELAY_ROWS);
  EXPECT_EQ(histogram->rows[0].station, "SA0");
  EXPECT_EQ(histogram->rows.back().station, "5 more stations");
  EXPECT_EQ(histogram->rows.back().delays, 5u);
}

TEST(DelayHistogram, NoDelayNoHistogram) {
  // The row has an observation but is given no submission, so there is no delay to count and the
  // result is empty.
  const std::vector<WamoMatchRow> rows = {make_row({.station = "F51", .observed = "2023-02-27 10:00:00"})};
  EXPECT_FALSE(build_delay_histogram(rows, all_rows(rows), {}, PLACE, Language::english));
}

}  // namespace
}  // namespace vemora::timeline
