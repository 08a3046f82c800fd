// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/obs80.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/formats/elongation_memory.h"
#include "tests/engine/formats/obs80_test_support.h"

namespace vemora {
namespace {

using testing_support::COLLAPSED_LINE;
using testing_support::columns_line;
using testing_support::reference_line;
using testing_support::utc;

// Checks how 80-column observation lines are read, from whole records built by
// ParsedObs80::from_line down to the helpers for station, time, coordinates and note markers. Most
// cases start from reference_line() and overwrite a few columns, so a changed result can be traced
// to those columns. A line is read by fixed columns where they hold something usable and by
// blank-separated tokens otherwise, and both paths are covered. Elongations are remembered between
// lines in shared state, so tests on this fixture clear that memory first and do not depend on
// which test ran before.
class Obs80Test : public ::testing::Test {
 protected:
  void SetUp() override { _clear_recent_elongation_memory(); }
};

// Pins the full reading of one well-formed line. The day 25.12345 gives the time: 0.12345 of 86400
// seconds is 10666.08 seconds, or 02:57:46.08, hence the 80000 microseconds.
TEST_F(Obs80Test, ReferenceLineReadsCompletely) {
  const std::string line = reference_line();
  ASSERT_EQ(line.size(), 80u);
  const ParsedObs80 p = ParsedObs80::from_line(line);
  EXPECT_EQ(p.raw, line);
  // The query form equals the raw line here because columns 57 to 63 are blank and the day already
  // has its decimal point, so there is nothing to hide or join.
  EXPECT_EQ(p.query_line, line);
  EXPECT_EQ(p.tokens.size(), 13u);
  EXPECT_EQ(p.station, "F51");
  EXPECT_FALSE(p.is_satellite);
  ASSERT_TRUE(p.observation_datetime);
  EXPECT_EQ(*p.observation_datetime, utc(2019, 12, 25, 2, 57, 46, 80000));
  EXPECT_EQ(_format_time_iso(p.observation_datetime), "2019-12-25 02:57:46");
  EXPECT_EQ(p.ra_text, "12 34 56.78");
  EXPECT_EQ(p.dec_text, "+12 34 56.7");
  ASSERT_TRUE(p.ra_deg && p.dec_deg);
  // Right ascension is written in hours, and one hour is 15 degrees: 12 34 56.78 becomes about
  // 188.7366 degrees. Declination is already in degrees and gets no such factor.
  EXPECT_NEAR(*p.ra_deg, (12 + 34 / 60.0 + 56.78 / 3600.0) * 15.0, 1e-12);
  EXPECT_NEAR(*p.dec_deg, 12 + 34 / 60.0 + 56.7 / 3600.0, 1e-12);
  EXPECT_TRUE(p.object_ecl_lon_deg);
  EXPECT_TRUE(p.observed_elongation_deg);
  EXPECT_TRUE(p.opposition_index);
  EXPECT_TRUE(p.opposition_time_jd);
  EXPECT_TRUE(is_likely_upload_obs80_line(line));
}

// With its runs of blanks squeezed to one, the line is 53 characters long and its fields no longer
// stand in their columns, yet station, time and coordinates must match those of the reference
// line.
TEST_F(Obs80Test, CollapsedLineIsReadByTokens) {
  const ParsedObs80 p = ParsedObs80::from_line(COLLAPSED_LINE);
  EXPECT_EQ(p.raw.size(), 53u);
  // The point takes the place of the blank between 25 and 12345, so the length stays 53 while the
  // day becomes one token.
  EXPECT_EQ(p.query_line, "K19Y01A C2019 12 25.12345 12 34 56.78 +12 34 56.7 F51");
  EXPECT_EQ(p.station, "F51");
  ASSERT_TRUE(p.observation_datetime);
  EXPECT_EQ(*p.observation_datetime, utc(2019, 12, 25, 2, 57, 46, 80000));
  EXPECT_EQ(p.ra_text, "12 34 56.78");
  EXPECT_EQ(p.dec_text, "+12 34 56.7");
  EXPECT_TRUE(p.ra_deg && p.dec_deg);
  // Being readable is not enough for upload: the line must also have the full width.
  EXPECT_FALSE(is_likely_upload_obs80_line(COLLAPSED_LINE));
}

struct UploadCase {
  // Becomes the last part of the test's name, so it must be unique and hold nothing but letters,
  // digits and underscores.
  const char* name;
  std::string line;
  bool upload;
};

class UploadTest : public ::testing::TestWithParam<UploadCase> {};

TEST_P(UploadTest, DecidesAsExpected) {
  EXPECT_EQ(is_likely_upload_obs80_line(GetParam().line), GetParam().upload) << GetParam().line;
}

// Overwrites as many bytes as the text has, starting at a 1-based column, so the byte length is
// kept as long as the text ends inside the line. The character count can still drop when the text
// holds a multi-byte character.
std::string with_columns(std::string line, int column, const std::string& text) {
  line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return line;
}

// Each refused case breaks one condition: 80 characters after the line end is cut, a
// three-character alphanumeric station, a real date, or coordinates in range. A trailing blank
// counts as an 81st character, while CR LF does not count. In the 30 February case the text ends
// in blanks to wipe the digits left over from 25.12345. In the last case the coordinates start at
// columns 36 and 48, so the fixed columns cut through them and the tokens have to supply them.
INSTANTIATE_TEST_SUITE_P(
    Lines, UploadTest,
    ::testing::Values(
        UploadCase{"reference", reference_line(), true},
        UploadCase{"trailing_blank", reference_line() + " ", false},
        UploadCase{"trailing_crlf", reference_line() + "\r\n", true},
        UploadCase{"blank_80", std::string(80, ' '), false},
        UploadCase{"empty", "", false},
        UploadCase{"two_character_station", with_columns(reference_line(), 78, "F5;"), false},
        UploadCase{"station_not_alphanumeric", with_columns(reference_line(), 78, "F-1"), false},
        UploadCase{"no_date", with_columns(reference_line(), 16, "    "), false},
        UploadCase{"thirtieth_february", with_columns(reference_line(), 21, "02 30.5    "), false},
        UploadCase{"ra_out_of_range", with_columns(reference_line(), 33, "24"), false},
        // 80 bytes but 79 characters: the umlaut is one character.
        UploadCase{"eighty_bytes_seventy_nine_characters", with_columns(reference_line(), 73, "\xC3\xA4"), false},
        UploadCase{"non_ascii_counts_as_one_character",
                   reference_line().substr(0, 72) + "\xC3\xA4" + reference_line().substr(73), true},
        UploadCase{"invalid_byte_counts_as_one_character",
                   reference_line().substr(0, 72) + "\xFF" + reference_line().substr(73), true},
        UploadCase{"token_coordinates_when_columns_unreadable",
                   columns_line({{6, "K19Y01A"}, {15, "C2019 12 25.12345"}, {36, "12 34 56.78"}, {48, "+12 34 56.7"},
                                 {78, "F51"}}),
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// The year is padded to a width of four that includes the sign, so year -1 prints as -001, and a
// five-digit year is printed whole instead of being cut. A missing time gives empty text.
TEST(Obs80Time, FormatsSecondsAndKeepsOddYearsInPrintfForm) {
  const struct {
    std::optional<UtcTime> value;
    const char* text;
  } cases[] = {
      {std::nullopt, ""},
      {utc(2024, 8, 7, 22, 40, 4, 999999), "2024-08-07 22:40:04"},  // seconds are cut, not rounded
      {utc(0, 1, 1), "0000-01-01 00:00:00"},
      {utc(9999, 12, 31, 23, 59, 59), "9999-12-31 23:59:59"},
      {utc(10000, 1, 1), "10000-01-01 00:00:00"},
      {utc(-1, 12, 31, 1, 2, 3), "-001-12-31 01:02:03"},
      {utc(1969, 12, 31, 23, 59, 59, 500000), "1969-12-31 23:59:59"},
  };
  for (const auto& c : cases) EXPECT_EQ(_format_time_iso(c.value), c.text);
}

// A station code ends at the first semicolon, is trimmed, cut to three characters and put in upper
// case: "i41;x" becomes I41 and "c51x" becomes C51. Nothing ahead of the semicolon means an empty
// code, even when text follows it.
TEST(Obs80Station, StationColumnsAndNormalizing) {
  const ParsedObs80 short_station = ParsedObs80::from_line(with_columns(reference_line(), 78, "F5;"));
  EXPECT_EQ(short_station.station, "F5");
  EXPECT_EQ(_normalize_station_code("F51"), "F51");
  EXPECT_EQ(_normalize_station_code("i41;x"), "I41");
  EXPECT_EQ(_normalize_station_code("g96 "), "G96");
  EXPECT_EQ(_normalize_station_code("  ;F51"), "");
  EXPECT_EQ(_normalize_station_code("c51x"), "C51");
  EXPECT_EQ(_extract_station_from_obs80("   "), "");
  EXPECT_EQ(_extract_station_from_obs80("a b i41;x\r\n"), "I41");
  // Blank station columns in a long line fall back to the last token.
  EXPECT_EQ(_extract_station_from_obs80(with_columns(reference_line(), 78, "   ") + "\n"), "V");
}

TEST(Obs80Query, InternalDesignationIsHiddenFromWamo) {
  // Seven characters from column 57 fill columns 57 to 63 exactly, the range that is blanked in
  // the query form. The raw text keeps them.
  const std::string tagged = with_columns(reference_line(), 57, "abc1234");
  const ParsedObs80 p = ParsedObs80::from_line(tagged);
  EXPECT_EQ(p.raw, tagged);
  EXPECT_EQ(p.query_line, reference_line());
  // Repeats are found on the query form, so two lines that differ just in the hidden columns count
  // as one duplicate.
  EXPECT_EQ(count_duplicate_upload_obs80_lines({reference_line(), tagged}), 1u);
  // Column 64 onwards is never touched.
  const std::string col64 = with_columns(reference_line(), 64, "Z");
  EXPECT_EQ(_strip_obs80_query_internal_designation_field(col64), col64);
  EXPECT_EQ(_strip_obs80_query_internal_designation_field(std::string(56, 'x')), std::string(56, 'x'));
  // A line ending inside the hidden range is blanked up to its end and not padded: 60 characters
  // stay 60, the last four turned into blanks.
  EXPECT_EQ(_strip_obs80_query_internal_designation_field(std::string(60, 'x')),
            std::string(56, 'x') + "    ");
}

// The join needs a day of one or two digits followed by a short run of digits. Seven digits after
// the day, or a three-digit number in the day's place, leave the text as it was. The blanks
// between the two parts, here a tab and a space, are replaced by a single point, and the line end
// is cut.
TEST(Obs80Query, CanonicalJoinOnlyForSplitDayFraction) {
  EXPECT_EQ(_canonical_query_obs80_line(""), "");
  EXPECT_EQ(_canonical_query_obs80_line("A B C 25\t 12345 rest\r\n"), "A B C 25.12345 rest");
  EXPECT_EQ(_canonical_query_obs80_line("A B C 25 1234567 rest"), "A B C 25 1234567 rest");
  EXPECT_EQ(_canonical_query_obs80_line("A B C 125 12345 rest"), "A B C 125 12345 rest");
  EXPECT_EQ(_canonical_query_obs80_line(reference_line()), reference_line());
}

// Counts the lines beyond the first of each group. The reference line occurs three times, once
// with a line end, and adds 2; the collapsed line and its joined form share one query form and add
// 1. The empty line adds nothing.
TEST(Obs80Duplicates, CountsRepeatsOfTheQueryForm) {
  const std::vector<std::string> lines{reference_line(), reference_line() + "\r\n", "", COLLAPSED_LINE,
                                       "K19Y01A C2019 12 25.12345 12 34 56.78 +12 34 56.7 F51", reference_line()};
  EXPECT_EQ(count_duplicate_upload_obs80_lines(lines), 3u);
}

// Blank lines are neither kept nor counted as refused. Of the six lines one is kept without its
// line end, two are blank, and the collapsed line, the garbage and the 81-character line make up
// the three refusals.
TEST(Obs80Filter, KeepsUploadLinesAndCountsTheRest) {
  const std::vector<std::string> lines{reference_line() + "\r\n", "   ", "\r\n", COLLAPSED_LINE, "garbage",
                                       reference_line() + " "};
  const auto [kept, refused] = filter_uploadable_obs80_lines(lines);
  EXPECT_THAT(kept, ::testing::ElementsAre(reference_line()));
  EXPECT_EQ(refused, 3u);
}

struct DayCase {
  std::string text;
  std::optional<double> value;
};

// A blank may stand for the decimal point, and the digits after it keep their leading zeros: "25
// 05" is 25.05, not 25.5. A point needs digits on both sides, a comma is refused, and so is a day
// of three digits.
TEST(Obs80Time, DayReader) {
  const std::vector<DayCase> cases{{"25.12345", 25.12345}, {"7", 7.0},          {" 25 12345 ", 25.12345},
                                   {"25 05", 25.05},       {"", std::nullopt},  {"123", std::nullopt},
                                   {"25.", std::nullopt},  {"2a", std::nullopt}, {".5", std::nullopt},
                                   {"25,5", std::nullopt}, {"25 5 5", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(_parse_day_with_fraction(c.text), c.value) << "'" << c.text << "'";
}

struct TimeCase {
  std::string line;
  // Empty when no valid time can be read from the line.
  std::optional<UtcTime> expected;
};

// Impossible dates must give no time instead of rolling over: 29 February is refused in 2023 and
// accepted in 2024, and month 13, day 0 and the year 1799 are refused too. In the collapsed form
// "25 05" is day 25.05, and 0.05 of a day is 1 hour 12 minutes. For 31.999999 the missing
// millionth of a day is 0.0864 seconds, which leaves 23:59:59.9136.
TEST(Obs80Time, ObservationTimes) {
  const std::vector<TimeCase> cases{
      {reference_line(), utc(2019, 12, 25, 2, 57, 46, 80000)},
      {"K19Y01A C2019 12 25 05 12 34 56.78 +12 34 56.7 F51", utc(2019, 12, 25, 1, 12)},
      // Six decimals and a time just before midnight round to the microsecond.
      {"X C2024 01 31.999999 F51", utc(2024, 1, 31, 23, 59, 59, 913600)},
      {"X C2023 02 29.5 F51", std::nullopt},
      {"X C2024 02 29.5 F51", utc(2024, 2, 29, 12)},
      {"X C2024 13 01.5 F51", std::nullopt},
      {"X C2024 01 00.5 F51", std::nullopt},
      {"X C1799 01 01.5 F51", std::nullopt},
      {"X C2024 1,5 10 F51", utc(2024, 1, 10)},
      // Month token unreadable: the first "year blanks month blank" of the line.
      {"X 2024 xx 10.5 2024 3 F51", utc(2024, 3, 10, 12)},
      {"", std::nullopt},
      {"no date here", std::nullopt},
  };
  for (const auto& c : cases) {
    const ParsedObs80 p = ParsedObs80::from_line(c.line);
    EXPECT_EQ(p.observation_datetime, c.expected) << c.line;
  }
  // 12019 and 25.2019 hold no year; the year index comes from token 2.
  EXPECT_EQ(ParsedObs80::from_line("12019 25.2019 2020 3 4.25 F51").observation_datetime, utc(2020, 3, 4, 6));
  // The year in token 0 is looked at last.
  EXPECT_EQ(ParsedObs80::from_line("C2019 05 06.5").observation_datetime, utc(2019, 5, 6, 12));
}

// 25.12345 has no exact binary form, so cutting the product instead of rounding it could give
// 79999 microseconds where 80000 is meant.
TEST(Obs80Time, FractionRoundsToTheNearestMicrosecond) {
  const auto t = ParsedObs80::from_line("X C2019 12 25.12345 F51").observation_datetime;
  ASSERT_TRUE(t);
  // The missing 1e-12 of a day is about 0.09 microseconds, less than half a microsecond, so the
  // time rounds up to midnight and the carry has to run through day, month and year.
  EXPECT_EQ(t->time_since_epoch().count() % 1000000, 80000);
  // A fraction that rounds up to a whole day moves to the next date.
  EXPECT_EQ(ParsedObs80::from_line("X C2019 12 31.999999999999 F51").observation_datetime, utc(2020, 1, 1));
}

// Here the day and its fraction arrive as separate tokens and must still give 25.12345. An empty
// token list must give no time and not be indexed.
TEST(Obs80Time, ParseWithGivenTokens) {
  EXPECT_EQ(_parse_obs80_datetime({"K19Y01A", "C2019", "12", "25", "12345"}, "K19Y01A C2019 12 25 12345"),
            utc(2019, 12, 25, 2, 57, 46, 80000));
  EXPECT_EQ(_parse_obs80_datetime({}, ""), std::nullopt);
}

struct CoordinateCase {
  std::string ra;
  std::string dec;
  std::optional<std::pair<double, double>> expected;
};

// Limits apply field by field: hours below 24, minutes and seconds below 60, degrees up to 90. The
// degree limit looks at the whole degrees alone, so +90 30 00 passes as 90.5 while +91 is refused.
// In "-00 30 00" the sign has to come from the text, since a zero degree number would lose it. A
// decimal comma is read as a point, making 1,5 hours 22.5 degrees, but exponents and "nan" are
// refused.
TEST(Obs80Coordinates, Converter) {
  const std::vector<CoordinateCase> cases{
      {"12 34 56.78", "+12 34 56.7", std::pair{188.73658333333333, 12.582416666666667}},
      {"00 00 00", "+90 30 00", std::pair{0.0, 90.5}},
      {"00 00 00", "-00 30 00", std::pair{0.0, -0.5}},
      {"23 59 59.999", "-90 00 00", std::pair{359.99999583333333, -90.0}},
      {"1,5 0 0", "1 0 0", std::pair{22.5, 1.0}},
      {"24 00 00", "+00 00 00", std::nullopt},
      {"12 60 00", "+00 00 00", std::nullopt},
      {"12 00 00", "+91 00 00", std::nullopt},
      {"12 00 00", "+10 00 60", std::nullopt},
      {"12 00", "+10 00 00", std::nullopt},
      {"12 00 00 00", "+10 00 00", std::nullopt},
      {"12 00 00", "", std::nullopt},
      {"12 00 1e1", "+10 00 00", std::nullopt},
      {"12 00 nan", "+10 00 00", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = _parse_ra_dec_text(c.ra, c.dec);
    // Fatal on purpose: if one side had a value and the other did not, the comparison below would
    // read an empty optional.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.ra << " / " << c.dec;
    if (got) {
      EXPECT_NEAR(got->first, c.expected->first, 1e-9) << c.ra;
      EXPECT_NEAR(got->second, c.expected->second, 1e-9) << c.dec;
    }
  }
}

TEST(Obs80Coordinates, FixedColumnReader) {
  EXPECT_EQ(_extract_ra_dec_text_from_obs80_line(reference_line()),
            (std::pair<std::string, std::string>{"12 34 56.78", "+12 34 56.7"}));
  // Inner blank runs collapse.
  EXPECT_EQ(_extract_ra_dec_text_from_obs80_line(columns_line({{33, "1  2  3.5"}, {45, "-1  2 3"}})),
            (std::pair<std::string, std::string>{"1 2 3.5", "-1 2 3"}));
  // The declination ends in column 55, so both texts are complete here, yet a line of just 55
  // characters is already too short for the fixed-column reader.
  EXPECT_EQ(_extract_ra_dec_text_from_obs80_line(reference_line().substr(0, 55)), std::nullopt);
  EXPECT_EQ(_extract_ra_dec_text_from_obs80_line(columns_line({{33, "12 34 56.78"}})), std::nullopt);
  // Seconds with a bare point and no digits after it do not count as a coordinate. The next line
  // shows the same for hours of three digits.
  EXPECT_EQ(_extract_ra_dec_text_from_obs80_line(columns_line({{33, "12 34 56."}, {45, "+1 2 3"}})), std::nullopt);
  EXPECT_EQ(_extract_ra_dec_text_from_obs80_line(columns_line({{33, "123 4 56"}, {45, "+1 2 3"}})), std::nullopt);
}

// The coordinates are the six tokens after the day. They are found with the year at index 1 or at
// index 2, so an extra leading number does no harm, and a station after them is optional.
// Declination degrees of -95 are out of range and give no result, as do nine tokens that hold no
// numbers.
TEST(Obs80Coordinates, TokenReader) {
  using Texts = std::pair<std::string, std::string>;
  EXPECT_EQ(_extract_ra_dec_text_from_tokens({"A", "C2019", "12", "25.1", "01", "02", "03.5", "-75", "12", "30"}),
            (Texts{"01 02 03.5", "-75 12 30"}));
  EXPECT_EQ(_extract_ra_dec_text_from_tokens(
                {"1", "A", "C2019", "12", "25.1", "01", "02", "03.5", "-75", "12", "30", "F51"}),
            (Texts{"01 02 03.5", "-75 12 30"}));
  EXPECT_EQ(_extract_ra_dec_text_from_tokens({"A", "C2019", "12", "25.1", "01", "02", "03.5", "-95", "12", "30"}),
            std::nullopt);
  EXPECT_EQ(_extract_ra_dec_text_from_tokens({"A", "B", "C", "D", "E", "F", "G", "H", "I"}), std::nullopt);
}

// 25 hours is out of range whether it is read from columns or from tokens, so both paths fail. The
// texts must then be empty instead of showing the refused value, and whatever is derived from the
// position stays unset.
TEST(Obs80Coordinates, UnreadableColumnsWithoutTokenCoordinatesLeaveEmptyTexts) {
  const ParsedObs80 p = ParsedObs80::from_line(columns_line({{6, "K19Y01A"}, {15, "C2019 12 25.5"},
                                                             {33, "25 00 00"}, {45, "+10 00 00"}, {78, "F51"}}));
  EXPECT_EQ(p.ra_text, "");
  EXPECT_EQ(p.dec_text, "");
  EXPECT_FALSE(p.ra_deg);
  EXPECT_FALSE(p.object_ecl_lon_deg);
  EXPECT_FALSE(p.observed_elongation_deg);
}

struct MarkerCase {
  std::string line;
  bool satellite;
  // True for the lower-case marker alone; such a line also counts as a satellite line. The rover
  // and X markers make no such distinction between the two cases.
  bool lowercase_satellite;
  bool rover;
  bool xyyyy;
};

// A marker is a letter directly followed by a four-digit year, 1800 or later, and must be a token
// of its own: xR2019 and S20199 do not qualify. A satellite marker as the sixth token is ignored.
// A rover marker there needs a two-digit month with a blank after it, which is why "R2019 12" at
// the end of a line and "R2019 123 x" fail.
TEST(Obs80Markers, WholeTokensOnly) {
  const std::vector<MarkerCase> cases{
      {"     K19Y01A  S2019 12 25.1", true, false, false, false},
      {"     K19Y01A  s2019 12 25.1", true, true, false, false},
      {"     K19Y01A  R2019 12 25.1", false, false, true, false},
      {"     K19Y01A  r1999 12 25.1", false, false, true, false},
      {"     K19Y01A xR2019 12 25.1", false, false, false, false},
      {"     K19Y01A  X2019 12 25.1", false, false, false, true},
      {"     K19Y01A  x2019 12 25.1", false, false, false, true},
      {"     K19Y01A  S1799 12 25.1", false, false, false, false},
      {"     K19Y01A  S20199 12 25.1", false, false, false, false},
      {"a b c d e S2019", false, false, false, false},
      // A rover marker beyond the first five tokens still counts when the month follows.
      {"a b c d e R2019 12 25.1", false, false, true, false},
      {"a b c d e R2019 12", false, false, false, false},
      {"a b c d e R2019 123 x", false, false, false, false},
      {"", false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_satellite_line(c.line), c.satellite) << c.line;
    EXPECT_EQ(is_lowercase_satellite_line(c.line), c.lowercase_satellite) << c.line;
    EXPECT_EQ(is_rover_observation_line(c.line), c.rover) << c.line;
    EXPECT_EQ(is_xyyyy_observation_line(c.line), c.xyyyy) << c.line;
  }
}

// A satellite observation takes two lines, and the second, marked with a lower-case s, has other
// numbers where the first has its coordinates. Parsing keeps both and flags both, so a separate
// step has to drop the second.
TEST_F(Obs80Test, SatelliteFilterDropsSecondLines) {
  const std::vector<std::string> pair{
      "13553         S2018 12 04.87785 00 25 08.24 -01 10 38.1          19   RL~2raDC51",
      "13553         s2018 12 04.87785 1 + 6752.8346 + 1167.9174 +  308.3567   ~2raDC51"};
  const auto parsed = parse_obs80_lines_from_source(pair);
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_TRUE(parsed[0].is_satellite);
  EXPECT_TRUE(parsed[1].is_satellite);
  const auto kept = keep_satellite_first_lines(parsed);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].raw, pair[0]);
}

TEST_F(Obs80Test, SourceParsingSkipsBlankLines) {
  const auto parsed = parse_obs80_lines_from_source({"", " \t ", "\r\n", reference_line() + "\r\n", COLLAPSED_LINE});
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0].raw, reference_line());
  EXPECT_EQ(parsed[1].raw, COLLAPSED_LINE);
}

// Every field of a parsed record but its tokens.
void expect_same_record_but_tokens(const ParsedObs80& got, const ParsedObs80& want) {
  // These are ASSERT checks so that the first difference ends the comparison of this record. They
  // leave just this function, which is why the caller wraps it in ASSERT_NO_FATAL_FAILURE.
  ASSERT_EQ(got.raw, want.raw);
  ASSERT_EQ(got.query_line, want.query_line);
  ASSERT_EQ(got.station, want.station);
  ASSERT_EQ(got.is_satellite, want.is_satellite);
  ASSERT_EQ(got.observation_datetime, want.observation_datetime);
  ASSERT_EQ(got.ra_text, want.ra_text);
  ASSERT_EQ(got.dec_text, want.dec_text);
  // Doubles are compared exactly, without a tolerance, because both ways of reading have to do the
  // same arithmetic on the same text.
  ASSERT_EQ(got.ra_deg, want.ra_deg);
  ASSERT_EQ(got.dec_deg, want.dec_deg);
  ASSERT_EQ(got.object_ecl_lon_deg, want.object_ecl_lon_deg);
  ASSERT_EQ(got.observed_elongation_deg, want.observed_elongation_deg);
  ASSERT_EQ(got.opposition_index, want.opposition_index);
  ASSERT_EQ(got.opposition_time_jd, want.opposition_time_jd);
}

TEST_F(Obs80Test, ManyLinesReadAsOneByOneWithTheElongationMemoryInInputOrder) {
  // Enough lines to be read on two threads. Each object has a hundred lines
  // 26 seconds apart with scattered right ascensions, and the middle object
  // straddles the two halves. The remembered elongation of an object's first
  // line differs from a fresh one, so any line handled out of order shows.
  std::vector<std::string> lines;
  for (int i = 0; i < 9000; ++i) {
    char buffer[96];
    // Neighbouring lines of an object lie 7 hours of right ascension apart, modulo 24, and 0.0003
    // of a day in time.
    std::snprintf(buffer, sizeof buffer, "     K24P%03d  C2024 08 07.%05d %02d 34 56.78 +12 34 56.7          18.5 V      F51",
                  (i + 50) / 100, 30000 + ((i + 50) % 100) * 30, (i * 7) % 24);
    lines.emplace_back(buffer);
    // Adds nine blank lines that the reader must drop, so that the index in the result still
    // equals i and not the position in the input.
    if (i % 1000 == 0) lines.emplace_back("   ");
  }
  const auto parsed = parse_obs80_lines_from_source(lines);
  // Each of the three readings has to start with an empty memory; otherwise a later one could take
  // elongations remembered from the one before.
  _clear_recent_elongation_memory();
  const auto without_tokens = parse_obs80_lines_without_tokens(lines);

  _clear_recent_elongation_memory();
  std::vector<ParsedObs80> expected;
  for (const auto& line : lines) {
    // The reference result: one thread, one line at a time, with blank lines skipped as the tested
    // functions skip them.
    if (line.find_first_not_of(' ') != std::string::npos) expected.push_back(ParsedObs80::from_line(line));
  }
  ASSERT_EQ(parsed.size(), expected.size());
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NO_FATAL_FAILURE(expect_same_record_but_tokens(parsed[i], expected[i]));
    ASSERT_EQ(parsed[i].tokens, expected[i].tokens);
    ASSERT_NO_FATAL_FAILURE(expect_same_record_but_tokens(without_tokens[i], parsed[i]));
    ASSERT_TRUE(without_tokens[i].tokens.empty());
    // The memory was in use: every line of an object has its first line's
    // elongation, though the coordinates differ.
    const std::size_t first = i < 50 ? 0 : (i + 50) / 100 * 100 - 50;
    ASSERT_TRUE(parsed[i].observed_elongation_deg.has_value()) << i;
    ASSERT_EQ(parsed[i].observed_elongation_deg, parsed[first].observed_elongation_deg) << i;
    if (i == first + 1) {
      ASSERT_NE(parsed[i].ra_deg, parsed[first].ra_deg) << i;
    }
  }
}

// Times before 1970 have negative counts, so the seconds must be rounded down, not towards zero:
// half a second before the epoch is 23:59:59 of the last day of 1969, not midnight of 1970.
TEST(Obs80Format, TimeIso) {
  EXPECT_EQ(_format_time_iso(std::nullopt), "");
  EXPECT_EQ(_format_time_iso(utc(2019, 12, 25, 2, 57, 46, 999999)), "2019-12-25 02:57:46");
  EXPECT_EQ(_format_time_iso(utc(1800, 1, 1)), "1800-01-01 00:00:00");
  EXPECT_EQ(_format_time_iso(utc(1969, 12, 31, 23, 59, 59, 500000)), "1969-12-31 23:59:59");
}

}  // namespace
}  // namespace vemora
