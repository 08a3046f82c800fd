// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/opposition_summary.h"

#include <gtest/gtest.h>

#include "tests/timeline/timeline_rows.h"

namespace vemora::timeline {
namespace {

using testing::make_row;
using testing::RowSpec;

// Checks how match rows are condensed into one entry per opposition: its nights, the time the
// second night became available, and the candidate station. Table cases turn their specs into rows
// with make_row, build the summary and compare the complete English text. The single tests after
// them look at the summary itself, where it holds more than the text shows: fractions of a second
// and row positions. The last one covers the station taken from the input line and the German
// wording.
struct SummaryCase {
  // Becomes the suffix of the generated test name, so it must be unique within the table and hold
  // nothing but letters, digits and underscores.
  std::string name;
  std::vector<RowSpec> rows;
  // The complete expected output, heading included; empty when not even the heading is to appear.
  std::vector<std::string> lines;
};

class OppositionSummaryLines : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(OppositionSummaryLines, MatchTheAudit) {
  std::vector<WamoMatchRow> rows;
  for (const auto& spec : GetParam().rows) rows.push_back(make_row(spec));
  // Comparing whole vectors also catches a missing heading, an extra group or a wrong order of
  // groups.
  EXPECT_EQ(opposition_summary_lines(build_opposition_summary(rows), SummaryLanguage::english), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OppositionSummaryLines,
    ::testing::Values(
        // The night whose representative came first leads, whatever its date.
        SummaryCase{"ReadyIsTheLaterOfTheTwoEarliestNights",
                    {{.station = "G96", .observed = "2026-01-01 03:00:00", .submitted = "2026-01-06 08:00:00",
                      .opposition = 1, .night = "2026-01-01"},
                     {.station = "F51", .observed = "2026-01-01 04:00:00", .submitted = "2026-01-05 10:00:00",
                      .opposition = 1, .night = "2026-01-01"},
                     {.station = "703", .observed = "2026-01-03 04:00:00", .submitted = "2026-01-04 09:00:00",
                      .opposition = 1, .night = "2026-01-03"}},
                    {"Opposition summary:",
                     "Opp 1 | nights: 2026-01-03, 2026-01-01 | 2N-ready: 2026-01-05 10:00:00+00:00 | candidate: 703"}},
        SummaryCase{"OneNightHasNoReadyTime",
                    {{.station = "F51", .observed = "2026-01-01 03:00:00", .submitted = "2026-01-02 08:00:00",
                      .opposition = 4, .night = "2026-01-01"},
                     {.station = "F51", .observed = "2026-01-01 05:00:00", .submitted = "2026-01-02 09:00:00",
                      .opposition = 4, .night = "2026-01-01"}},
                    {"Opposition summary:", "Opp 4 | nights: 2026-01-01 | 2N-ready: - | candidate: -"}},
        // Without submission the observation counts; without night the UTC
        // date of the observation; rows WAMO did not match do not count.
        SummaryCase{"ObservationTimeAndDateStandIn",
                    {{.station = "T05", .observed = "2025-03-10 12:00:00", .opposition = 2},
                     {.station = "T08", .observed = "2025-03-11 12:30:00", .submitted = "2025-03-11 13:00:00",
                      .opposition = 2, .night = "2025-03-11"},
                     {.station = "X01", .observed = "2025-03-01 12:00:00", .opposition = 2, .night = "2025-03-01",
                      .source = "not_found"}},
                    {"Opposition summary:",
                     "Opp 2 | nights: 2025-03-10, 2025-03-11 | 2N-ready: 2025-03-11 13:00:00+00:00 | candidate: T05"}},
        // Numbers in numeric order; rows without number last.
        SummaryCase{"GroupOrder",
                    {{.station = "A", .observed = "2030-01-01 00:00:00", .night = "2030-01-01"},
                     {.station = "B", .observed = "2029-01-01 00:00:00", .opposition = 10, .night = "2029-01-01"},
                     {.station = "C", .observed = "2028-01-01 00:00:00", .opposition = 2, .night = "2028-01-01"}},
                    {"Opposition summary:", "Opp 2 | nights: 2028-01-01 | 2N-ready: - | candidate: -",
                     "Opp 10 | nights: 2029-01-01 | 2N-ready: - | candidate: -",
                     "Opp - | nights: 2030-01-01 | 2N-ready: - | candidate: -"}},
        // Short of two timed nights, every night of the group is listed,
        // that of a row without any time too.
        SummaryCase{"UntimedNightsAreListedWithoutReadyTime",
                    {{.station = "F51", .observed = "2026-01-03 03:00:00", .opposition = 5, .night = "2026-01-03"},
                     {.station = "G96", .opposition = 5, .night = "2026-01-01"}},
                    {"Opposition summary:", "Opp 5 | nights: 2026-01-01, 2026-01-03 | 2N-ready: - | candidate: -"}},
        SummaryCase{"RowsWithoutTimeShowNoNight",
                    {{.station = "A", .opposition = 1}},
                    {"Opposition summary:", "Opp 1 | nights: - | 2N-ready: - | candidate: -"}},
        SummaryCase{"NothingFoundNoSummary", {{.station = "A", .observed = "2030-01-01 00:00:00",
                                               .source = "not_found"}}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(OppositionSummary, ReadyTimeKeepsItsMicrosecondsForDrawing) {
  std::vector<WamoMatchRow> rows = {
      make_row({.station = "F51", .observed = "2026-01-01 03:00:00", .submitted = "2026-01-02 08:00:00",
                .opposition = 1, .night = "2026-01-01"}),
      make_row({.station = "G96", .observed = "2026-01-02 03:00:00", .submitted = "2026-01-03 08:00:00",
                .opposition = 1, .night = "2026-01-02"})};
  // make_row reads whole seconds, so the quarter second has to be added afterwards. The optional
  // may be dereferenced because the spec above sets a submission time.
  rows[1].submitted_at = *rows[1].submitted_at + std::chrono::microseconds(250000);
  const auto summary = build_opposition_summary(rows);
  // Fatal, because the checks below index the first group.
  ASSERT_EQ(summary.size(), 1u);
  // The second night completes the pair, so its submission is the ready time, fraction included;
  // the text below shows whole seconds.
  EXPECT_EQ(summary[0].ready_at, rows[1].submitted_at);
  EXPECT_EQ(summary[0].ready_text(), "2026-01-03 08:00:00+00:00");
  // A representative is the position of a row in the input, not a position within its night: the
  // second night is represented by row 1.
  EXPECT_EQ(summary[0].nights[1].representative, 1u);
}

TEST(OppositionSummary, SubsetIndicesArePositionsInTheRun) {
  std::vector<WamoMatchRow> rows = {
      make_row({.station = "F51", .observed = "2026-01-01 03:00:00", .submitted = "2026-01-02 08:00:00",
                .opposition = 1, .night = "2026-01-01"}),
      make_row({.station = "G96", .observed = "2026-01-02 03:00:00", .submitted = "2026-01-03 08:00:00",
                .opposition = 1, .night = "2026-01-02"}),
      make_row({.station = "703", .observed = "2026-01-02 04:00:00", .submitted = "2026-01-02 09:00:00",
                .opposition = 1, .night = "2026-01-02"})};
  // Leaves out row 2, which would change the result: 703 submitted on 01-02 09:00, ahead of G96 in
  // the same night, and would bring the ready time forward to that moment. Without it G96
  // represents the night with 01-03 08:00.
  const std::vector<std::size_t> subset = {0, 1};
  const auto summary = build_opposition_summary(rows, subset);
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary[0].rows, subset);
  EXPECT_EQ(summary[0].ready_text(), "2026-01-03 08:00:00+00:00");
}

TEST(OppositionSummary, StationAsTheTableShowsItAndGermanLine) {
  // The station field is deliberately different from the one in the input line, so the result
  // shows which of the two was used. Rows straight from make_row have an input line of 19
  // characters, too short to reach the station columns.
  WamoMatchRow early = make_row({.station = "XXX", .observed = "2026-01-01 03:00:00",
                                 .submitted = "2026-01-01 08:00:00", .opposition = 3, .night = "2026-01-01"});
  // A full obs80 line: the table takes the station from columns 78 to 80.
  early.input_line = std::string(77, ' ') + "W84";
  // The vector takes a copy of the row, so its input line has to be replaced before this point.
  const std::vector<WamoMatchRow> rows = {
      early, make_row({.station = "G96", .observed = "2026-01-02 03:00:00", .submitted = "2026-01-02 08:00:00",
                       .opposition = 3, .night = "2026-01-02"})};
  // The literal is split after the two bytes of the umlaut because a hex escape takes in as many
  // hex digits as follow, and the c of the next letters is one.
  EXPECT_EQ(opposition_summary_lines(build_opposition_summary(rows), SummaryLanguage::german),
            (std::vector<std::string>{"Oppositions-Zusammenfassung:",
                                      "Opp 3 | N\xc3\xa4" "chte: 2026-01-01, 2026-01-02 | 2N-fertig: 2026-01-02 "
                                      "08:00:00+00:00 | Kandidat: W84"}));
}

}  // namespace
}  // namespace vemora::timeline
