// SPDX-License-Identifier: BSD-3-Clause
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/discovery/discovery.h"
#include "tests/engine/discovery/discovery_test_rows.h"

namespace vemora {
namespace {

using testing_rows::make_rows;
using testing_rows::Obs;
using testing_rows::settings_with;
using testing_rows::utc;
using ::testing::ElementsAre;

// Checks how rows are grouped by object and opposition, how a winner is chosen in each group, and
// what is written back. A group needs two distinct nights; then the earliest submission among the
// eligible rows wins, and the submission that completes the second night sets the ready time. The
// evaluation changes the rows in place and returns one summary line per group, so tests check
// both. This wrapper supplies default settings, and a test that changes a rule passes its own.
std::vector<std::string> evaluate(std::vector<WamoMatchRow>& rows, DiscoverySettings settings = settings_with()) {
  return evaluate_discovery(rows, settings);
}

// Both outputs are pinned to the exact text, so rewording a summary or reason breaks this test.
// F51 wins because it submitted first, and G96's later submission adds the second night, which
// makes the result final.
TEST(DiscoveryEvaluate, WorkedExampleTwoStationsTwoNights) {
  auto rows = make_rows({
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
      {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"},
  });
  EXPECT_THAT(evaluate(rows), ElementsAre("K23A00B / Opposition #1: winner F51 at 2023-03-01 10:00:00+00:00; "
                                          "two-night-ready 2023-03-02 09:00:00+00:00 (elongation 120.0°)"));
  EXPECT_TRUE(rows[0].is_discovery);
  EXPECT_EQ(rows[0].reason,
            "MPC criterion: winner as earliest timetag for Opposition #1 (2023-03-01 10:00:00) by F51; opposition "
            "two-night-ready 2023-03-02T09:00:00+00:00 via G96; decisive nights: 2023-02-27 F51 "
            "2023-03-01T10:00:00+00:00; 2023-02-28 G96 2023-03-02T09:00:00+00:00");
  EXPECT_FALSE(rows[1].is_discovery);
  EXPECT_EQ(rows[1].reason, "MPC criterion: losing candidate as earliest timetag for Opposition #1 (2023-03-02 "
                            "09:00:00) by G96");
  // Readiness describes the group, so winner and loser carry the same values. The distance is the
  // 23 hours between the two submissions: 23 * 3600 = 82800 seconds.
  for (const WamoMatchRow& row : rows) {
    EXPECT_EQ(row.opposition_no, 1);
    EXPECT_EQ(row.loser_distance_seconds, 82800);
    EXPECT_EQ(row.discovery_ready_at, utc("2023-03-02 09:00:00"));
    EXPECT_EQ(row.discovery_ready_nights,
              "2023-02-27 F51 2023-03-01T10:00:00+00:00; 2023-02-28 G96 2023-03-02T09:00:00+00:00");
    EXPECT_FALSE(row.discovery_ready_same_night_multi_station);
  }
  EXPECT_EQ(rows[0].observation_night, "2023-02-27");
  EXPECT_EQ(rows[1].observation_night, "2023-02-28");
}

// Times and expected numbers correspond by position, in input order; an empty time expects an
// empty number.
struct NumberingCase {
  const char* name;
  std::vector<std::optional<double>> times;
  std::vector<std::optional<int>> expected;
};

class DiscoveryOppositionNumbers : public ::testing::TestWithParam<NumberingCase> {};

TEST_P(DiscoveryOppositionNumbers, ReopenMoreThan300DaysAfterTheFirstTime) {
  std::vector<Obs> observations;
  int day = 1;
  // Each time gets a day of its own, so that the rows differ in more than their opposition time.
  for (const auto& jd : GetParam().times) {
    observations.push_back({.observed = fmt::format("2023-01-{:02d} 22:00:00", day),
                            .submitted = fmt::format("2023-01-{:02d} 23:00:00", day),
                            .opposition_jd = jd});
    ++day;
  }
  auto rows = make_rows(observations);
  evaluate(rows);
  std::vector<std::optional<int>> numbers;
  // Numbers are read in row order, which shows that numbering by time does not depend on the rows
  // being sorted.
  for (const auto& row : rows) numbers.push_back(row.opposition_no);
  EXPECT_EQ(numbers, GetParam().expected);
}

// The gap is measured from the first time of the current opposition, not from the previous row.
// Sorted, 2460000, 2460200 and 2460400 give 1, 1, 2: the last is only 200 days after its neighbour
// but 400 after the first. A gap of exactly 300 does not reopen. With steps of 365 days each time
// starts a new opposition and becomes the next reference.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiscoveryOppositionNumbers,
    ::testing::Values(
        NumberingCase{"ThreeHundredFiftyDaysReopens", {2460000.0, 2460250.0, 2460350.0}, {1, 1, 2}},
        NumberingCase{"ExactlyThreeHundredStays", {2460000.0, 2460300.0}, {1, 1}},
        NumberingCase{"GapFromFirstValueNotPrevious", {2460400.0, 2460200.0, 2460000.0}, {2, 1, 1}},
        NumberingCase{"NoTimeNoNumber", {std::nullopt, 2461000.0, 2460000.0}, {std::nullopt, 2, 1}},
        NumberingCase{"ManyOppositions", {2460000.0, 2460365.0, 2460730.0, 2461095.0}, {1, 2, 3, 4}}),
    [](const ::testing::TestParamInfo<NumberingCase>& info) { return info.param.name; });

// Two observations an hour apart fall in the same night, so the group stays undecided however many
// rows it has. A decoded status, where present, is appended to the reason after a semicolon.
TEST(DiscoveryEvaluate, OneStationOneNightHasNoWinner) {
  auto rows = make_rows({
      {.observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00", .status_decoded = "seen"},
      {.observed = "2023-02-27 23:00:00", .submitted = "2023-03-01 10:00:00"},
  });
  EXPECT_THAT(evaluate(rows), ElementsAre("K23A00B / Opposition #1: only 1 station-local night observed, no winner yet"));
  EXPECT_EQ(rows[0].reason,
            "MPC criterion: Opposition #1 has only 1 night observed, station-local (2023-03-01 10:00:00) by F51; seen");
  EXPECT_EQ(rows[1].reason,
            "MPC criterion: Opposition #1 has only 1 night observed, station-local (2023-03-01 10:00:00) by F51");
  // Without a winner there is nothing to measure a distance from, so these fields stay empty, not
  // zero.
  for (const auto& row : rows) {
    EXPECT_FALSE(row.is_discovery);
    EXPECT_FALSE(row.loser_distance_seconds);
    EXPECT_FALSE(row.discovery_ready_at);
  }
}

// By default a second station on the same date adds no night. With the setting on, the pair counts
// as two, and the ready time is the second station's submission at 11:00.
TEST(DiscoveryEvaluate, TwoStationsOneNightCountOnlyWithTheSetting) {
  const std::vector<Obs> observations = {
      {.station = "F51", .observed = "2023-02-27 08:00:00", .submitted = "2023-02-27 10:00:00"},
      {.station = "G96", .observed = "2023-02-27 09:00:00", .submitted = "2023-02-27 11:00:00"},
  };
  auto rows = make_rows(observations);
  EXPECT_THAT(evaluate(rows), ElementsAre("K23A00B / Opposition #1: only 1 station-local night observed, no winner yet"));
  EXPECT_FALSE(rows[0].is_discovery);

  // Rebuilt from the observations because the first evaluation has already written its results
  // into the rows.
  rows = make_rows(observations);
  DiscoverySettings settings = settings_with();
  settings.count_same_night_different_stations = true;
  EXPECT_THAT(evaluate(rows, settings),
              ElementsAre("K23A00B / Opposition #1: winner F51 at 2023-02-27 10:00:00+00:00; two-night-ready "
                          "2023-02-27 11:00:00+00:00 (elongation 120.0°)"));
  EXPECT_TRUE(rows[0].is_discovery);
  // The flag is set on winner and loser alike, and the nights text then lists the same date twice,
  // once per station.
  for (const auto& row : rows) {
    EXPECT_TRUE(row.discovery_ready_same_night_multi_station);
    EXPECT_EQ(row.discovery_ready_nights,
              "2023-02-27 F51 2023-02-27T10:00:00+00:00; 2023-02-27 G96 2023-02-27T11:00:00+00:00");
  }
}

TEST(DiscoveryEvaluate, NightsAreStationLocal) {
  // Longitude 10° east shifts local time by 10 / 15 hours, or 40 minutes. A night runs from local
  // noon to noon, so at this station the date changes at 11:20 UTC.
  StationLongitudeMap longitudes{{"Z10", 10.0}};
  auto rows = make_rows({
      {.station = "Z10", .observed = "2024-01-01 23:00:00", .submitted = "2024-01-03 00:00:00"},
      {.station = "Z10", .observed = "2024-01-02 11:19:00", .submitted = "2024-01-03 00:00:01"},
  });
  EXPECT_THAT(evaluate(rows, settings_with(longitudes)),
              ElementsAre("K23A00B / Opposition #1: only 1 station-local night observed, no winner yet"));
  // 11:19 UTC is 11:59 local time, still before noon, so the observation belongs to the night that
  // began the evening before.
  EXPECT_EQ(rows[1].observation_night, "2024-01-01");

  // 11:30 UTC is 12:10 local time, past noon, so this row opens the night of January 2 and
  // completes the pair.
  rows.push_back(testing_rows::make_row(
      {.station = "Z10", .observed = "2024-01-02 11:30:00", .submitted = "2024-01-03 00:00:02"}));
  // Evaluates rows that already carry results; the earlier "no winner" outcome must be replaced.
  evaluate(rows, settings_with(longitudes));
  EXPECT_EQ(rows[2].observation_night, "2024-01-02");
  EXPECT_TRUE(rows[0].is_discovery);
  EXPECT_EQ(rows[0].discovery_ready_at, utc("2024-01-03 00:00:02"));
}

TEST(DiscoveryEvaluate, SatelliteRowsUseTwelveHourWindows) {
  // The first observation starts a window at 00:00. 11:59 still lies inside it, while exactly
  // 12:00 opens the next one, so the upper bound is exclusive.
  const Obs first{.station = "C57", .observed = "2023-03-01 00:00:00", .submitted = "2023-03-02 00:00:00",
                  .satellite = true};
  const Obs second{.station = "C57", .observed = "2023-03-01 11:59:00", .submitted = "2023-03-02 00:01:00",
                   .satellite = true};
  // The code differs in case and has a trailing space, yet it must join the same satellite's
  // windows.
  const Obs third{.station = "c57 ", .observed = "2023-03-01 12:00:00", .submitted = "2023-03-02 00:02:00",
                  .satellite = true};
  auto rows = make_rows({first, second});
  EXPECT_THAT(evaluate(rows), ElementsAre("K23A00B / Opposition #1: only 1 station-local night observed, no winner yet"));

  rows = make_rows({first, second, third});
  evaluate(rows);
  EXPECT_TRUE(rows[0].is_discovery);
  // Station codes are normalized for grouping only: the window label reads "C57 #2", but the row's
  // own text "c57 " is printed as it came, space included.
  EXPECT_EQ(rows[0].reason,
            "MPC criterion: winner as earliest timetag for Opposition #1 (2023-03-02 00:00:00) by C57; satellite "
            "winner by 12-hour satellite night rule; opposition two-night-ready 2023-03-02T00:02:00+00:00 via c57 ; "
            "decisive nights: satellite-window C57 #1 from 2023-03-01T00:00:00+00:00 C57 2023-03-02T00:00:00+00:00; "
            "satellite-window C57 #2 from 2023-03-01T12:00:00+00:00 c57  2023-03-02T00:02:00+00:00");
  EXPECT_EQ(rows[1].reason,
            "MPC criterion: losing candidate as earliest timetag for Opposition #1 (2023-03-02 00:01:00) by C57; "
            "satellite observation counted with 12-hour satellite night rule");
}

// Both observations fall on the same date an hour apart, but a satellite window and a ground night
// are different kinds of night, so together they make two without the same-night setting.
TEST(DiscoveryEvaluate, SatelliteWindowAndGroundNightCountAsTwo) {
  auto rows = make_rows({
      {.station = "C57", .observed = "2023-03-01 01:00:00", .submitted = "2023-03-02 00:00:00", .satellite = true},
      {.station = "F51", .observed = "2023-03-01 02:00:00", .submitted = "2023-03-02 01:00:00"},
  });
  evaluate(rows);
  EXPECT_TRUE(rows[0].is_discovery);
  EXPECT_EQ(rows[0].discovery_ready_nights,
            "satellite-window C57 #1 from 2023-03-01T01:00:00+00:00 C57 2023-03-02T00:00:00+00:00; 2023-03-01 F51 "
            "2023-03-02T01:00:00+00:00");
}

TEST(DiscoveryEvaluate, LowElongationNeitherWinsNorCountsAsNight) {
  // F51 submitted first but is just below 30°, so it can neither win nor supply a night. The row
  // from 703 has no elongation at all; that does not reject it, and it provides the second night
  // that G96 needs.
  auto rows = make_rows({
      {.station = "F51", .observed = "2023-02-26 22:00:00", .submitted = "2023-02-27 10:00:00", .elongation = 29.9},
      {.station = "G96", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00", .elongation = 100.0},
      {.station = "703", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 10:00:00",
       .elongation = std::nullopt},
  });
  EXPECT_THAT(evaluate(rows), ElementsAre("K23A00B / Opposition #1: winner G96 at 2023-03-01 10:00:00+00:00; "
                                          "two-night-ready 2023-03-02 10:00:00+00:00 (elongation 100.0°)"));
  EXPECT_TRUE(rows[1].is_discovery);
  EXPECT_EQ(rows[0].reason,
            "MPC criterion: losing candidate rejected for Opposition #1 (2023-02-27 10:00:00) due to low elongation "
            "(29.9° < 30°) by F51");
  // The rejected row was submitted two days before the winner, and the distance is still positive:
  // 2 * 86400 = 172800.
  EXPECT_EQ(rows[0].loser_distance_seconds, 172800);
  EXPECT_EQ(rows[2].reason,
            "MPC criterion: losing candidate as earliest timetag for Opposition #1 (2023-03-02 10:00:00) by 703");
}

TEST(DiscoveryEvaluate, NoObservableCandidate) {
  // Two nights are present, but both rows are below the limit, so the group reports the elongation
  // as the cause and not a lack of nights.
  auto rows = make_rows({
      {.station = "F51", .observed = "2023-02-26 22:00:00", .submitted = "2023-02-27 10:00:00", .elongation = 12.25},
      {.station = "G96", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00", .elongation = 29.0},
  });
  EXPECT_THAT(evaluate(rows), ElementsAre("K23A00B / Opposition #1: no candidate observable (elongation < 30°)"));
  // 12.25 is exactly representable in binary, and formatting to one decimal rounds the tie to the
  // even digit, giving 12.2.
  EXPECT_EQ(rows[0].reason,
            "MPC criterion: losing candidate rejected for Opposition #1 (2023-02-27 10:00:00) due to low elongation "
            "(12.2° < 30°) by F51");
  EXPECT_FALSE(rows[0].is_discovery);
  EXPECT_FALSE(rows[1].is_discovery);
}

// Pairs a limit in years with whether LATE_ROW, submitted after 10.5 years, still wins under it.
struct LateCase {
  double limit;
  bool late_row_wins;
};

class DiscoveryLateSubmission : public ::testing::TestWithParam<LateCase> {};

// Observed 2010-01-01, submitted 10.5 years of 365.2425 days later.
const Obs LATE_ROW{.station = "F51", .observed = "2010-01-01 00:00:00", .submitted = "2020-07-02 01:06:36"};
// These two rows supply two nights by themselves, so a winner exists even when LATE_ROW is
// filtered out. Both were submitted in August 2020, after LATE_ROW's July submission, so LATE_ROW
// wins whenever it is allowed to compete.
const Obs IN_TIME_1{.station = "G96", .observed = "2020-06-01 08:00:00", .submitted = "2020-08-01 00:00:00"};
const Obs IN_TIME_2{.station = "703", .observed = "2020-06-02 08:00:00", .submitted = "2020-08-02 00:00:00"};

TEST_P(DiscoveryLateSubmission, StrictlyLongerThanTheLimitIsTooLate) {
  auto rows = make_rows({LATE_ROW, IN_TIME_1, IN_TIME_2});
  DiscoverySettings settings = settings_with();
  settings.max_submission_delay_years = GetParam().limit;
  evaluate(rows, settings);
  // The win passes from LATE_ROW to IN_TIME_1 and is never held by both or by neither.
  EXPECT_EQ(rows[0].is_discovery, GetParam().late_row_wins);
  EXPECT_EQ(rows[1].is_discovery, !GetParam().late_row_wins);
  if (!GetParam().late_row_wins) {
    EXPECT_EQ(rows[0].reason,
              "MPC criterion: submitted too late (10.5 years after observation; object 433 rule, limit 10 years)");
  }
}

// Zero and negative limits switch the filter off. At 10.5 the delay equals the limit and is
// accepted, because only a longer delay is too late.
INSTANTIATE_TEST_SUITE_P(Limits, DiscoveryLateSubmission,
                         ::testing::Values(LateCase{0.0, true}, LateCase{-1.0, true}, LateCase{10.0, false},
                                           LateCase{10.5, true}));

// The filter runs before nights are counted: dropping LATE_ROW leaves one night out of two.
TEST(DiscoveryEvaluate, LateSubmissionLeavingOneNight) {
  auto rows = make_rows({LATE_ROW, IN_TIME_1});
  DiscoverySettings settings = settings_with();
  settings.max_submission_delay_years = 10.0;
  EXPECT_THAT(evaluate(rows, settings),
              ElementsAre("K23A00B / Opposition #1: only 1 station-local night observed, no winner yet"));
  // The late row and the one submitted in time get the same reason, so each explains why the
  // opposition is undecided.
  for (const auto& row : rows) {
    EXPECT_EQ(row.reason,
              "MPC criterion: Opposition has only 1 station-local night observed after late-submission filter; other "
              "observations of the same opposition were submitted too late (object 433 rule, limit 10 years)");
  }
}

// When the filter empties the group, the summary names the late submissions and not the number of
// nights. The limit prints as "2.5", while a whole limit prints as "10" without decimals.
TEST(DiscoveryEvaluate, EveryCandidateTooLate) {
  auto rows = make_rows({LATE_ROW});
  DiscoverySettings settings = settings_with();
  settings.max_submission_delay_years = 2.5;
  EXPECT_THAT(evaluate(rows, settings),
              ElementsAre("K23A00B / Opposition #1: every timed candidate submitted too late (object 433 rule, limit "
                          "2.5 years)"));
  EXPECT_EQ(rows[0].reason,
            "MPC criterion: submitted too late (10.5 years after observation; object 433 rule, limit 2.5 years)");
}

// The later observation is listed first, so keeping input order on a tie would pick the wrong row.
TEST(DiscoveryEvaluate, SameSubmissionSecondOrdersByObservationTime) {
  auto rows = make_rows({
      {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"},
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-02 09:00:00"},
  });
  evaluate(rows);
  EXPECT_TRUE(rows[1].is_discovery);
  EXPECT_EQ(rows[1].reason,
            "MPC criterion: winner as earliest timetag for Opposition #1 (2023-03-02 09:00:00) by F51; tie-break: "
            "same submission time, earliest observation date wins; opposition two-night-ready "
            "2023-03-02T09:00:00+00:00 via G96; decisive nights: 2023-02-27 F51 2023-03-02T09:00:00+00:00; "
            "2023-02-28 G96 2023-03-02T09:00:00+00:00");
  // A tie gives a distance of zero, which differs from the empty value used when there is no
  // winner.
  EXPECT_EQ(rows[0].loser_distance_seconds, 0);
  EXPECT_EQ(rows[1].loser_distance_seconds, 0);
}

TEST(DiscoveryEvaluate, SameSubmissionAndObservationOrdersByStationThenLine) {
  // Submission and observation times are equal in the first two rows, so the station code decides
  // and "F51" sorts before "G96". The third row only supplies the second night.
  auto rows = make_rows({
      {.station = "G96", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-02 09:00:00"},
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-02 09:00:00"},
      {.station = "F51", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-03 09:00:00"},
  });
  evaluate(rows);
  EXPECT_TRUE(rows[1].is_discovery);
  EXPECT_FALSE(rows[0].is_discovery);

  rows = make_rows({
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-02 09:00:00", .object = "K23A00B"},
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-02 09:00:00", .object = "K23A00B"},
      {.station = "F51", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-03 09:00:00"},
  });
  // With the station equal as well, the input line is the last key. The suffixes put the second
  // row first in text order, so the result does not depend on position.
  rows[0].input_line += "b";
  rows[1].input_line += "a";
  evaluate(rows);
  EXPECT_TRUE(rows[1].is_discovery);
}

// G96 has no submission time, so its observation on February 28 at 22:00 is used and beats F51's
// submission on March 1 at 10:00. Readiness still waits for F51, whose submission completes the
// two nights.
TEST(DiscoveryEvaluate, ObservationTimeStandsInForMissingSubmission) {
  auto rows = make_rows({
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
      {.station = "G96", .observed = "2023-02-28 22:00:00"},
  });
  evaluate(rows);
  EXPECT_TRUE(rows[1].is_discovery);
  EXPECT_EQ(rows[1].discovery_ready_at, utc("2023-03-01 10:00:00"));
}

TEST(DiscoveryEvaluate, NoTimedCandidate) {
  // Each row lacks a usable time for its own reason: two have no times, and the middle one has a
  // time but an invalid code, which keeps it out of the comparison.
  auto rows = make_rows({
      {.station = "F51"},
      {.station = "G96", .observed = "2023-02-28 22:00:00", .valid_code = false},
      {.station = "703"},
  });
  // A reason that is already set is more specific than the generic one, so the evaluation must
  // leave it alone.
  rows[2].reason = "kept from the decoder";
  EXPECT_THAT(evaluate(rows),
              ElementsAre("K23A00B / Opposition #1: no valid observation timetag for discovery comparison"));
  EXPECT_EQ(rows[0].reason, "MPC criterion: no valid timetag found");
  EXPECT_EQ(rows[1].reason, "MPC criterion: ignored due to WAMO's wrong code");
  EXPECT_EQ(rows[2].reason, "kept from the decoder");
}

TEST(DiscoveryEvaluate, RowsOutsideTheRulesGetFinalReasons) {
  // Rows whose source is "not_found" or "error" take no part in a group. The third row has no
  // opposition time but is still judged, in a group labelled "opposition unknown".
  auto rows = make_rows({
      {.station = "F51", .observed = "2023-02-27 22:00:00", .source = "not_found"},
      {.station = "F51", .observed = "2023-02-27 22:00:00", .source = "error"},
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00",
       .opposition_jd = std::nullopt},
  });
  rows[1].reason = "timeout";
  EXPECT_THAT(evaluate(rows),
              ElementsAre("K23A00B / opposition unknown: only 1 station-local night observed, no winner yet"));
  EXPECT_EQ(rows[0].reason, "MPC criterion: no discovery comparison (no WAMO match)");
  EXPECT_EQ(rows[1].reason, "timeout");
  EXPECT_EQ(rows[2].reason,
            "MPC criterion: opposition unknown has only 1 night observed, station-local (2023-03-01 10:00:00) by F51");
  // A row outside the comparison keeps its number and night empty, although its observation time
  // would allow a night to be computed.
  EXPECT_FALSE(rows[0].opposition_no);
  EXPECT_TRUE(rows[0].observation_night.empty());
}

// The row is undecided in this run, so any leftover value would present an old result as current.
// All four readiness fields must be cleared even though no new value replaces them.
TEST(DiscoveryEvaluate, ResetsReadinessFieldsOfEarlierRuns) {
  auto rows = make_rows({{.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"}});
  rows[0].loser_distance_seconds = 5;
  rows[0].discovery_ready_at = utc("2020-01-01 00:00:00");
  rows[0].discovery_ready_nights = "old";
  rows[0].discovery_ready_same_night_multi_station = true;
  evaluate(rows);
  EXPECT_FALSE(rows[0].loser_distance_seconds);
  EXPECT_FALSE(rows[0].discovery_ready_at);
  EXPECT_EQ(rows[0].discovery_ready_nights, "");
  EXPECT_FALSE(rows[0].discovery_ready_same_night_multi_station);
}

TEST(DiscoveryEvaluate, ReportsProgressEveryTwentyFiveObjects) {
  std::vector<Obs> observations;
  for (int i = 0; i < 60; ++i) {
    // A different name for each row makes 60 separate objects, and progress is counted per object,
    // not per row.
    observations.push_back({.observed = "2023-02-27 22:00:00", .object = fmt::format("K23A{:03d}", i)});
  }
  auto rows = make_rows(observations);
  // This row adds to the row total but belongs to no compared object, hence 61 rows and 60
  // objects.
  rows.push_back(testing_rows::make_row({.source = "not_found"}));
  std::vector<std::string> seen;
  int sleeps = 0;
  // Replaces the real sleep for this scope, so a pause after an event would be counted instead of
  // slowing the test.
  ScopedSleepOverride no_sleep([&](std::chrono::milliseconds) { ++sleeps; });
  DiscoverySettings settings = settings_with();
  settings.progress_callback = [&](const ProgressEvent& event) {
    const std::string name = progress_event_name(event);
    if (name == "analysis_start") {
      seen.push_back(fmt::format("start rows={} objects={}", *progress_int(event, "rows"),
                                 *progress_int(event, "objects")));
    } else {
      seen.push_back(fmt::format("{} {}/{} rows={}", name, *progress_int(event, "object_index"),
                                 *progress_int(event, "object_count"), *progress_int(event, "rows")));
    }
    // Thrown after the event is stored, on each call, so the expected list is complete only if
    // every exception is swallowed and the run goes on.
    throw std::runtime_error("a receiver that fails must not stop the analysis");
  };
  evaluate(rows, settings);
  // Progress is reported for the first object, for multiples of 25 and for the last one: 1, 25, 50
  // and 60.
  EXPECT_THAT(seen, ElementsAre("start rows=61 objects=60", "analysis_progress 1/60 rows=61",
                                "analysis_progress 25/60 rows=61", "analysis_progress 50/60 rows=61",
                                "analysis_progress 60/60 rows=61"));
  // Events are not followed by pauses: the receiver's thread draws them on its own.
  EXPECT_EQ(sleeps, 0);
  // The last object was still judged after the failing calls. With no submission time given, its
  // reason shows the observation time.
  EXPECT_EQ(rows[59].reason,
            "MPC criterion: Opposition #1 has only 1 night observed, station-local (2023-02-27 22:00:00) by F51");
}

// An empty list still announces its start, with zero objects, and returns no summaries. This entry
// point takes the limit, the same-night flag and the callback as plain arguments instead of a
// settings object.
TEST(DiscoveryEvaluate, SpecSignatureUsesDefaults) {
  std::vector<WamoMatchRow> rows;
  bool started = false;
  EXPECT_TRUE(_evaluate_discovery(rows, DEFAULT_MAX_SUBMISSION_DELAY_YEARS, false, [&](const ProgressEvent& event) {
                // Assigned on each event, so a further event of another kind would turn it back to
                // false; the start must be the last one sent.
                started = progress_event_name(event) == "analysis_start" && progress_int(event, "objects") == 0;
              }).empty());
  EXPECT_TRUE(started);
}

}  // namespace
}  // namespace vemora
