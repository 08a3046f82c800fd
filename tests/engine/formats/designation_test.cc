// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/designation.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vemora {
namespace {

// Checks the conversions between written and packed designations, and the search for circular
// codes, through tables of inputs with their expected results. Packing reports a refused input as
// an empty optional, while unpacking and the code search return an empty string, hence the two
// case types. Each failure prints the input that caused it.
struct PackCase {
  std::string input;
  std::optional<std::string> expected;
};

// Above 99999 the ten thousands become one base-62 digit: 123456 gives 12, so C, then 3456. The
// last one is z for 61, so 619999 fits and 620000 does not. Parentheses must pair, and blanks may
// stand around the digits but not between them.
TEST(DesignationTest, PacksPermanentNumbers) {
  const std::vector<PackCase> cases = {
      {"433", "00433"},     {"(433)", "00433"},   {" ( 433 ) ", "00433"}, {"1", "00001"},
      {"99999", "99999"},   {"100000", "A0000"},  {"123456", "C3456"},    {"359999", "Z9999"},
      {"360000", "a0000"},  {"619999", "z9999"},  {"620000", std::nullopt}, {"999999", std::nullopt},
      {"0", std::nullopt},  {"", std::nullopt},   {"12a", std::nullopt},  {"1234567", std::nullopt},
      {"(433", std::nullopt}, {"4 33", std::nullopt}, {"-433", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(_pack_ades_permanent_id(c.input), c.expected) << c.input;
}

// The number after the letters is packed in two characters, its tens as a base-62 digit: 108 gives
// A8, 360 gives a0, and 619 is the last that fits. Leading zeros don't count against it, and a
// number too long for an integer must be refused, not wrapped.
TEST(DesignationTest, PacksProvisionalDesignations) {
  const std::vector<PackCase> cases = {
      {"2019 AB12", "K19A12B"},   {"2019_ab12", "K19A12B"},   {"1998 SQ108", "J98SA8Q"},
      {"2008 AA360", "K08Aa0A"},  {"2019 AB", "K19A00B"},     {"k19a12b", "K19A12B"},
      {"1899 AA", "I99A00A"},     {"2101 AB3", "L01A03B"},    {"2019 IA1", std::nullopt},
      {"2200 AA", std::nullopt},  {"2019 AB619", "K19Az9B"},  {"2019 AB620", std::nullopt},
      {"2019 AB100", "K19AA0B"},  {"(2019-AB/12.)", "K19A12B"}, {"K08Aa0A", "K08Aa0A"},
      {"  ", std::nullopt},       {"1700 AA", std::nullopt},  {"2019 AI1", std::nullopt},
      {"2019 ZA1", std::nullopt}, {"2019 AB1x", std::nullopt}, {"K19I12B", std::nullopt},
      {"2019 AB00000000000000000000012", "K19A12B"}, {"2019 AB99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(_pack_ades_provisional_id(c.input), c.expected) << c.input;
}

struct TextCase {
  std::string input;
  std::string expected;
};

// A comet's trailing 0 means no fragment and is left out, while a lower-case letter is kept; an
// order number of 00 is left out too, so CK20F00a gives C/2020 Fa. A line that starts with a
// permanent number gives nothing, even with a packed designation after it.
TEST(DesignationTest, UnpacksDesignationAtLineStart) {
  const std::vector<TextCase> cases = {
      {"     K19Y01A  C2019 12 25.12345", "2019 YA1"},
      {"K19Y01A\r\n", "2019 YA1"},
      {"J95X00A", "1995 XA"},
      {"J98SA8Q", "1998 SQ108"},
      {"K08Aa0A", "2008 AA360"},
      {"00433         C2019", ""},
      {"00433J92J00E", ""},
      {"CK19Y010", "C/2019 Y1"},
      {"PJ30J01b", "P/1930 J1b"},
      {"CK20F00a", "C/2020 Fa"},
      {"  DI99A120 rest", "D/1899 A12"},
      {"K19y01A", ""},
      {"", ""},
      {"K19Y0", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(_unpack_obs80_designation(c.input), c.expected) << c.input;
}

// These helpers don't trim: a single trailing blank is enough for an empty result.
TEST(DesignationTest, UnpackPartsCheckTheirExactForm) {
  EXPECT_EQ(_unpack_minor_planet_designation("K19Y01A"), "2019 YA1");
  EXPECT_EQ(_unpack_minor_planet_designation("K19Y01A "), "");
  EXPECT_EQ(_unpack_minor_planet_designation("L19Y01A"), "");
  EXPECT_EQ(_unpack_comet_designation("CK19Y010"), "C/2019 Y1");
  EXPECT_EQ(_unpack_comet_designation("XK19Y010"), "");
  EXPECT_EQ(_decode_packed_sequence("12"), 12);
  EXPECT_EQ(_decode_packed_sequence("A8"), 108);
  EXPECT_EQ(_decode_packed_sequence("a0"), 360);
  EXPECT_EQ(_decode_packed_sequence("z9"), 619);
  // An unknown first character counts as zero tens instead of failing, so the result alone can't
  // tell a malformed sequence from a valid one.
  EXPECT_EQ(_decode_packed_sequence("!5"), 5);
}

// Numbers are padded to two digits, so A1 gives A01, but a third digit or a trailing letter is
// kept. "2024 A12" counts as a circular even without the word MPEC, so the comet prefix, with or
// without blanks round its slash, is what keeps "C/2024 A1" out.
TEST(DesignationTest, FindsMpecCodes) {
  const std::vector<TextCase> cases = {
      {"MPEC 2025-A1", "K25A01"},
      {"2025-A1", "K25A01"},
      {"2025-A01", "K25A01"},
      {"K25A01", "K25A01"},
      {"k25a01", "K25A01"},
      {"mpec 2024-a12", "K24A12"},
      {"2024 A12", "K24A12"},
      {"MPEC 2025-A123", "K25A123"},
      {"MPEC 2024-A12B", "K24A12B"},
      {"MPEC 1999-X5", "J99X05"},
      {"https://www.minorplanetcenter.net/mpec/K24/K24A12.html", "K24A12"},
      {"https://minorplanetcenter.net/mpec/k24/k24a12b.htm", "K24A12B"},
      {"https://minorplanetcenter.net/mpec/K24/K24A12.txt", "K24A12"},
      {"C/2024 A1", ""},
      {"p / 2019 Y1", ""},
      {"", ""},
      {"   ", ""},
      {"no circular here", ""},
      {"see MPEC  2023 - Y 45 for details", "K23Y45"},
      {"1850-A1", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(_mpec_packed_code(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace vemora
