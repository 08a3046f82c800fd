// SPDX-License-Identifier: BSD-3-Clause
// Cached answers read from their text give the rows the tree decoder gives.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/cache/plain_answer.h"
#include "engine/cache/response_cache.h"
#include "engine/formats/obs80.h"
#include "engine/wamo/match_decode.h"
#include "engine/wamo/wamo_id.h"

namespace vemora {
namespace {

using json = nlohmann::json;

// The path is relative to the test data directory. A file that can't be opened leaves the text
// empty, and json::parse throws on empty text, so a missing fixture stops the run instead of
// yielding a null value.
json load(const std::string& path) {
  std::ifstream in(std::string(VEMORA_TEST_DATA_DIR) + "/" + path);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// The text the cache holds for an answer.
std::string stored_text(const json& payload) {
  const std::string blob = _pack_cache_json(payload);
  // zlib needs the room for the output up front, so an answer may unpack to at most 1 MiB here; a
  // longer one makes uncompress return an error and fails the check below.
  std::string text(1 << 20, '\0');
  // Goes in as the room available and comes back as the number of bytes written, which the resize
  // below uses to cut off the unused zeros.
  uLongf size = text.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(text.data()), &size, reinterpret_cast<const Bytef*>(blob.data()),
                       blob.size()),
            Z_OK);
  text.resize(size);
  return text;
}

json answer(json found, json not_found = json::array()) {
  return {{"found", std::move(found)}, {"malformed", json::array()}, {"not_found", std::move(not_found)}};
}

// One stored answer and the line asked for. The name becomes part of the test name, so it must be
// unique and hold only letters, digits and underscores.
struct AnswerCase {
  std::string name;
  std::string line;  // the queried line
  json payload;
  bool plain;  // whether the rows come from the text
};

// The records of the MPC's tutorial answers, each as the cache stores it for
// its own line: split out of a batch answer, and as a one-line answer keyed by
// the line; then the shapes that need the full decoding.
std::vector<AnswerCase> cases() {
  std::vector<json> records;
  const json tutorial_item = load("wamo_client/found_obs80_item.json");
  const json trksub_answer = load("wamo/ex1_trksub_response_assembled.json");
  const json mixed_item = load("wamo/ex2_mixed_found2_obs80_item.json");
  // Each source is an object whose first member holds a list of records. The key is dropped,
  // because the cases below build their own keys.
  for (const json* keyed : {&tutorial_item, &trksub_answer["found"][0], &mixed_item}) {
    for (const json& record : keyed->begin().value()) records.push_back(record);
  }

  std::vector<AnswerCase> out;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const json& record = records[i];
    const std::string line = record["obs80"];
    const std::string n = std::to_string(i);
    out.push_back({"Split" + n, line, answer({record}), true});
    out.push_back({"OneLine" + n, line, answer({{{line, {record}}}}), true});
  }

  const json tutorial = records.front();
  const std::string line = tutorial["obs80"];
  json fields = tutorial;
  // The quotes and the tab stand escaped in JSON text, so a reader working on the raw text has to
  // undo them to match the tree decoder.
  fields["status_decoded"] = line + " (JueAhg010000566w0100000Te) caf\u00e9 \"quoted\"\thas been identified as (29149)\t2005-10-10T11:25:48";
  fields["submitted_at"] = " 2005-10-10 11:25:48 ";
  fields["station"] = "703";
  fields["code"] = "(JueAhg010000566w0100000Te) and more";
  fields["identified"] = "29149 by 703";
  fields["published_mps"] = nullptr;
  fields["reason"] = "  spaced  ";
  out.push_back({"MoreFields", line, answer({fields}), true});
  json nulls = tutorial;
  for (const char* key : {"iau_desig", "ref", "status", "submission_id"}) nulls[key] = nullptr;
  out.push_back({"Nulls", line, answer({nulls}), true});
  // This id has 19 characters, the second length the ID check accepts besides 25, and it also
  // stands in the parentheses of the status text.
  json short_id = tutorial;
  short_id["obsid"] = "2005-10-10T11:25:48";
  short_id["status_decoded"] = line + " (2005-10-10T11:25:48) has been identified as (29149).";
  out.push_back({"ShortId", line, answer({short_id}), true});
  out.push_back({"TwoItemsAndAnEmptyOne", line, answer({tutorial, json::object(), fields}), true});
  // The key is the line plus two blanks. It must still count as the queried line, or no rows would
  // come out.
  out.push_back({"KeyedWithTrailingBlanks", line, answer({{{line + "  ", {tutorial, nulls}}}}), true});

  std::string other_line;
  for (const json& record : records) {
    if (record["obs80"] != line) other_line = record["obs80"];
  }
  EXPECT_FALSE(other_line.empty());
  // From here on the text reader must give no rows: a foreign key, a key inside an item equal to
  // the line, a number as value, a filled not_found list and an empty found list.
  out.push_back({"KeyedByAnotherLine", line, answer({{{other_line, {tutorial}}}}), false});
  json naming = tutorial;
  naming[line] = "a key that is the line";
  out.push_back({"ItemKeyNamesTheLine", line, answer({naming}), false});
  json number = tutorial;
  number["n"] = 5;
  out.push_back({"NumberValue", line, answer({number}), false});
  out.push_back({"NotFoundToo", line, answer({tutorial}, {line}), false});
  out.push_back({"NoEntries", line, answer(json::array()), false});
  return out;
}

class PlainAnswerRows : public ::testing::TestWithParam<AnswerCase> {};

// Each payload is packed as for the cache and then read by two routes, from the unpacked text and
// from the parsed tree. Both kinds of kept payload are tried, since they change what each row
// carries.
TEST_P(PlainAnswerRows, SameRowsAsTheTreeDecoderOrNone) {
  const AnswerCase& c = GetParam();
  const ParsedObs80 line = ParsedObs80::from_line(c.line);
  const std::string text = stored_text(c.payload);
  const json tree = _unpack_cache_json(_pack_cache_json(c.payload));
  for (RawPayloadKept kept : {RawPayloadKept::kWhole, RawPayloadKept::kWamoIdFields}) {
    PlainAnswer plain;
    std::optional<std::vector<WamoMatchRow>> rows;
    // A refusal by read and one by the row extraction look the same here: rows stays empty in both
    // cases.
    if (plain.read(text)) rows = _extract_plain_answer_rows(line, plain, kept);
    ASSERT_EQ(rows.has_value(), c.plain) << text;
    if (!rows) continue;
    std::vector<WamoMatchRow> expected = _extract_payload_rows(line, tree, kept);
    // Without this, two empty lists would compare equal and the case would prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(*rows, expected);
    // And so after the ID check, which reads the kept answer fields.
    _apply_wamo_id_pass(*rows);
    _apply_wamo_id_pass(expected);
    EXPECT_EQ(*rows, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(CachedAnswers, PlainAnswerRows, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vemora
