// SPDX-License-Identifier: BSD-3-Clause
#include "engine/discovery/station_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/discovery/discovery.h"
#include "engine/discovery/station_summary_table.h"
#include "tests/engine/discovery/discovery_test_rows.h"

namespace vemora {
namespace {

using testing_rows::make_rows;
using testing_rows::Obs;
using testing_rows::settings_with;
using testing_rows::utc;

// What one station's line of the summary says, in the table's words.
struct Expected {
  // Empty for a station whose observations belong to no opposition, such as lines without a WAMO
  // match. It is printed as "-".
  std::optional<int> opposition;
  std::string station;
  std::string standing;
  std::string nights;  // before two-night-ready, "-" without a winner
  // Marks a station of the decisive window. Being out does not clear it: W68 keeps it despite its
  // elongation and T05 despite its wrong code, whereas 703 lacks it when it observed before the
  // window opened or after it closed.
  bool contender = false;
};

struct SummaryCase {
  const char* name;
  std::vector<Obs> observations;
  std::vector<Expected> expected;  // in the summary's order
  // In years. Zero sets no limit, which is why delays of a day and more still compete in the cases
  // that leave it at 0.
  double delay_limit = 0;
  bool count_two_stations = false;
  // Raw 80-column lines given to the summary beside the rows. A station found only here, like 691,
  // still gets its own line.
  std::vector<std::string> input_lines = {};
};

// A line set aside before WAMO because of its X-year note; 80 columns.
const std::string X_YEAR_LINE = "     K23A00B  X2023 02 27.95000 10 00 00.00 +10 00 00.0          18.5 V      691";

class StationSummaryRows : public ::testing::TestWithParam<SummaryCase> {};

// Each case makes rows from its observations, lets evaluate_discovery judge them and builds the
// summary from the judged rows. All observations of a case concern one object, so exactly one
// summary is expected.
TEST_P(StationSummaryRows, EachStationSaysWhatBecameOfIt) {
  const SummaryCase& c = GetParam();
  std::vector<WamoMatchRow> rows = make_rows(c.observations);
  DiscoverySettings settings = settings_with();
  // The same limit goes to the evaluation here and to the summary options below. With two
  // different values the summary would explain standings by a rule that did not produce them.
  settings.max_submission_delay_years = c.delay_limit;
  settings.count_same_night_different_stations = c.count_two_stations;
  // Writes its verdicts into the rows themselves, so it has to run before build_station_summary
  // reads them.
  evaluate_discovery(rows, settings);
  StationSummaryOptions options;
  options.max_submission_delay_years = c.delay_limit;
  options.input_lines = c.input_lines;
  // Takes over the evaluation's own rule for nights, so that the nights counted per station agree
  // with those that decided the opposition.
  options.station_night = settings.station_night;
  const auto summary = build_station_summary(rows, options);
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary[0].object, "K23A00B");
  EXPECT_EQ(summary[0].designation, "2023 AB1");
  // Each station becomes one line of text, for example "1 G96: lost by 23:00:00; nights 1;
  // contender". Comparing whole lists also checks the order, and a failure prints both lists in
  // full.
  std::vector<std::string> got;
  for (const auto& row : summary[0].stations) {
    got.push_back((row.opposition_no ? std::to_string(*row.opposition_no) : std::string("-")) + " " + row.station +
                  ": " + station_standing_text(row) + "; nights " +
                  (row.nights_before_ready ? std::to_string(*row.nights_before_ready) : std::string("-")) +
                  (row.contender ? "; contender" : ""));
  }
  std::vector<std::string> want;
  for (const auto& e : c.expected) {
    want.push_back((e.opposition ? std::to_string(*e.opposition) : std::string("-")) + " " + e.station + ": " +
                   e.standing + "; nights " + e.nights + (e.contender ? "; contender" : ""));
  }
  EXPECT_EQ(got, want);
}

// A loser's distance runs from the winner's submission to its own. In the first case F51 reported
// on March 1 at 10:00, G96 on March 2 at 09:00, which is 23 hours, and 703 on March 5 at 09:00,
// which is 95 hours. An earlier report that is out does not shift this: G96 still loses by 23
// hours to F51 although W68 reported before both. The lines follow the submission times, and
// stations without an opposition come last.
INSTANTIATE_TEST_SUITE_P(
    DiscoveryCases, StationSummaryRows,
    ::testing::Values(
        // F51 submitted first, G96's second night made the opposition ready,
        // 703 came after it and could not have won.
        SummaryCase{"Winner",
                    {{.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
                     {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"},
                     {.station = "703", .observed = "2023-03-05 04:00:00", .submitted = "2023-03-05 09:00:00"}},
                    {{1, "F51", "won", "1", true},
                     {1, "G96", "lost by 23:00:00", "1", true},
                     {1, "703", "lost by 95:00:00", "0"}}},
        // Seen first but reported eleven years later: out, and the window
        // opens at the first observation that competed.
        SummaryCase{"LateSubmission",
                    {{.station = "703", .observed = "2023-02-20 05:00:00", .submitted = "2034-06-01 00:00:00"},
                     {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
                     {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"}},
                    {{1, "F51", "won", "1", true}, {1, "G96", "lost by 23:00:00", "1", true}, {1, "703", "out: late", "1"}},
                    10.0},
        // A satellite observation counts its 12-hour window as a night and wins.
        SummaryCase{"Satellite",
                    {{.station = "C51", .observed = "2023-02-27 10:00:00", .submitted = "2023-02-27 20:00:00",
                      .satellite = true},
                     {.station = "G96", .observed = "2023-02-27 22:00:00", .submitted = "2023-02-28 09:00:00"}},
                    {{1, "C51", "won (satellite)", "1", true}, {1, "G96", "lost by 13:00:00", "1", true}}},
        // Reported first, but too close to the Sun to count.
        SummaryCase{"Elongation",
                    {{.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
                     {.station = "W68", .observed = "2023-02-28 05:00:00", .submitted = "2023-02-28 06:00:00",
                      .elongation = 25.0},
                     {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"}},
                    {{1, "W68", "out: elongation", "1", true},
                     {1, "F51", "won", "1", true},
                     {1, "G96", "lost by 23:00:00", "1", true}}},
        // Two stations in one night are one night: nothing is decided.
        SummaryCase{"TwoStationsOneNight",
                    {{.station = "F51", .observed = "2023-02-27 20:00:00", .submitted = "2023-02-28 10:00:00"},
                     {.station = "G96", .observed = "2023-02-27 23:00:00", .submitted = "2023-02-28 11:00:00"}},
                    {{1, "F51", "competed, no winner", "-"}, {1, "G96", "competed, no winner", "-"}}},
        // ...unless they count as two.
        SummaryCase{"TwoStationsOneNightCounted",
                    {{.station = "F51", .observed = "2023-02-27 20:00:00", .submitted = "2023-02-28 10:00:00"},
                     {.station = "G96", .observed = "2023-02-27 23:00:00", .submitted = "2023-02-28 11:00:00"}},
                    {{1, "F51", "won", "1", true}, {1, "G96", "lost by 1:00:00", "1", true}},
                    0.0,
                    true},
        // What never reached the race: a wrong WAMO code, lines WAMO did not
        // know, could not read or never answered, a line set aside for its
        // X-year note.
        SummaryCase{"NeverCompeted",
                    {{.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
                     {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"},
                     {.station = "T05", .observed = "2023-02-28 23:00:00", .submitted = "2023-02-28 23:30:00",
                      .valid_code = false},
                     {.station = "I41", .observed = "2023-02-28 21:00:00", .identified_as = "", .source = "not_found"},
                     {.station = "I41", .observed = "2023-02-28 21:10:00", .identified_as = "", .source = "error"},
                     {.station = "Q62", .observed = "2023-03-01 21:00:00", .identified_as = "", .source = "malformed"}},
                    {{1, "T05", "out: wrong WAMO code", "1", true},
                     {1, "F51", "won", "1", true},
                     {1, "G96", "lost by 23:00:00", "1", true},
                     {std::nullopt, "691", "out: X year", "1"},
                     {std::nullopt, "I41", "out: no WAMO match, WAMO error", "1"},
                     {std::nullopt, "Q62", "out: malformed", "1"}},
                    0.0,
                    false,
                    {X_YEAR_LINE}}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) { return info.param.name; });

TEST(StationSummary, TimesNightsAndMedianDelayOfOneStation) {
  // F51 reports after 1, 4 and 2 hours, deliberately out of order, so the median needs sorting.
  // Its third observation falls in a second night and makes the opposition ready on submission, at
  // 2023-03-01 00:00:00. G96 first observes 22 hours after that.
  auto rows = make_rows({
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-02-27 23:00:00"},
      {.station = "F51", .observed = "2023-02-27 22:30:00", .submitted = "2023-02-28 02:30:00"},
      {.station = "F51", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-01 00:00:00"},
      {.station = "G96", .observed = "2023-03-01 22:00:00", .submitted = "2023-03-02 09:00:00"},
  });
  evaluate_discovery(rows, settings_with());
  StationSummaryOptions options;
  options.station_night = settings_with().station_night;
  const auto summary = build_station_summary(rows, options);
  ASSERT_EQ(summary.size(), 1u);
  // Stops the test here if a station is lacking, since both entries are indexed below.
  ASSERT_EQ(summary[0].stations.size(), 2u);
  const StationSummaryRow& f51 = summary[0].stations[0];
  EXPECT_EQ(f51.station, "F51");
  EXPECT_EQ(f51.observations, 3u);
  // Positions in the vector given to build_station_summary, so they hold as long as its rows are
  // not reordered.
  EXPECT_EQ(f51.rows, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(f51.first_observation, utc("2023-02-27 22:00:00"));
  EXPECT_EQ(f51.first_submission, utc("2023-02-27 23:00:00"));
  // The two observations on the evening of February 27 share a night, and the one on February 28
  // adds the second.
  EXPECT_EQ(f51.nights_before_ready, 2);
  EXPECT_EQ(f51.median_delay_seconds, 7200.0);  // 1 h, 2 h, 4 h
  EXPECT_EQ(summary[0].winner_station, "F51");
  // F51's second night made the opposition ready before G96 reported.
  EXPECT_EQ(summary[0].ready_station, "F51");
  ASSERT_TRUE(summary[0].window);
  EXPECT_EQ(summary[0].window->begin, utc("2023-02-27 22:00:00"));
  // The window opens with an observation time but closes with a submission time, that of the
  // report which brought the second night.
  EXPECT_EQ(summary[0].window->end, utc("2023-03-01 00:00:00"));
  EXPECT_FALSE(summary[0].stations[1].contender);
}

TEST(StationSummary, DelaysReadAsTheirSize) {
  // Seconds and minutes are cut, so 59.9 gives "59 s" and 3599 gives "59 min". Hours, days and
  // years are rounded to one decimal: 172799 seconds are 47.9997 hours and read "48.0 h", while
  // one second more reaches two days and changes the unit. A negative delay reads as "0 s".
  const std::pair<std::optional<double>, const char*> cases[] = {
      {std::nullopt, "-"}, {0.0, "0 s"},         {59.9, "59 s"},       {60.0, "1 min"},  {3599.0, "59 min"},
      {5400.0, "1.5 h"},   {172799.0, "48.0 h"}, {172800.0, "2.0 d"},  {31556952.0, "1.0 y"}, {-5.0, "0 s"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(format_delay(seconds), text) << text;
}

// The decisive view keeps the stations of the decisive window and sums up
// the rest; the full view lists everyone.
TEST(StationSummaryTable, DecisiveAndFullViews) {
  // The first three rows share an opposition. T05 carries a different opposition_jd, which puts it
  // into a second one that has no winner of its own.
  auto rows = make_rows({
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
      {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"},
      {.station = "703", .observed = "2023-03-05 04:00:00", .submitted = "2023-03-05 09:00:00"},
      {.station = "T05", .observed = "2024-03-10 12:00:00", .submitted = "2024-03-10 15:00:00",
       .opposition_jd = 2460380.0},
  });
  evaluate_discovery(rows, settings_with());
  StationSummaryOptions options;
  options.station_night = settings_with().station_night;
  const auto summary = build_station_summary(rows, options);
  // F51 and G96 get full lines because they made the opposition ready, while 703 observed after
  // 2023-03-02 09:00:00 and is folded into the count. Opposition #2 holds no decisive window, so a
  // single line covers it. The delays follow from the rows: F51 took from February 27 at 22:00 to
  // March 1 at 10:00, which is 36 hours.
  EXPECT_EQ(station_summary_lines(summary, StationTableScope::decisive),
            (std::vector<std::string>{
                "2023 AB1, Opposition #1: discovery opposition, winner F51, 2N-ready 2023-03-02 09:00:00 via G96",
                "  station  obs  first observation    first submission     nights before 2N-ready  median delay  "
                "result",
                "  F51        1  2023-02-27 22:00:00  2023-03-01 10:00:00                       1  36.0 h        "
                "won",
                "  G96        1  2023-02-28 22:00:00  2023-03-02 09:00:00                       1  35.0 h        "
                "lost by 23:00:00",
                "  + 1 more station observed only after 2N-ready: 1 lost",
                "2023 AB1, Opposition #2: 1 station: 1 lost"}));
  const auto full = station_summary_lines(summary, StationTableScope::every_station);
  // Heading, column titles and three stations for the first opposition, then heading, column
  // titles and one station for the second: 5 + 3 = 8. The indices below rest on this count.
  ASSERT_EQ(full.size(), 8u);
  EXPECT_EQ(full[4], "  703        1  2023-03-05 04:00:00  2023-03-05 09:00:00                       0  5.0 h         "
                     "lost by 95:00:00");
  EXPECT_EQ(full[5], "2023 AB1, Opposition #2");
  // T05 is measured against F51, the winner of the first opposition, though it observed in the
  // second. More than a year lies between the two submissions, so the distance is given as ">99
  // h".
  EXPECT_EQ(full[7], "  T05        1  2024-03-10 12:00:00  2024-03-10 15:00:00                       0  3.0 h         "
                     "lost by >99 h");
}

TEST(StationSummaryTable, NoRowsNoLines) {
  // Without rows there is no object to head a table, so not even column titles may appear.
  EXPECT_TRUE(station_summary_lines(build_station_summary({}), StationTableScope::decisive).empty());
}

}  // namespace
}  // namespace vemora
