// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/plain_answer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/cache/cache_json_reader.h"

namespace vemora {
namespace {

using json = nlohmann::json;

// The JSON value a read answer stands for, built back from what read() saw.
json rebuilt(const PlainAnswer& answer) {
  auto item = [&](std::size_t index) {
    // Starting from an explicit object makes an item without fields come out as {}; a default json
    // would stay null and differ from the parser's value.
    json object = json::object();
    for (const auto& field : answer.item(index)) {
      // The null flag has to be asked first, as the text alone would turn a null into a string.
      object[std::string(field.key)] = field.null ? json(nullptr) : json(std::string(field.text));
    }
    return object;
  };
  json found = json::array();
  for (const auto& entry : answer.found()) {
    // An entry that is not keyed stands for one item, added directly to the list.
    if (!entry.keyed) {
      found.push_back(item(entry.first_item));
      continue;
    }
    json items = json::array();
    // The items of all entries share one numbering, and a keyed entry owns the run from first_item
    // on: with first_item 3 and item_count 2 it holds items 3 and 4. A count of zero leaves the
    // empty array.
    for (std::size_t i = 0; i < entry.item_count; ++i) items.push_back(item(entry.first_item + i));
    found.push_back({{std::string(entry.line_key), items}});
  }
  return found;
}

struct TextCase {
  // Also becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::string text;
  // Whether read() takes the text. False does not mean invalid JSON: {"found":[{"a":5}]} parses
  // well and is still declined.
  bool plain;
};

class PlainAnswerText : public ::testing::TestWithParam<TextCase> {};

// What read() takes it must take with the values the full parser gives; what
// it declines goes to the full parser, which may still accept it.
TEST_P(PlainAnswerText, TakesThePlainShapeWithTheParsersValues) {
  const TextCase& c = GetParam();
  PlainAnswer answer;
  ASSERT_EQ(answer.read(c.text), c.plain);
  // A declined text has no values to compare.
  if (!c.plain) return;
  const json parsed = read_cache_json(c.text, 64);
  EXPECT_EQ(rebuilt(answer), parsed["found"]);
  for (const char* kind : {"malformed", "not_found"}) {
    // Both lists may be absent, and indexing a const json with a missing key is undefined, so
    // presence is tested first. Where present they must be empty, because rebuilt() carries only
    // the found entries.
    if (parsed.contains(kind)) {
      EXPECT_EQ(parsed[kind], json::array());
    }
  }
}

// The keys are in ascending order, which the plain shape requires; a new field has to be put in
// its sorted place, or the cases expecting true would be declined.
const std::string ITEM = R"({"iau_desig":"29149","obs80":"29149  C2005","obssubid":null,"status":"P"})";

INSTANTIATE_TEST_SUITE_P(
    Shapes, PlainAnswerText,
    ::testing::Values(
        TextCase{"SplitItem", R"({"found":[)" + ITEM + R"(],"malformed":[],"not_found":[]})", true},
        TextCase{"KeyedByALine", R"({"found":[{"29149  C2005":[)" + ITEM + "," + ITEM + R"(]}],"malformed":[]})", true},
        TextCase{"KeyedWithoutItems", R"({"found":[{"29149  C2005":[]}]})", true},
        TextCase{"EmptyItem", R"({"found":[{}]})", true},
        TextCase{"Blanks", " {\n\"found\" : [ { \"a\" : \"x\" , \"b\" : null } ] ,\t\"not_found\" : [ ] }\r\n", true},
        TextCase{"Escapes", R"({"found":[{"a":"tab\there \"q\" \\ \/ \u00e9\u20ac \ud83d\ude00 \b\f\n\r"}]})", true},
        TextCase{"Utf8", "{\"found\":[{\"a\":\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"}]}", true},
        TextCase{"NoEntries", R"({"found":[],"malformed":[],"not_found":[]})", false},
        TextCase{"NotFoundEntries", R"({"found":[)" + ITEM + R"(],"not_found":["29149  C2005"]})", false},
        TextCase{"MalformedEntries", R"({"found":[)" + ITEM + R"(],"malformed":[["x","why"]]})", false},
        TextCase{"OtherKey", R"({"error":"","found":[)" + ITEM + "]}", false},
        TextCase{"KindsOutOfOrder", R"({"malformed":[],"found":[)" + ITEM + "]}", false},
        TextCase{"KindTwice", R"({"found":[)" + ITEM + R"(],"found":[]})", false},
        TextCase{"FieldsOutOfOrder", R"({"found":[{"b":"1","a":"2"}]})", false},
        TextCase{"FieldTwice", R"({"found":[{"a":"1","a":"2"}]})", false},
        TextCase{"Number", R"({"found":[{"a":5}]})", false},
        TextCase{"Boolean", R"({"found":[{"a":true}]})", false},
        TextCase{"NestedObject", R"({"found":[{"a":{"b":"c"}}]})", false},
        TextCase{"KeyedWithTwoLines", R"({"found":[{"l1":[],"l2":[]}]})", false},
        TextCase{"KeyedItemNotAnObject", R"({"found":[{"l1":["text"]}]})", false},
        TextCase{"FoundNotAList", R"({"found":{"l1":[]}})", false},
        TextCase{"NotAnObject", R"([{"found":[]}])", false},
        TextCase{"LoneSurrogate", R"({"found":[{"a":"\ud83d"}]})", false},
        TextCase{"BadEscape", R"({"found":[{"a":"\x"}]})", false},
        TextCase{"ControlCharacter", "{\"found\":[{\"a\":\"x\ty\"}]}", false},
        TextCase{"InvalidUtf8", "{\"found\":[{\"a\":\"\xC3\x28\"}]}", false},
        TextCase{"TextAfterTheValue", R"({"found":[{"a":"x"}]} x)", false},
        TextCase{"Unterminated", R"({"found":[{"a":"x)", false},
        TextCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// The views of one read stay valid however many escapes its texts hold; the
// next read starts afresh.
TEST(PlainAnswer, EscapedTextsStayReadableAndTheNextReadStartsAfresh) {
  std::string text = R"({"found":[)";
  for (int i = 0; i < 200; ++i) {
    if (i > 0) text += ",";
    text += R"({"a":"\u00e9)" + std::to_string(i) + R"(\n","b":"plain)" + std::to_string(i) + R"("})";
  }
  text += "]}";
  PlainAnswer answer;
  ASSERT_TRUE(answer.read(text));
  ASSERT_EQ(answer.found().size(), 200u);
  // The texts are compared only after the whole answer was read, so the first views must have
  // outlived the decoding of all later escapes. Storage that moved while growing would leave them
  // dangling.
  for (std::size_t i = 0; i < 200; ++i) {
    const auto fields = answer.item(answer.found()[i].first_item);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].text, "\xC3\xA9" + std::to_string(i) + "\n") << i;
    EXPECT_EQ(fields[1].text, "plain" + std::to_string(i)) << i;
  }
  // The same object is used again: one entry, not 201, and its item is number 0, so nothing of the
  // first read may remain.
  ASSERT_TRUE(answer.read(R"({"found":[{"c":null}]})"));
  ASSERT_EQ(answer.found().size(), 1u);
  const auto fields = answer.item(0);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].key, "c");
  EXPECT_TRUE(fields[0].null);
}

}  // namespace
}  // namespace vemora
