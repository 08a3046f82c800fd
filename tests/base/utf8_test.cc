// SPDX-License-Identifier: BSD-3-Clause
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemora {
namespace {

// Checks UTF-8 decoding, encoding, validation and sanitizing, along with ASCII and white space
// detection. Each DecodeCase gives bytes and the characters expected from them, and one
// parameterised test puts every row through decode, length and sanitize. Later tests move a
// sequence through different offsets, so that code working on several bytes at once is tried at
// each position.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string chars;
};

class Utf8DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTest, DecodesWithOneReplacementPerBadByte) {
  const auto& c = GetParam();
  EXPECT_EQ(utf8_decode(c.bytes), c.chars);
  // The length counts decoded characters, so each replacement counts as one.
  EXPECT_EQ(utf8_length(c.bytes), c.chars.size());
  // Sanitizing must equal decoding and encoding again.
  EXPECT_EQ(utf8_sanitize(c.bytes), utf8_encode(c.chars));
}

const char32_t R = UTF8_REPLACEMENT_CHARACTER;

// Each byte of a bad sequence gives its own replacement: the four bytes just above U+10FFFF give
// four, and a three-byte character cut after two gives two.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8DecodeTest,
    ::testing::Values(
        DecodeCase{"empty", "", U""},
        DecodeCase{"ascii_with_nul", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
        DecodeCase{"two_byte", "\xC3\xA4", U"\u00E4"},
        DecodeCase{"three_byte", "\xE2\x82\xAC", U"\u20AC"},
        DecodeCase{"four_byte", "\xF0\x9F\x94\xAD", U"\U0001F52D"},
        DecodeCase{"highest", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        DecodeCase{"above_highest", "\xF4\x90\x80\x80", {R, R, R, R}},
        DecodeCase{"lone_continuation", "a\x80" "b", {U'a', R, U'b'}},
        DecodeCase{"truncated_at_end", "a\xE2\x82", {U'a', R, R}},
        DecodeCase{"truncated_before_ascii", "\xE2\x82" "A", {R, R, U'A'}},
        DecodeCase{"overlong_two", "\xC0\xAF", {R, R}},
        DecodeCase{"overlong_three", "\xE0\x80\xAF", {R, R, R}},
        DecodeCase{"surrogate", "\xED\xA0\x80", {R, R, R}},
        DecodeCase{"invalid_lead", "\xFF\xFE", {R, R}},
        DecodeCase{"good_after_bad", "\xFF\xC3\xA4", {R, U'\u00E4'}},
        DecodeCase{"long_ascii", std::string(37, 'z'), std::u32string(37, U'z')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, AsciiDetectionAcrossWordBoundaries) {
  for (std::size_t len = 0; len < 24; ++len) {
    for (std::size_t pos = 0; pos < len; ++pos) {
      std::string s(len, 'a');
      EXPECT_TRUE(is_ascii(s));
      // 0x80 is the lowest byte outside ASCII, with just the top bit set.
      s[pos] = '\x80';
      EXPECT_FALSE(is_ascii(s)) << len << " " << pos;
    }
  }
}

// Valid exactly where sanitizing changes nothing, at every place in a word.
TEST(Utf8, ValidityAgreesWithSanitizing) {
  // The first three pieces are valid; the others are overlong, a surrogate, truncated, out of
  // range, or stray bytes.
  for (const std::string& piece : {std::string("\xC3\xA4"), std::string("\xE2\x82\xAC"), std::string("\xF0\x9F\x94\xAD"),
                                   std::string("\xC0\xAF"), std::string("\xED\xA0\x80"), std::string("\xE2\x82"),
                                   std::string("\xF4\x90\x80\x80"), std::string("\xFF"), std::string("\x80")}) {
    for (std::size_t before = 0; before < 10; ++before) {
      // Nine filler bytes surround the piece, so its offset moves from 0 to 9 while the total
      // length stays the same.
      const std::string text = std::string(before, 'a') + piece + std::string(9 - before, 'b');
      // Cuts the text right after the piece, so a truncated sequence also meets the end of the
      // string and not just a following letter.
      const std::string ending = text.substr(0, before + piece.size());
      EXPECT_EQ(is_valid_utf8(text), utf8_sanitize(text) == text) << before;
      EXPECT_EQ(is_valid_utf8(ending), utf8_sanitize(ending) == ending) << before;
    }
  }
  EXPECT_TRUE(is_valid_utf8(""));
}

TEST(Utf8, EncodeReplacesWhatCannotBeEncoded) {
  EXPECT_EQ(utf8_encode(U"a\u00E4\u20AC\U0001F52D"), "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x94\xAD");
  // A surrogate and the first value past U+10FFFF each become EF BF BD, the encoded replacement
  // character.
  EXPECT_EQ(utf8_encode(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(utf8_sanitize("plain"), "plain");
}

TEST(Utf8, WhiteSpace) {
  for (char32_t c : {U' ', U'\t', U'\n', U'\v', U'\f', U'\r', char32_t{0x85}, char32_t{0xA0}, char32_t{0x2007},
                     char32_t{0x3000}}) {
    EXPECT_TRUE(is_unicode_space(c)) << std::hex << static_cast<unsigned>(c);
  }
  // U+200B, the zero width space, does not count as white space despite its name.
  for (char32_t c : {U'\0', U'a', char32_t{0x1F}, char32_t{0x200B}, char32_t{0xFFFD}}) {
    EXPECT_FALSE(is_unicode_space(c)) << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace vemora
