// SPDX-License-Identifier: BSD-3-Clause
#include "base/json_read.h"

#include <string>

#include <gtest/gtest.h>

namespace vemora {
namespace {

// Checks the nesting limit of 512 levels and the two ways of reading JSON: read_json throws
// JsonReadError, while read_json_or_discarded returns a discarded value. The helper builds text
// with the given number of opening brackets followed by as many closing ones, and the tests use it
// on both sides of the limit.
std::string nested(int levels, char open = '[', char close = ']') {
  return std::string(static_cast<std::size_t>(levels), open) + std::string(static_cast<std::size_t>(levels), close);
}

struct DepthCase {
  const char* name;
  std::string text;
  bool within;
};

// An enclosing object adds one level: around nested(511) it makes 512 and passes, around
// nested(512) it makes 513 and fails. The string row also holds an escaped quote, after which
// brackets still belong to the string.
TEST(JsonRead, NestingIsCountedOutsideStrings) {
  const DepthCase cases[] = {
      {"flat", R"({"found": [1, 2], "x": {}})", true},
      {"at_the_limit", nested(512), true},
      {"one_level_more", nested(513), false},
      {"objects_count_too", R"({"a":)" + nested(511) + "}", true},
      {"mixed_over", R"({"a":)" + nested(512) + "}", false},
      {"brackets_in_strings", "[\"" + std::string(2000, '[') + "\\\"[[\"]", true},
  };
  for (const auto& c : cases) EXPECT_EQ(json_nesting_within(c.text), c.within) << c.name;
}

TEST(JsonRead, TooDeepIsRefusedBeforeParsing) {
  // A layout or state file nested 200,000 levels deep ends with this message,
  // not with a crash when the value is freed.
  try {
    (void)read_json(nested(200000, '{', '}'));
    FAIL() << "no error";
  } catch (const JsonReadError& e) {
    EXPECT_STREQ(e.what(), "nesting deeper than 512 levels");
  }
  EXPECT_TRUE(read_json_or_discarded(nested(200000)).is_discarded());
  // The size is 1 because the outermost array holds a single element, the next array.
  EXPECT_EQ(read_json(nested(512)).size(), 1u);
}

TEST(JsonRead, TextThatIsNotJsonGivesTheParsersMessage) {
  try {
    (void)read_json("{\"a\": ");
    FAIL() << "no error";
  } catch (const JsonReadError& e) {
    EXPECT_NE(std::string(e.what()).find("parse error"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(read_json_or_discarded("<html>").is_discarded());
  EXPECT_EQ(read_json_or_discarded(R"({"stations": {}})")["stations"], nlohmann::json::object());
}

}  // namespace
}  // namespace vemora
