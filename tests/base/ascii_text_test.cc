// SPDX-License-Identifier: BSD-3-Clause
#include "base/ascii_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace vemora::ascii {
namespace {

// Checks byte classification, trimming and case mapping against plain range tests on the byte
// value. The first test walks through all 256 byte values, the parameterised suite passes each
// TrimCase input through its stored function, and the last test covers case mapping and comparison
// of whole strings. The tests share no mutable state, so their order does not matter.
TEST(AsciiText, ClassifiesEveryByteAsCtypeDoesInTheCLocale) {
  // The C library's "C" locale is the reference; bytes above 0x7F are never
  // space, digit or letter.
  for (int b = 0; b < 256; ++b) {
    // Where char is signed, bytes from 0x80 up become negative here, so the expectations compare
    // the int b and not c.
    const char c = static_cast<char>(b);
    const bool ascii = b < 0x80;
    SCOPED_TRACE(b);
    EXPECT_EQ(is_space(c), ascii && (b == ' ' || (b >= '\t' && b <= '\r')));
    EXPECT_EQ(is_space_or_tab(c), b == ' ' || b == '\t');
    EXPECT_EQ(is_space_or_separator(c), is_space(c) || (b >= 0x1c && b <= 0x1f));
    EXPECT_EQ(is_digit(c), b >= '0' && b <= '9');
    EXPECT_EQ(is_alpha(c), (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'));
    EXPECT_EQ(is_alnum(c), is_alpha(c) || is_digit(c));
    // Upper and lower case lie 32 apart: 'A' is 65 and 'a' is 97.
    EXPECT_EQ(to_lower(c), b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : c);
    EXPECT_EQ(to_upper(c), b >= 'a' && b <= 'z' ? static_cast<char>(b - 32) : c);
  }
}

struct TrimCase {
  const char* name;
  // A std::function holds both the plain trimmers and the lambdas that bind a character set for
  // trim_any_of.
  std::function<std::string_view(std::string_view)> trim;
  std::string input;
  std::string expected;
};

class AsciiTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(AsciiTrim, KeepsWhatIsNotInItsSet) { EXPECT_EQ(GetParam().trim(GetParam().input), GetParam().expected); }

const std::string ALL_SPACE = " \t\n\v\f\r";

// Some literals are split after a hex escape because a following hex digit would be read as part
// of it. The NUL row passes a length of 3, since a bare literal would end at its first zero byte.
INSTANTIATE_TEST_SUITE_P(
    Sets, AsciiTrim,
    ::testing::Values(
        TrimCase{"space_all_six", trim_space, ALL_SPACE + "a b" + ALL_SPACE, "a b"},
        TrimCase{"space_empty", trim_space, "", ""},
        TrimCase{"space_only_space", trim_space, ALL_SPACE, ""},
        TrimCase{"space_keeps_separator", trim_space, "\x1f" "a\x1c", "\x1f" "a\x1c"},
        TrimCase{"space_keeps_nbsp", trim_space, "\xC2\xA0" "a ", "\xC2\xA0" "a"},
        TrimCase{"space_keeps_nul", trim_space, std::string("\0a\0", 3), std::string("\0a\0", 3)},
        TrimCase{"space_left", trim_space_left, "\t a \t", "a \t"},
        TrimCase{"space_right", trim_space_right, "\t a \t", "\t a"},
        TrimCase{"space_or_tab", trim_space_or_tab, " \ttext/html \t", "text/html"},
        TrimCase{"space_or_tab_keeps_line_end", trim_space_or_tab, "\r\nok\r\n", "\r\nok\r\n"},
        TrimCase{"space_or_separator", trim_space_or_separator, "\x1c K23A00B\x1f\n", "K23A00B"},
        TrimCase{"any_of_spaces_only", [](std::string_view s) { return trim_any_of(s, " "); }, " \ta \r ", "\ta \r"},
        TrimCase{"any_of_space_and_cr", [](std::string_view s) { return trim_any_of(s, " \r"); }, "\r a\t\r", "a\t"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AsciiText, MapsCaseOfAsciiLettersOnly) {
  EXPECT_EQ(lower("Ab-Z \xC3\x84"), "ab-z \xC3\x84");
  EXPECT_EQ(upper("aB-z \xC3\xA4"), "AB-Z \xC3\xA4");
  EXPECT_TRUE(equals_ignoring_case("Charset", "cHARSET"));
  EXPECT_FALSE(equals_ignoring_case("charset", "charsets"));
  // The second bytes, 0x84 and 0xA4, also differ by 32, so folding without a check for ASCII
  // letters would wrongly match them.
  EXPECT_FALSE(equals_ignoring_case("\xC3\x84", "\xC3\xA4"));
  EXPECT_TRUE(starts_with_ignoring_case("Not Found", "not"));
  EXPECT_FALSE(starts_with_ignoring_case("No", "not"));
  EXPECT_TRUE(is_all_space(ALL_SPACE));
  EXPECT_TRUE(is_all_space(""));
  EXPECT_FALSE(is_all_space(" . "));
}

}  // namespace
}  // namespace vemora::ascii
