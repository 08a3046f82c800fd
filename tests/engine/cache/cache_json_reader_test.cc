// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/cache_json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemora {
namespace {

using json = nlohmann::json;

// The reader must give exactly what nlohmann's parser gives, number kinds
// included, so a cached answer reads the same as a fresh one.
TEST(CacheJsonReader, AgreesWithNlohmannOnValidText) {
  // The integers stand at the edges of their kinds: 18446744073709551615 still fits 64 unsigned
  // bits, one more becomes a floating-point number, as does -9223372036854775809. Of a repeated
  // key the last value counts, so b is 3.
  std::vector<std::string> documents = {
      R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})",
      R"( { "z" : -0 , "y" : 18446744073709551615, "x": 18446744073709551616, "w": -9223372036854775809 } )",
      R"([1.5, -2.25e-3, 1E+2, 0, -1, 1e-400, 123456789012345678901234567890])",
      R"(["\u00fc\u20ac\ud83d\ude00", "\"\\\/\b\f\n\r\t", "\u0000", "d)" "\xC3\xBC" R"("])",
      R"({"b":1,"a":2,"b":3})",
      R"("just a string")",
      "[]", "{}", "  null  ", "[[[[]]]]",
  };
  for (const std::string& text : documents) {
    json expected = json::parse(text);
    json got = read_cache_json(text, 512);
    EXPECT_EQ(got, expected) << text;
    // Equality alone is too lenient, since nlohmann holds 1 and 1.0 equal; the dumped text tells
    // them apart.
    EXPECT_EQ(got.dump(), expected.dump()) << text;
    EXPECT_EQ(got.type(), expected.type()) << text;
  }
  // The type check above sees only the outermost value and a dump looks the same for signed and
  // unsigned, so the kinds of the elements are checked here.
  EXPECT_EQ(read_cache_json("[18446744073709551615, -5]", 512)[0].type(), json::value_t::number_unsigned);
  EXPECT_EQ(read_cache_json("[18446744073709551615, -5]", 512)[1].type(), json::value_t::number_integer);
}

TEST(CacheJsonReader, RefusesWhatNlohmannRefuses) {
  std::vector<std::string> documents = {
      "", " ", "{", "[1,]", "{\"a\":}", "{\"a\" 1}", "{1:2}", "[01]", "[1.]", "[.5]", "[1e]", "[-]", "[+1]",
      "tru", "nul", "[1] x", "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"\\x\"", "\"\\u12g4\"",
      "\"a\x01\"", "\"\xFF\"", "\"\xC3\"", "\"\xED\xA0\x80\"", "[1e400]", "\"unterminated", "[NaN]", "{'a':1}",
  };
  for (const std::string& text : documents) {
    // This guards the table itself: an entry nlohmann would accept does not belong here.
    EXPECT_FALSE(json::accept(text)) << text;
    EXPECT_THROW(read_cache_json(text, 512), std::runtime_error) << text;
  }
}

// Long strings are read sixteen bytes at a time: whatever needs a closer look
// (escape, end, non-ASCII or control byte) counts wherever it stands.
TEST(CacheJsonReader, LongStringsAgreeWhereverTheSpecialByteStands) {
  const std::vector<std::string> specials = {"\\\"", "\\\\", "\\u00e9", "\xC3\xBC", "\xE2\x82\xAC", "\x7F",
                                             "\"",   "\x01",   "\xFF",     "\xC3",     "\x80"};
  for (const std::string& special : specials) {
    // The filler always adds up to 40 characters, so only the position moves. At 15, a two-byte
    // character has its first byte at index 15 of the string and its second at 16, on either side
    // of a sixteen-byte edge.
    for (std::size_t at = 0; at <= 40; ++at) {
      const std::string text = "[\"" + std::string(at, 'a') + special + std::string(40 - at, 'b') + "\"]";
      // The parser decides which outcome is due, so valid and invalid specials can share one list.
      if (json::accept(text)) {
        EXPECT_EQ(read_cache_json(text, 512), json::parse(text)) << text;
      } else {
        EXPECT_THROW(read_cache_json(text, 512), std::runtime_error) << text;
      }
    }
  }
}

TEST(CacheJsonReader, RefusesNestingBeyondTheLimit) {
  // The limit counts open brackets and is inclusive: depth 3 passes with a limit of 3, depth 4
  // throws.
  EXPECT_NO_THROW(read_cache_json(std::string(3, '[') + std::string(3, ']'), 3));
  EXPECT_THROW(read_cache_json(std::string(4, '[') + std::string(4, ']'), 3), std::runtime_error);
  EXPECT_THROW(read_cache_json(std::string(1000000, '{'), 512), std::runtime_error);
}

}  // namespace
}  // namespace vemora
