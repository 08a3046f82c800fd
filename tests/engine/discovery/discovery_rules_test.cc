// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include "engine/discovery/discovery.h"
#include "engine/formats/obs80.h"
#include "tests/engine/discovery/discovery_test_rows.h"

namespace vemora {
namespace {

using testing_rows::utc;

// Pins the small rules that discovery evaluation is built from: which key groups the rows of one
// object, what counts as a comet, which time a row competes with, and how reasons and timestamps
// are worded. Group keys run as a table of cases, each copied into a WamoMatchRow, and
// _find_discovery_groups is then checked on several rows at once. The tests of derived values fill
// one row step by step, so an expectation depends on the assignments above it.
struct GroupKeyCase {
  const char* name;
  std::string identified_as;
  std::string iau_desig;
  std::string wamo_code;
  std::string status_decoded;
  std::string input_line;
  std::string expected;
};

class DiscoveryGroupKey : public ::testing::TestWithParam<GroupKeyCase> {};

// The key is tried in a fixed order: an object number from the WAMO fields, the designation in the
// input line, the unnumbered WAMO name or code, and last the raw line. A case reaches a later
// source by leaving the earlier ones blank or unusable.
TEST_P(DiscoveryGroupKey, FollowsNumberThenInputDesignation) {
  const GroupKeyCase& c = GetParam();
  WamoMatchRow row;
  row.source = "found";
  row.identified_as = c.identified_as;
  row.iau_desig = c.iau_desig;
  row.wamo_code = c.wamo_code;
  row.status_decoded = c.status_decoded;
  row.input_line = c.input_line;
  EXPECT_EQ(_discovery_group_key(row), c.expected);
}

const char* const OBS_LINE = "     K23A00B  C2023 02 27.91667 10 00 00.00 +10 00 00.0          20.1 V      F51\r\n";
// With the designation blank, the first text on the line is C2023, a letter plus a year, which
// must not be taken for an object.
const char* const BLANK_DESIGNATION = "             C2023 02 27.91667 10 00 00.00 +10 00 00.0          20.1 V      F51";

// Brackets, outer blanks and leading zeros are stripped from a number, so "(433)", "  433 " and
// "000433" give "433", while "000" keeps one zero. In the last case the line holds just a
// date-like token and no WAMO field is set, so the line comes back unchanged, leading blanks
// included.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiscoveryGroupKey,
    ::testing::Values(
        GroupKeyCase{"ParenthesisedNumber", "(433)", "", "", "", OBS_LINE, "433"},
        GroupKeyCase{"PaddedNumber", "000433", "", "", "", "00433         C2023 02 27.9", "433"},
        GroupKeyCase{"NumberFromIauWhenNoIdentification", "", "  433 ", "", "", OBS_LINE, "433"},
        GroupKeyCase{"AllZeros", "000", "", "", "", OBS_LINE, "0"},
        GroupKeyCase{"UnnumberedUsesInputDesignation", "2023 AB1", "", "", "", OBS_LINE, "K23A00B"},
        GroupKeyCase{"DiscoveryAsteriskDropped", "2023 AB1", "", "", "", "     K23A00B*  C2023 02 27.9", "K23A00B"},
        GroupKeyCase{"BlankDesignationFallsBackToWamoKey", "2023 XY5", "", "", "", BLANK_DESIGNATION, "2023 XY5"},
        GroupKeyCase{"LowerCaseNoteYearIsDateLike", "2023 XY5", "", "", "", "   s2019 12 25.1", "2023 XY5"},
        GroupKeyCase{"CodeFromStatusText", "", "", "", "found (A1B2C3D4E5)", BLANK_DESIGNATION, "A1B2C3D4E5"},
        GroupKeyCase{"NothingButTheLine", "", "", "", "", "  C2023", "  C2023"}),
    [](const ::testing::TestParamInfo<GroupKeyCase>& info) { return info.param.name; });

TEST(DiscoveryGroups, JoinsNumberedRowsAndKeepsRunOrder) {
  std::vector<WamoMatchRow> rows(5);
  rows[0].source = "found";
  rows[0].identified_as = "(433)";
  rows[0].input_line = "     K98A00A  C1998";
  // Carries the same number as row 0, so its source alone keeps it out of group 433.
  rows[1].source = "not_found";
  rows[1].identified_as = "433";
  rows[2].source = "found";
  rows[2].identified_as = "2023 AB1";
  rows[2].input_line = "     K23A00B  C2023";
  rows[3].source = "found";
  rows[3].identified_as = "000433";
  rows[3].input_line = "00433         C2023";
  rows[4].source = "found";
  rows[4].identified_as = "2023 AB9";  // WAMO differs, the input designation joins it
  rows[4].input_line = "     K23A00B  C2023";
  const std::vector<DiscoveryGroup> groups = _find_discovery_groups(rows);
  ASSERT_EQ(groups.size(), 2u);
  // Groups follow the first appearance of their key, and their members are indices into the full
  // input, so the skipped row 1 leaves a gap: 0, 3.
  EXPECT_EQ(groups[0].key, "433");
  EXPECT_EQ(groups[0].rows, (std::vector<std::size_t>{0, 3}));
  EXPECT_EQ(groups[1].key, "K23A00B");
  EXPECT_EQ(groups[1].rows, (std::vector<std::size_t>{2, 4}));
}

TEST(DiscoveryInputKey, RejectsEmptyAndDateLikeCandidates) {
  EXPECT_EQ(_input_object_key(""), "");
  EXPECT_EQ(_input_object_key("***  C2023"), "");
  // A1998 reads as a note letter plus year and is refused, but B1998 passes: not each letter
  // before four digits makes a date.
  EXPECT_EQ(_input_object_key("A1998"), "");
  EXPECT_EQ(_input_object_key("B1998"), "B1998");
  EXPECT_EQ(_input_object_key("12345"), "12345");
  EXPECT_EQ(_input_object_key("\tK23A00B**\n"), "K23A00B");
}

// Case and the blank before the half-month letter do not matter, but the match must stand alone: a
// letter or digit touching either end, as in "1P/1982 U1" or "CK23A0101", rules it out. The slash
// form needs a four-digit year and a single letter followed by digits.
TEST(DiscoveryComet, RecognisesPackedAndUnpackedDesignations) {
  const std::pair<const char*, bool> cases[] = {
      {"C/2023 A1", true},          {"c/2023a1", true},         {"identified as (P/2019 L2)", true}, {"P/2019 LD2", false},
      {"D/1993 F2", true},          {"A/2017 U1", true},        {"CK23A010", true},
      {"    CK23A010  C2023 03", true}, {"C/2023  A12;", true},
      {"C/2023 A1b", false},        {"1P/1982 U1", false},      {"XCK23A010", false},
      {"CK23A0101", false},         {"K23A00B", false},         {"2023 AB1", false},
      {"C/202 A1", false},          {"C/2023 1", false},        {"", false},
      {"E/2023 A1", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(_is_comet_designation(text), expected) << text;
  WamoMatchRow row;
  EXPECT_FALSE(_row_looks_like_comet(row));
  // The raw status text alone is enough to mark a row as a comet; identified_as is still empty
  // here.
  row.raw_status_decoded = "found; identified as C/2023 A1";
  EXPECT_TRUE(_row_looks_like_comet(row));
}

TEST(DiscoveryComet, FindsDesignationsAtEveryOffsetOfLongTexts) {
  // Long texts are scanned in blocks; every offset and length checks the seams.
  const std::string filler = "found | identified as K23A00B 2023 03 01.00 | cd12 p/12 ";
  for (const std::string designation : {"C/2023 A1", "CK23A010", "p/1999 x12"}) {
    for (std::size_t offset = 0; offset <= 40; ++offset) {
      for (std::size_t tail = 0; tail <= 20; tail += 5) {
        // The added blank keeps the cut filler from touching the designation, which would
        // otherwise be refused like "XCK23A010".
        const std::string text = filler.substr(0, offset) + (offset > 0 ? " " : "") + designation + " " +
                                 std::string(tail, 'x');
        EXPECT_TRUE(_is_comet_designation(text)) << text;
        std::string broken = text;
        // Changing the last digit to a letter spoils each form, for example "C/2023 Az" or "p/1999
        // x1z", so the same offsets also prove that near misses are refused.
        broken[broken.find(designation) + designation.size() - 1] = 'z';
        EXPECT_FALSE(_is_comet_designation(broken)) << broken;
      }
    }
  }
  // The prefixes above stop at 40 characters, before "cd12" and "p/12", so those near misses are
  // scanned only here.
  EXPECT_FALSE(_is_comet_designation(filler + filler + filler));
}

TEST(DiscoveryDerived, CandidateAndTieTimes) {
  WamoMatchRow row;
  row.source = "found";
  EXPECT_FALSE(_candidate_time(row));
  // A row without an observation time gets the latest possible time, so it loses a tie against a
  // dated row.
  EXPECT_EQ(_observation_tie_time(row), LATEST_TIME_SENTINEL);
  row.observation_datetime = utc("2023-02-27 22:00:00");
  EXPECT_EQ(_candidate_time(row), utc("2023-02-27 22:00:00"));
  row.submitted_at = utc("2023-03-01 10:00:00");
  EXPECT_EQ(_candidate_time(row), utc("2023-03-01 10:00:00"));
  EXPECT_EQ(_observation_tie_time(row), utc("2023-02-27 22:00:00"));
  // The submission time counts only for found rows; otherwise the observation time is used even
  // though submitted_at is set.
  row.source = "not_found";
  EXPECT_EQ(_candidate_time(row), utc("2023-02-27 22:00:00"));
}

TEST(DiscoveryDerived, SubmissionDelayAndLateness) {
  WamoMatchRow row;
  row.source = "found";
  row.observation_datetime = utc("2010-01-01 00:00:00");
  EXPECT_FALSE(_submission_delay_years(row));
  row.submitted_at = utc("2009-01-01 00:00:00");
  // Submission a year before the observation gives a delay of 0, not a negative one.
  EXPECT_EQ(_submission_delay_years(row), 0.0);
  // 10.5 years of 365.2425 days.
  row.submitted_at = *row.observation_datetime + std::chrono::seconds(331347996);
  // A year is 365.2425 * 86400 = 31556952 seconds, and 331347996 / 31556952 is 10.5.
  EXPECT_DOUBLE_EQ(*_submission_delay_years(row), 10.5);
  // A limit of zero or less switches the check off. Otherwise the delay must exceed the limit, so
  // 10.5 years against 10.5 is still in time.
  EXPECT_FALSE(_is_too_late(row, 0.0));
  EXPECT_FALSE(_is_too_late(row, -3.0));
  EXPECT_TRUE(_is_too_late(row, 10.0));
  EXPECT_FALSE(_is_too_late(row, 10.5));
  EXPECT_EQ(_late_submission_reason(10.5, 10.0),
            "MPC criterion: submitted too late (10.5 years after observation; object 433 rule, limit 10 years)");
  EXPECT_EQ(_late_submission_reason(3.04, 2.5),
            "MPC criterion: submitted too late (3.0 years after observation; object 433 rule, limit 2.5 years)");
}

TEST(DiscoveryDerived, ObservableFromThirtyDegrees) {
  WamoMatchRow row;
  // A row without an elongation counts as observable, and the 30 degree limit itself is included.
  EXPECT_TRUE(_is_observable(row));
  row.observed_elongation_deg = 30.0;
  EXPECT_TRUE(_is_observable(row));
  row.observed_elongation_deg = 29.9;
  EXPECT_FALSE(_is_observable(row));
}

TEST(DiscoveryReason, BuildsEveryStatus) {
  const auto t = utc("2023-03-01 10:00:00.750000");
  // A missing time is tested first and overrides status, opposition and elongation.
  EXPECT_EQ(_build_discovery_reason(std::nullopt, "F51", "winner", 1, true, 12.0),
            "MPC criterion: no valid timetag found");
  // The stamp drops the .750000 instead of rounding up to the next second.
  EXPECT_EQ(_build_discovery_reason(t, "F51", "winner", 1, true, 120.0),
            "MPC criterion: winner as earliest timetag for Opposition #1 (2023-03-01 10:00:00) by F51");
  EXPECT_EQ(_build_discovery_reason(t, "", "losing candidate", std::nullopt, true, std::nullopt),
            "MPC criterion: losing candidate as earliest timetag for opposition unknown (2023-03-01 10:00:00) by "
            "unknown station");
  // 29.95 is stored slightly below its decimal value, so one decimal gives 29.9 and the text never
  // claims that 30.0 is below 30.
  EXPECT_EQ(_build_discovery_reason(t, "G96", "losing candidate", 2, false, 29.95),
            "MPC criterion: losing candidate rejected for Opposition #2 (2023-03-01 10:00:00) due to low elongation "
            "(29.9° < 30°) by G96");
  EXPECT_EQ(_build_discovery_reason(t, "G96", "losing candidate", 2, false, std::nullopt),
            "MPC criterion: losing candidate rejected for Opposition #2 (2023-03-01 10:00:00) due to low elongation "
            "(n/a° < 30°) by G96");
  // Too few nights takes precedence over low elongation: the row is at 10 degrees, yet the text
  // speaks of nights.
  EXPECT_EQ(_build_discovery_reason(t, "703", "insufficient_nights", 3, false, 10.0),
            "MPC criterion: Opposition #3 has only 1 night observed, station-local (2023-03-01 10:00:00) by 703");
}

TEST(DiscoveryReason, StampReadsAsTheSharedTimeFormat) {
  // The samples cover dates before 1970, a year that needs a leading zero, and fractions just
  // below the next second.
  for (const char* text : {"2023-03-01 10:00:00", "2023-03-01 10:00:59.999999", "1800-01-02 00:00:00",
                           "0999-12-31 23:59:59", "2099-02-28 05:06:07.5", "9999-12-31 23:59:59.999999"}) {
    const UtcTime t = utc(text);
    EXPECT_EQ(_build_discovery_reason(t, "X", "s", 1, true, std::nullopt),
              "MPC criterion: s as earliest timetag for Opposition #1 (" + _format_time_iso(t) + ") by X")
        << text;
  }
}

TEST(DiscoveryIsoTime, WritesMicrosecondsOnlyWhenPresent) {
  EXPECT_EQ(format_iso_time(utc("2019-12-26 03:04:05")), "2019-12-26T03:04:05+00:00");
  // A fraction is written with all six digits, so 120 microseconds become .000120.
  EXPECT_EQ(format_iso_time(utc("2019-12-26 03:04:05.000120")), "2019-12-26T03:04:05.000120+00:00");
  EXPECT_EQ(format_iso_time(LATEST_TIME_SENTINEL), "9999-12-31T23:59:59.999999+00:00");
  EXPECT_EQ(format_iso_time(utc("0999-01-02 00:00:00")), "0999-01-02T00:00:00+00:00");
}

}  // namespace
}  // namespace vemora
