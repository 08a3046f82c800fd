// SPDX-License-Identifier: BSD-3-Clause
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/discovery/discovery.h"
#include "tests/engine/discovery/discovery_test_rows.h"

namespace vemora {
namespace {

using testing_rows::make_row;
using testing_rows::make_rows;
using testing_rows::Obs;
using testing_rows::settings_with;
using testing_rows::utc;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;

// Drives evaluate_discovery and _enforce_single_discovery_winner over small sets of rows and
// checks the markers, reasons, distances and summary lines they leave behind. An opposition can
// win once two different nights have been submitted; the one ready first wins, and its earliest
// candidate becomes the discovery. Both functions write their results into the rows, so a test
// evaluates first and then reads the same vector. The cleanup tests plant conflicting markers or
// texts by hand before calling the second function.
constexpr double FIRST = 2460000.0;
constexpr double SECOND = 2460400.0;
// Opposition numbers come from the values present in the rows, not from these names: rows with
// FIRST and THIRD alone are numbered #1 and #2.
constexpr double THIRD = 2460800.0;

// Returns the summary lines, while the verdicts are written into rows. The default settings use an
// empty longitude table.
std::vector<std::string> evaluate(std::vector<WamoMatchRow>& rows, DiscoverySettings settings = settings_with()) {
  return evaluate_discovery(rows, settings);
}

// Takes the earlier time first to give a positive result, and drops fractions of a second.
long long seconds_between(std::string_view a, std::string_view b) {
  return std::chrono::duration_cast<std::chrono::seconds>(utc(b) - utc(a)).count();
}

// Opposition #1 was observed in 2019 but its second night was submitted on 2024-01-02. Opposition
// #2 had both nights submitted by 2020-03-02, so it wins: readiness depends on submission, not on
// the age of the observations.
TEST(DiscoveryWinner, OppositionReadyFirstWinsOverOlderObservations) {
  auto rows = make_rows({
      {.station = "F51", .observed = "2019-01-10 22:00:00", .submitted = "2024-01-01 00:00:00", .opposition_jd = FIRST},
      {.station = "G96", .observed = "2019-01-11 22:00:00", .submitted = "2024-01-02 00:00:00", .opposition_jd = FIRST},
      {.station = "703", .observed = "2020-02-10 08:00:00", .submitted = "2020-03-01 00:00:00", .opposition_jd = SECOND},
      {.station = "703", .observed = "2020-02-11 08:00:00", .submitted = "2020-03-02 00:00:00", .opposition_jd = SECOND},
  });
  // The winning opposition is listed before the losing one, whatever their numbers.
  EXPECT_THAT(evaluate(rows),
              ElementsAre("K23A00B / Opposition #2: winner 703 at 2020-03-01 00:00:00+00:00; two-night-ready "
                          "2020-03-02 00:00:00+00:00 (elongation 120.0°)",
                          "K23A00B / Opposition #1: Verlierer wegen früherer 2-Nächte-fertig-Zeit"));
  EXPECT_TRUE(rows[2].is_discovery);
  EXPECT_EQ(rows[0].reason,
            "MPC criterion: losing candidate as earliest timetag for Opposition #1 (2024-01-01 00:00:00) by F51");
  EXPECT_EQ(rows[1].reason,
            "MPC criterion: losing candidate as earliest timetag for Opposition #1 (2024-01-02 00:00:00) by G96");
  // Opposition #1 did reach two nights, but the ready time is kept on the rows of the winning
  // opposition alone, including its non-winning row 3.
  EXPECT_FALSE(rows[0].discovery_ready_at);
  EXPECT_FALSE(rows[1].discovery_ready_at);
  EXPECT_EQ(rows[2].discovery_ready_at, utc("2020-03-02 00:00:00"));
  EXPECT_EQ(rows[3].discovery_ready_at, utc("2020-03-02 00:00:00"));
  EXPECT_EQ(rows[0].loser_distance_seconds, seconds_between("2020-03-01 00:00:00", "2024-01-01 00:00:00"));
  // The winner has no winner to be measured against, so it gets the gap to its nearest rival: row
  // 3 was submitted one day later.
  EXPECT_EQ(rows[2].loser_distance_seconds, 86400);
}

TEST(DiscoveryWinner, LaterOppositionsNameTheirDistanceInOppositions) {
  auto rows = make_rows({
      {.station = "F51", .observed = "2023-01-10 22:00:00", .submitted = "2023-01-11 10:00:00", .opposition_jd = FIRST},
      {.station = "G96", .observed = "2023-01-11 22:00:00", .submitted = "2023-01-12 10:00:00", .opposition_jd = FIRST},
      {.station = "F51", .observed = "2024-02-10 22:00:00", .submitted = "2024-02-11 10:00:00", .opposition_jd = SECOND},
      {.station = "703", .observed = "2025-01-04 08:00:00", .submitted = "2025-01-05 03:10:00", .opposition_jd = THIRD},
      {.station = "703", .observed = "2025-01-05 08:00:00", .submitted = "2025-01-06 03:10:00", .opposition_jd = THIRD},
  });
  // The opposition with too few nights comes first in the summary, then the winner, then the
  // loser.
  EXPECT_THAT(evaluate(rows),
              ElementsAre("K23A00B / Opposition #2: only 1 station-local night observed, no winner yet",
                          "K23A00B / Opposition #1: winner F51 at 2023-01-11 10:00:00+00:00; two-night-ready "
                          "2023-01-12 10:00:00+00:00 (elongation 120.0°)",
                          "K23A00B / Opposition #3: Verlierer wegen früherer 2-Nächte-fertig-Zeit"));
  // The distance is the difference of opposition numbers, 3 - 1 = 2. Opposition #2 counts in it
  // although its single night cannot win.
  EXPECT_EQ(rows[3].reason,
            "MPC criterion: losing candidate (the 2. opposition after discovery opposition) as earliest timetag for "
            "Opposition #3 (2025-01-05 03:10:00) by 703");
  EXPECT_EQ(rows[2].reason,
            "MPC criterion: Opposition #2 has only 1 night observed, station-local (2024-02-11 10:00:00) by F51");
  EXPECT_FALSE(rows[3].is_discovery);
}

// Each case sets the F51 row of both oppositions; expected_winner is an index into the four rows,
// so 0 means opposition #1 and 2 means opposition #2.
struct ReadyTieCase {
  const char* name;
  const char* first_observed;
  const char* first_submitted;
  const char* second_observed;
  const char* second_submitted;
  std::size_t expected_winner;
};

class DiscoveryReadyTie : public ::testing::TestWithParam<ReadyTieCase> {};

TEST_P(DiscoveryReadyTie, EarlierWinnerThenEarlierObservation) {
  const ReadyTieCase& c = GetParam();
  // The second night of both oppositions is submitted at this moment, so they become ready
  // together and the later tie rules must decide.
  const char* ready = "2023-02-01 00:00:00";
  auto rows = make_rows({
      {.station = "F51", .observed = c.first_observed, .submitted = c.first_submitted, .opposition_jd = FIRST},
      {.station = "G96", .observed = "2023-01-20 22:00:00", .submitted = ready, .opposition_jd = FIRST},
      {.station = "F51", .observed = c.second_observed, .submitted = c.second_submitted, .opposition_jd = SECOND},
      {.station = "G96", .observed = "2023-01-21 22:00:00", .submitted = ready, .opposition_jd = SECOND},
  });
  evaluate(rows);
  // Checks each row, so a second winner marker fails as well as a wrong one.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].is_discovery, i == c.expected_winner) << i;
}

// The first case is decided by submission, January 3 against January 5. The second has equal
// submissions and is decided by observation, January 1 against January 2. The third is equal in
// both, and the lower opposition number wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiscoveryReadyTie,
    ::testing::Values(
        ReadyTieCase{"SecondSubmittedEarlier", "2023-01-01 22:00:00", "2023-01-05 00:00:00", "2023-01-01 22:00:00",
                     "2023-01-03 00:00:00", 2},
        ReadyTieCase{"SameSubmissionSecondObservedEarlier", "2023-01-02 22:00:00", "2023-01-03 00:00:00",
                     "2023-01-01 22:00:00", "2023-01-03 00:00:00", 2},
        ReadyTieCase{"CompleteTieKeepsLowerNumber", "2023-01-01 22:00:00", "2023-01-03 00:00:00",
                     "2023-01-01 22:00:00", "2023-01-03 00:00:00", 0}),
    [](const ::testing::TestParamInfo<ReadyTieCase>& info) { return info.param.name; });

// A row gets a distance as soon as it has a time, even when it is out of the contest: row 2 has a
// wrong code, row 3 stands alone in its opposition and row 5 is too late. Row 4 has no time and
// stays without one.
TEST(DiscoveryWinner, LoserDistancesCountEveryTimedRow) {
  auto rows = make_rows({
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
      {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-01 10:00:59.900000"},
      {.station = "703", .observed = "2023-02-28 23:00:00", .submitted = "2023-03-01 09:59:50", .valid_code = false},
      {.station = "I41", .observed = "2024-03-01 22:00:00", .submitted = "2024-03-01 10:00:00", .opposition_jd = SECOND},
      {.station = "I41"},
      {.station = "J95", .observed = "2010-01-01 00:00:00", .submitted = "2023-03-01 11:00:00"},
  });
  DiscoverySettings settings = settings_with();
  settings.max_submission_delay_years = 10.0;
  evaluate(rows, settings);
  ASSERT_TRUE(rows[0].is_discovery);
  // The nearest row is number 2, submitted ten seconds earlier. Its wrong code keeps it from
  // winning but not from being measured, and the distance carries no sign.
  EXPECT_EQ(rows[0].loser_distance_seconds, 10);
  // The gap is 59.9 seconds and is cut, not rounded.
  EXPECT_EQ(rows[1].loser_distance_seconds, 59);
  EXPECT_EQ(rows[2].loser_distance_seconds, 10);
  EXPECT_EQ(rows[3].loser_distance_seconds, seconds_between("2023-03-01 10:00:00", "2024-03-01 10:00:00"));
  EXPECT_FALSE(rows[4].loser_distance_seconds);
  EXPECT_EQ(rows[5].loser_distance_seconds, 3600);
  EXPECT_EQ(rows[2].reason, "MPC criterion: ignored due to WAMO's wrong code");
  EXPECT_EQ(rows[4].reason, "MPC criterion: no valid timetag found");
  EXPECT_EQ(rows[5].reason,
            "MPC criterion: submitted too late (13.2 years after observation; object 433 rule, limit 10 years)");

  // Adds a row with the winner's exact submission time, observed ten seconds later. The rows still
  // carry results from the first run, so the winner's distance must be computed anew and drops
  // from 10 to 0.
  rows.push_back(make_row({.station = "F51", .observed = "2023-02-27 22:00:10", .submitted = "2023-03-01 10:00:00"}));
  evaluate(rows, settings);
  EXPECT_EQ(rows[0].loser_distance_seconds, 0);
  EXPECT_EQ(rows[6].loser_distance_seconds, 0);
}

// C57 has the earliest submission but no observation time. It can win, yet it adds no night, so
// the opposition becomes ready through F51 and G96, and both of those submissions come after the
// winning one.
TEST(DiscoveryWinner, SatelliteRowWithoutObservationTimeWinsWithoutCountingAsNight) {
  auto rows = make_rows({
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
      {.station = "C57", .submitted = "2023-02-28 08:00:00", .satellite = true},
      {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"},
  });
  evaluate(rows);
  ASSERT_TRUE(rows[1].is_discovery);
  EXPECT_EQ(rows[1].reason,
            "MPC criterion: winner as earliest timetag for Opposition #1 (2023-02-28 08:00:00) by C57; satellite "
            "winner by 12-hour satellite night rule; opposition two-night-ready 2023-03-02T09:00:00+00:00 via G96; "
            "decisive nights: 2023-02-27 F51 2023-03-01T10:00:00+00:00; 2023-02-28 G96 2023-03-02T09:00:00+00:00");
  EXPECT_EQ(rows[1].loser_distance_seconds, seconds_between("2023-02-28 08:00:00", "2023-03-01 10:00:00"));
  // An empty night marks a row that is left out of the night count.
  EXPECT_EQ(rows[1].observation_night, "");
}

// Both rows name a comet, but the note is added to the winner's reason only; the loser's text
// still ends with its station.
TEST(DiscoveryWinner, CometWinnerCarriesTheCometNote) {
  auto rows = make_rows({
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00",
       .identified_as = "C/2023 A1"},
      {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00",
       .identified_as = "C/2023 A1"},
  });
  evaluate(rows);
  EXPECT_THAT(rows[0].reason, EndsWith("2023-03-02T09:00:00+00:00; comet note: asteroid discovery/winner rule does "
                                       "not apply to comets"));
  EXPECT_THAT(rows[1].reason, EndsWith("by G96"));
}

TEST(DiscoveryWinner, LargeObjectMarksEveryLoserAndSeesACometRowAnywhere) {
  // Enough rows for the per-row work to be shared with a second thread: one
  // object, two oppositions of 10,000 rows each, one row a minute.
  constexpr std::size_t HALF = 10000;
  // The comet row is absent, near the start, or third from the end and so in the other opposition
  // than the winner. An empty optional equals no index, so the comparisons with i below also hold
  // for the case without a comet.
  for (std::optional<std::size_t> comet_row : {std::optional<std::size_t>{}, std::optional<std::size_t>{5},
                                               std::optional<std::size_t>{2 * HALF - 3}}) {
    std::vector<WamoMatchRow> rows;
    for (std::size_t i = 0; i < 2 * HALF; ++i) {
      const bool first = i < HALF;
      WamoMatchRow row = make_row({.station = i % 2 == 0 ? "F51" : "G96",
                                   .observed = first ? "2023-01-10 22:00:00" : "2025-01-10 22:00:00",
                                   .opposition_jd = first ? FIRST : THIRD});
      *row.observation_datetime += std::chrono::minutes(i % HALF);
      // Submission follows observation by an hour, so the one-minute steps carry over and row 0 is
      // the strict earliest of its opposition. 10,000 minutes span almost seven days, enough for
      // two nights.
      row.submitted_at = *row.observation_datetime + std::chrono::hours(1);
      if (comet_row == i) row.status_decoded = "identified as C/2023 A1";
      rows.push_back(std::move(row));
    }
    const auto summary = evaluate(rows);
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[1], "K23A00B / Opposition #2: Verlierer wegen früherer 2-Nächte-fertig-Zeit");

    EXPECT_TRUE(rows[0].is_discovery);
    // The winner carries the note exactly when some row of the object is a comet, even one from
    // the losing opposition.
    EXPECT_EQ(rows[0].reason.find("; comet note: ") != std::string::npos, comet_row.has_value())
        << comet_row.value_or(0);
    // Starts at 1 because row 0 is the winner.
    for (std::size_t i = 1; i < rows.size(); ++i) {
      ASSERT_FALSE(rows[i].is_discovery) << i;
      const std::string expected = i < HALF ? "MPC criterion: losing candidate as earliest timetag for Opposition #1 ("
                                            : "MPC criterion: losing candidate (the 1. opposition after discovery "
                                              "opposition) as earliest timetag for Opposition #2 (";
      ASSERT_EQ(rows[i].reason.rfind(expected, 0), 0u) << i << ": " << rows[i].reason;
      // The decoded status is appended to a loser's reason, so the comet row is the one whose text
      // does not end with the station.
      ASSERT_EQ(rows[i].reason.ends_with(i % 2 == 0 ? "by F51" : "by G96"), comet_row != i) << i;
    }
  }
}

// A consistent result passes through the cleanup without warnings or changes.
TEST(DiscoveryCleanup, OneWinnerAndPlainLosersNeedNothing) {
  auto rows = make_rows({
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
      {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"},
  });
  evaluate(rows);
  const auto before = rows[1].reason;
  EXPECT_THAT(_enforce_single_discovery_winner(rows), IsEmpty());
  EXPECT_TRUE(rows[0].is_discovery);
  EXPECT_EQ(rows[1].reason, before);
}

TEST(DiscoveryCleanup, KeepsTheEarliestReadyOfSeveralWinners) {
  // The third row has neither station nor times, which the warning prints as "-" and the latest
  // possible time.
  auto rows = make_rows({
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
      {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"},
      {.station = "", .observed = "", .submitted = ""},
      {.station = "703", .observed = "2023-03-01 22:00:00", .submitted = "2023-03-02 09:00:00", .satellite = true},
  });
  // Row 1 has the earliest ready time and is kept, although row 0 was submitted a day earlier. A
  // missing ready time does not beat a real one.
  const std::optional<UtcTime> ready[] = {utc("2023-03-05 00:00:00"), utc("2023-03-03 00:00:00"), std::nullopt,
                                          utc("2023-03-04 00:00:00")};
  // The markers are set by hand to create four winners at once. The opposition number is needed
  // too, since the rewritten loser texts quote it.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].is_discovery = true;
    rows[i].opposition_no = 1;
    rows[i].discovery_ready_at = ready[i];
    rows[i].reason = "MPC criterion: winner as earliest timetag";
  }
  EXPECT_THAT(_enforce_single_discovery_winner(rows),
              ElementsAre("WARNING: multiple winner markers for K23A00B; kept G96 2023-02-28T22:00:00+00:00 after "
                          "final single-winner cleanup; candidates: F51 2023-02-27T22:00:00+00:00 / "
                          "2023-03-01T10:00:00+00:00, G96 2023-02-28T22:00:00+00:00 / 2023-03-02T09:00:00+00:00, - "
                          "9999-12-31T23:59:59.999999+00:00 / 9999-12-31T23:59:59.999999+00:00, 703 "
                          "2023-03-01T22:00:00+00:00 / 2023-03-02T09:00:00+00:00",
                          // The timeless row's own cleanup text says "single-winner", so the stale
                          // pass counts it once more.
                          "WARNING: stale winner text corrected for K23A00B: 1 row(s)"));
  EXPECT_FALSE(rows[0].is_discovery);
  EXPECT_TRUE(rows[1].is_discovery);
  EXPECT_FALSE(rows[2].is_discovery);
  EXPECT_FALSE(rows[3].is_discovery);
  EXPECT_EQ(rows[0].reason,
            "MPC criterion: losing candidate as earliest timetag for Opposition #1 (2023-03-01 10:00:00) by F51");
  // Without a time there is no stamp to quote, so this row gets the short fixed text.
  EXPECT_EQ(rows[2].reason, "MPC criterion: losing candidate after final single-winner cleanup");
  // Row 3 shares the kept row's submission time, which adds the tie-break clause, and its
  // satellite flag adds the last one.
  EXPECT_EQ(rows[3].reason,
            "MPC criterion: losing candidate as earliest timetag for Opposition #1 (2023-03-02 09:00:00) by 703; final "
            "tie-break: same submission time, earliest observation date wins; satellite observation counted with "
            "12-hour satellite night rule");
  // Distances are measured from the kept row: March 1 10:00 to March 2 09:00 is 23 hours, or 82800
  // seconds. Row 3 was submitted at the same time, so it and the kept row both get 0.
  EXPECT_EQ(rows[0].loser_distance_seconds, 82800);
  EXPECT_EQ(rows[1].loser_distance_seconds, 0);
  EXPECT_EQ(rows[2].loser_distance_seconds, std::nullopt);
  EXPECT_EQ(rows[3].loser_distance_seconds, 0);
}

TEST(DiscoveryCleanup, RewritesStaleWinnerTexts) {
  auto rows = make_rows({
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
      {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00",
       .status_decoded = "seen"},
      {.station = "703", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00", .object = "K23B00C",
       .identified_as = "2023 BC1"},
  });
  evaluate(rows);
  // The search ignores case and looks inside words: "Gewinner" contains "winner", and "WINNER"
  // counts too.
  rows[1].reason = "Früherer Gewinner laut WAMO";
  rows[2].reason = "WAMO says: WINNER";
  // Rows are handled object by object, so each object gets its own warning. The real winner's text
  // is not counted.
  EXPECT_THAT(_enforce_single_discovery_winner(rows),
              ElementsAre("WARNING: stale winner text corrected for K23A00B: 1 row(s)",
                          "WARNING: stale winner text corrected for K23B00C: 1 row(s)"));
  EXPECT_TRUE(rows[0].is_discovery);
  // Row 1 belongs to an object with a winner and gets the full loser text, with its decoded status
  // appended again.
  EXPECT_EQ(rows[1].reason,
            "MPC criterion: losing candidate as earliest timetag for Opposition #1 (2023-03-02 09:00:00) by G96; seen");
  // K23B00C has one night and no winner, and its row gets the short text.
  EXPECT_EQ(rows[2].reason, "MPC criterion: losing candidate after final stale-winner cleanup");
  EXPECT_FALSE(rows[2].is_discovery);
}

}  // namespace
}  // namespace vemora
