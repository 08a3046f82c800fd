// SPDX-License-Identifier: BSD-3-Clause
// Lines that are not plain ASCII: columns and lengths count characters, and a
// line with other characters reads as if each were one ordinary character.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/formats/elongation_memory.h"
#include "engine/formats/obs80.h"
#include "tests/engine/formats/obs80_test_support.h"

namespace vemora {
namespace {

using testing_support::COLLAPSED_LINE;
using testing_support::reference_line;

std::string replace_column(std::string line, int column, const std::string& text) {
  line.replace(static_cast<std::size_t>(column - 1), 1, text);
  return line;
}

// Leaves out raw and query_line, which hold the differing characters themselves. Token counts are
// compared instead of tokens for the same reason.
void expect_same_reading(const ParsedObs80& a, const ParsedObs80& b) {
  EXPECT_EQ(a.tokens.size(), b.tokens.size());
  EXPECT_EQ(a.station, b.station);
  EXPECT_EQ(a.is_satellite, b.is_satellite);
  EXPECT_EQ(a.observation_datetime, b.observation_datetime);
  EXPECT_EQ(a.ra_text, b.ra_text);
  EXPECT_EQ(a.dec_text, b.dec_text);
  EXPECT_EQ(a.ra_deg, b.ra_deg);
  EXPECT_EQ(a.dec_deg, b.dec_deg);
}

struct SubstituteCase {
  const char* name;
  int column;
  // Needs as many characters as the other text has after decoding: two bad bytes are matched by
  // "xx", three by "xxx".
  std::string ascii;      // an ASCII stand-in of the same kind
  std::string non_ascii;  // one character, or one bad byte
  std::string stored;     // how the character is kept in raw
};

class NonAsciiTest : public ::testing::TestWithParam<SubstituteCase> {
 protected:
  void SetUp() override { _clear_recent_elongation_memory(); }
};

TEST_P(NonAsciiTest, ReadsLikeItsAsciiStandIn) {
  const auto& c = GetParam();
  const std::string ascii = replace_column(reference_line(), c.column, c.ascii);
  const std::string other = replace_column(reference_line(), c.column, c.non_ascii);
  const ParsedObs80 a = ParsedObs80::from_line(ascii);
  const ParsedObs80 b = ParsedObs80::from_line(other);
  expect_same_reading(a, b);
  // Valid characters are kept as they came, while each bad byte is stored as the replacement
  // character U+FFFD, three bytes long.
  EXPECT_EQ(b.raw, replace_column(reference_line(), c.column, c.stored));
  EXPECT_EQ(is_likely_upload_obs80_line(ascii), is_likely_upload_obs80_line(other));
  EXPECT_EQ(_extract_station_from_obs80(ascii), _extract_station_from_obs80(other));
  const auto [kept, refused] = filter_uploadable_obs80_lines({other});
  // The line is not blank, so it is either kept or refused, and the counter is 0 or 1.
  EXPECT_EQ(refused, is_likely_upload_obs80_line(ascii) ? 0u : 1u);
  if (!kept.empty()) {
    // A kept line comes out in its stored form, with bad bytes already replaced, not as the bytes
    // that went in.
    EXPECT_EQ(kept[0], b.raw);
  }
}

// The NUL byte is built with a length because a plain literal would end at it and give an empty
// string. The overlong slash and the encoded surrogate have the shape of UTF-8 sequences but are
// invalid, so each of their bytes counts alone.
INSTANTIATE_TEST_SUITE_P(
    Characters, NonAsciiTest,
    ::testing::Values(SubstituteCase{"umlaut_in_first_column", 1, "a", "\xC3\xA4", "\xC3\xA4"},
                      SubstituteCase{"cjk_in_first_column", 1, "x", "\xE6\x98\x9F", "\xE6\x98\x9F"},
                      SubstituteCase{"emoji_in_note", 14, "x", "\xF0\x9F\x94\xAD", "\xF0\x9F\x94\xAD"},
                      SubstituteCase{"no_break_space_is_a_blank", 32, " ", "\xC2\xA0", "\xC2\xA0"},
                      SubstituteCase{"ideographic_space_is_a_blank", 44, " ", "\xE3\x80\x80", "\xE3\x80\x80"},
                      SubstituteCase{"bad_byte_is_one_character", 1, "x", "\xFF", "\xEF\xBF\xBD"},
                      SubstituteCase{"truncated_sequence", 70, "xx", "\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                      SubstituteCase{"overlong_slash", 73, "xx", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                      SubstituteCase{"encoded_surrogate", 73, "xxx", "\xED\xA0\x80",
                                     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                      SubstituteCase{"nul_byte", 1, "x", std::string(1, '\0'), std::string(1, '\0')}),
    [](const auto& info) { return std::string(info.param.name); });

// Each bad byte is one character: two of them in place of one blank make the
// line 81 characters long, in place of two blanks it stays 80.
TEST(Obs80Text, BadBytesCountOneCharacterEach) {
  std::string longer = reference_line();
  // The two bytes begin a three-byte sequence that is never finished. A decoder that turned them
  // into one mark would count 80 characters here and 79 in the second line, reversing both
  // results.
  longer.replace(72, 1, "\xE2\x82");
  EXPECT_FALSE(is_likely_upload_obs80_line(longer));
  std::string same = reference_line();
  same.replace(72, 2, "\xE2\x82");
  EXPECT_TRUE(is_likely_upload_obs80_line(same));
}

TEST(Obs80Text, NoBreakSpacesSeparateTokensOfPastedLines) {
  std::string pasted = COLLAPSED_LINE;
  // A no-break space takes two bytes, so the search goes on two bytes further.
  for (std::size_t pos = pasted.find(' '); pos != std::string::npos; pos = pasted.find(' ', pos + 2)) {
    pasted.replace(pos, 1, "\xC2\xA0");
  }
  const ParsedObs80 p = ParsedObs80::from_line(pasted);
  const ParsedObs80 q = ParsedObs80::from_line(COLLAPSED_LINE);
  expect_same_reading(p, q);
  // Separators stay as they were pasted; just the one between 25 and 12345 turns into a point. The
  // literal is split because a hex escape would otherwise swallow digits and letters such as C
  // that follow it.
  EXPECT_EQ(p.query_line,
            "K19Y01A\xC2\xA0" "C2019\xC2\xA0" "12\xC2\xA0" "25.12345\xC2\xA0" "12\xC2\xA0" "34\xC2\xA0"
            "56.78\xC2\xA0+12\xC2\xA0" "34\xC2\xA0" "56.7\xC2\xA0" "F51");
}

TEST(Obs80Text, InternalDesignationColumnsCountCharacters) {
  std::string tagged = reference_line();
  // Eight bytes but seven characters, so the line has 81 bytes and 80 characters. Blanking by
  // bytes would miss the end of the tag and leave its last digit behind.
  tagged.replace(56, 7, "\xC3\xA4" "bc1234");
  const ParsedObs80 p = ParsedObs80::from_line(tagged);
  EXPECT_EQ(p.query_line, reference_line());
  EXPECT_TRUE(is_likely_upload_obs80_line(tagged));
  EXPECT_EQ(count_duplicate_upload_obs80_lines({tagged, reference_line()}), 1u);
}

TEST(Obs80Text, MarkersAndStationWithOtherCharacters) {
  EXPECT_TRUE(is_satellite_line("\xC3\xA4\xC2\xA0S2019\xC2\xA0" "12"));
  EXPECT_TRUE(is_rover_observation_line("a b c d e f R2019\xE3\x80\x80" "12\xE3\x80\x80"));
  // The bad byte is an ordinary character and sticks to X2019, which is then no token of its own.
  EXPECT_FALSE(is_xyyyy_observation_line("\xFFX2019"));
  // The cut is to three characters, not bytes, and the upper-casing leaves the umlaut alone.
  EXPECT_EQ(_normalize_station_code("\xC3\xA4" "bcd"), "\xC3\xA4" "BC");
  EXPECT_EQ(_normalize_station_code("\xFF" "41"), "\xEF\xBF\xBD" "41");
}

// Megabyte lines aim at the scanning loops: one endless token, half a million short tokens, a year
// at each position, and a rover marker followed by a long run of digits and points.
TEST(Obs80Text, HostileInputSurvives) {
  const std::vector<std::string> lines{
      std::string(1 << 20, 'x'),
      std::string(1 << 20, ' '),
      std::string(1 << 20, '\xFF'),
      std::string(1 << 20, '\0'),
      [] {
        std::string s;
        while (s.size() < (1u << 20)) s += "1 ";
        return s;
      }(),
      [] {
        std::string s;
        while (s.size() < (1u << 20)) s += "2019 ";
        return s;
      }(),
      [] {
        std::string s = "R2019 ";
        while (s.size() < (1u << 20)) s += "12345.";
        return s;
      }(),
      std::string("\r\n\r\n\r"),
  };
  for (const auto& line : lines) {
    const ParsedObs80 p = ParsedObs80::from_line(line);
    EXPECT_FALSE(is_likely_upload_obs80_line(line));
    // Three characters of at most three bytes each in these inputs: a line of bad bytes gives
    // three replacement characters, or 9 bytes.
    EXPECT_LE(p.station.size(), 9u);
  }
  const auto [kept, refused] = filter_uploadable_obs80_lines(lines);
  EXPECT_TRUE(kept.empty());
  // Of the eight lines, the one of spaces and the one of line ends are blank and not counted.
  EXPECT_EQ(refused, 6u);
  EXPECT_EQ(count_duplicate_upload_obs80_lines(lines), 0u);
}

// Blank lines must drop out of all three functions however many there are; a million equal empty
// lines are not duplicates of each other.
TEST(Obs80Text, AMillionBlankLines) {
  const std::vector<std::string> blank(1000000, "");
  const auto [kept, refused] = filter_uploadable_obs80_lines(blank);
  EXPECT_TRUE(kept.empty());
  EXPECT_EQ(refused, 0u);
  EXPECT_EQ(count_duplicate_upload_obs80_lines(blank), 0u);
  EXPECT_TRUE(parse_obs80_lines_from_source(blank).empty());
}

}  // namespace
}  // namespace vemora
