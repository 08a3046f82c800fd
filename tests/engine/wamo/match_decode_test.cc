// SPDX-License-Identifier: BSD-3-Clause
#include "engine/wamo/match_decode.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/formats/obs80.h"
#include "engine/wamo/wamo_id.h"
#include "engine/rows/wamo_text.h"

namespace vemora {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

// With microseconds left at zero the expected times are whole seconds. They are compared with
// submission IDs that end in .001 or .123, so the checks hold only while the decoder drops the
// fraction.
UtcTime at(int y, unsigned mo, unsigned d, int h, int mi, int s, long long us = 0) {
  using namespace std::chrono;
  return UtcTime{sys_days{year{y} / mo / d}} + hours{h} + minutes{mi} + seconds{s} + microseconds{us};
}

// K19Y01A observed by F51 at 2019-12-25 02:57:46.08 UTC, in exact columns.
std::string reference_line() {
  std::string line(80, ' ');
  // Columns count from 1, hence the minus one: column 78 is index 77, and F51 fills columns 78 to
  // 80. Each text replaces as many blanks as it is long, so the line keeps its 80 characters; a
  // text running past column 80 would lengthen it.
  auto put = [&](int column, std::string_view text) { line.replace(column - 1, text.size(), text); };
  put(6, "K19Y01A");
  put(15, "C2019 12 25.12345");
  put(33, "12 34 56.78");
  put(45, "+12 34 56.7");
  put(66, "18.5 V");
  put(78, "F51");
  return line;
}

// The archived line of the MPC's tutorial answers.
const std::string ARCHIVED_29149 =
    "29149         C2005 10 10.39002 02 57 12.16 +09 01 47.3          16.5 Vro5016703";

// A fixture that cannot be opened leaves the text empty, and json::parse then throws, so the test
// fails there instead of going on with an empty answer.
json load(const std::string& name) {
  std::ifstream in(std::string(VEMORA_TEST_DATA_DIR) + "/wamo/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// The parsed line is a temporary that is gone when this returns. The tests read the rows
// afterwards, so a row must own whatever it takes from the line.
std::vector<WamoMatchRow> decode(const std::string& line, const json& payload) {
  return _extract_payload_rows(ParsedObs80::from_line(line), payload);
}

// An empty answer still gives a row, so the line asked about does not vanish from the results.
// Time and position come from that line: .12345 of a day is 10666.08 seconds, or 02:57:46.
TEST(MatchDecode, EmptyObjectIsOneNotFoundRow) {
  auto rows = decode(reference_line(), json::object());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].source, "not_found");
  EXPECT_EQ(rows[0].status, "not_found");
  EXPECT_EQ(rows[0].status_code, "not_found");
  EXPECT_EQ(rows[0].status_decoded, "No match info in response");
  EXPECT_EQ(rows[0].reason, "WAMO returned no known keys");
  EXPECT_EQ(rows[0].input_line, reference_line());
  EXPECT_EQ(rows[0].station, "F51");
  EXPECT_EQ(_format_time_iso(rows[0].observation_datetime), "2019-12-25 02:57:46");
  EXPECT_EQ(rows[0].ra_text, "12 34 56.78");
  EXPECT_EQ(rows[0].dec_text, "+12 34 56.7");
}

// An array is refused at the top level, although lists are normal inside found. The row has fixed
// texts and nothing of the payload, and its reason stays empty, unlike that of an empty object.
TEST(MatchDecode, PayloadThatIsNoObjectIsOneErrorRow) {
  for (const json& payload : {json::array(), json("text"), json(3), json(nullptr)}) {
    auto rows = decode(reference_line(), payload);
    ASSERT_EQ(rows.size(), 1u) << payload;
    EXPECT_EQ(rows[0].source, "error");
    EXPECT_EQ(rows[0].status, "Invalid response");
    EXPECT_EQ(rows[0].status_code, "invalid_response");
    EXPECT_EQ(rows[0].status_decoded, "WAMO response is not JSON object");
    EXPECT_EQ(rows[0].reason, "");
  }
}

TEST(MatchDecode, ErrorFieldAndBareItemPayloads) {
  auto error_rows = decode(reference_line(), json{{"error", " quota exceeded "}});
  ASSERT_EQ(error_rows.size(), 1u);
  EXPECT_EQ(error_rows[0].source, "error");
  EXPECT_EQ(error_rows[0].status, "error");
  EXPECT_EQ(error_rows[0].status_code, "error");
  EXPECT_EQ(error_rows[0].status_decoded, "quota exceeded");
  EXPECT_EQ(error_rows[0].reason, "quota exceeded");

  // The key alone makes it an error: a null value beside a found list still gives one error row.
  // There is no text to pass on, so status_decoded gets a stock sentence and reason stays empty.
  auto empty_error = decode(reference_line(), json{{"error", nullptr}, {"found", json::array()}});
  ASSERT_EQ(empty_error.size(), 1u);
  EXPECT_EQ(empty_error[0].status_decoded, "WAMO returned error field");
  EXPECT_EQ(empty_error[0].reason, "");

  // An object without any of the list keys is read as a found record itself when it has a record's
  // fields. It has no status_code of its own, so status fills that in as well.
  auto bare = decode(reference_line(), json{{"status", "P"}, {"submission_id", "2019-12-26T10:00:00.001_0000abcd"}});
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].source, "found");
  EXPECT_EQ(bare[0].status, "P");
  EXPECT_EQ(bare[0].status_code, "P");
  EXPECT_EQ(bare[0].submitted_at, at(2019, 12, 26, 10, 0, 0));
}

json two_items() {
  return json::array({{{"status", "P"}, {"submission_id", "2019-12-26T10:00:00.001_0000abcd"}},
                      {{"status", "P"}, {"submission_id", "2019-12-27T11:00:00.001_0000abce"}}});
}

TEST(MatchDecode, KeyedEntryInListGivesRowsForTheEchoedLine) {
  // WAMO answers for a line it reads from the key; what that line lacks comes
  // from the line we asked about.
  const std::string echoed = "K19Y01A C2019 12 26.50000 x F51";
  // The brace depth decides the shape: inside json::array the pair becomes an object with one key,
  // so found is a list holding one keyed entry.
  json payload = {{"found", json::array({{{echoed, two_items()}}})}};
  auto rows = decode(reference_line(), payload);
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) {
    EXPECT_EQ(row.input_line, echoed);
    EXPECT_EQ(row.source, "found");
    // Day 26.50000 is noon on the 26th, while the line asked about says 02:57:46 on the 25th, so
    // this time was read from the key. The key has no readable position, and the next two values
    // are those of the line asked about.
    EXPECT_EQ(row.observation_datetime, at(2019, 12, 26, 12, 0, 0));
    EXPECT_EQ(row.ra_text, "12 34 56.78");
    EXPECT_EQ(row.dec_text, "+12 34 56.7");
    EXPECT_EQ(row.station, "F51");
  }
  EXPECT_EQ(rows[0].submitted_at, at(2019, 12, 26, 10, 0, 0));
  EXPECT_EQ(rows[1].submitted_at, at(2019, 12, 27, 11, 0, 0));
}

// Here found is the keyed object itself, with no list around it. Both records still give rows, but
// these belong to the line asked about and keep its time on the 25th instead of noon on the 26th.
TEST(MatchDecode, KeyedObjectOutsideAListDropsTheKey) {
  const std::string echoed = "K19Y01A C2019 12 26.50000 x F51";
  json payload = {{"found", {{echoed, two_items()}}}};
  auto rows = decode(reference_line(), payload);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].input_line, reference_line());
  EXPECT_EQ(rows[1].input_line, reference_line());
  EXPECT_EQ(_format_time_iso(rows[1].observation_datetime), "2019-12-25 02:57:46");
}

// A key with an empty record list gives no row at all, not even the not_found row that an empty
// object gives. Code that reads the first row after a decode must allow for that.
TEST(MatchDecode, KeyedEntryWithoutItemsGivesNoRow) {
  json payload = {{"found", json::array({{{reference_line(), json::array()}}})}};
  EXPECT_TRUE(decode(reference_line(), payload).empty());
}

TEST(MatchDecode, EchoOfOurLineAsKeyIsOurLine) {
  json payload = {{"found", json::array({{{reference_line(), two_items()}}})}};
  auto rows = decode(reference_line(), payload);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].input_line, reference_line());
  EXPECT_EQ(_format_time_iso(rows[0].observation_datetime), "2019-12-25 02:57:46");
}

// The payload literal names the three lists in the opposite order to show that callers may rely on
// the order of the rows, not on how the answer was written.
TEST(MatchDecode, RowOrderIsFoundMalformedNotFound) {
  json payload = {{"not_found", json::array({"nf"})},
                  {"malformed", json::array({"bad"})},
                  {"found", json::array({{{"status", "P"}}})}};
  auto rows = decode(reference_line(), payload);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].source, "found");
  EXPECT_EQ(rows[1].source, "malformed");
  EXPECT_EQ(rows[2].source, "not_found");
}

TEST(MatchDecode, SubmissionTimeSources) {
  struct Case {
    json item;
    std::optional<UtcTime> expected;
  };
  // The first case holds two times a year apart and so fixes the precedence: submitted_at wins
  // over submission_id. The others have one source each: fourteen digits in parentheses, the front
  // of a submission ID or block ID, and a time inside the status text, where missing seconds count
  // as zero.
  std::vector<Case> cases = {
      {{{"status", "P"}, {"submitted_at", "2020-01-02T03:04:05Z"}, {"submission_id", "2019-01-01T00:00:00"}},
       at(2020, 1, 2, 3, 4, 5)},
      {{{"status", "P"}, {"submission_time", "(20191225031245)"}}, at(2019, 12, 25, 3, 12, 45)},
      {{{"status", "P"}, {"submission_id", "2019-12-25T03:12:45.123_0000FzZw"}}, at(2019, 12, 25, 3, 12, 45)},
      {{{"status", "P"}, {"submission_block_id", "2019-12-25T03:12:45.123_0000FzZw_01"}},
       at(2019, 12, 25, 3, 12, 45)},
      {{{"status", "P"}, {"status_decoded", "line\tfound\t2019-12-25 03:12 UTC\t "}}, at(2019, 12, 25, 3, 12, 0)},
      {{{"status", "P"}, {"status_decoded", "no time here"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto rows = _row_from_payload_item(ParsedObs80::from_line(reference_line()), c.item, "found");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].submitted_at, c.expected) << c.item;
  }
}

TEST(MatchDecode, EchoedLineAndTimeTagLeaveTheStatusWord) {
  // The reference line starts with five blanks, as its first text stands in column 6. Trimming
  // takes them off the raw text, hence substr(5) below, while status_decoded loses the whole line
  // and the separator after it.
  std::string status = reference_line() + " | (2019-12-25T03:12:45.123_X) | found";
  auto rows = _row_from_payload_item(ParsedObs80::from_line(reference_line()),
                                     {{"status", "P"}, {"status_decoded", status}}, "found");
  EXPECT_EQ(rows[0].raw_status_decoded, status.substr(5));
  EXPECT_EQ(rows[0].status_decoded, "(2019-12-25T03:12:45.123_X) | found");
  // The time tag stays in status_decoded and comes off only with this call. The submission time
  // checked next was read from that tag, as the item has no other source for it.
  EXPECT_EQ(_strip_timetag_prefix(rows[0].status_decoded), "found");
  EXPECT_EQ(rows[0].submitted_at, at(2019, 12, 25, 3, 12, 45));
}

// Each field is cleaned in its own way. The code loses its parentheses and what follows them, the
// identification ends before "by", and ref is trimmed at its ends but keeps its three inner
// spaces. A status_code in the item wins over status.
TEST(MatchDecode, FieldNamesAndIdentifications) {
  auto line = ParsedObs80::from_line(reference_line());
  auto row = _row_from_payload_item(line,
                                    {{"status", "P"},
                                     {"status_code", "ok"},
                                     {"code", " (JueAhg010000566w0100000Te). extra"},
                                     {"identified", "2019 AN5 by F51"},
                                     {"mps_id", "MPS 123456"},
                                     {"ref", " MPS   145016 "},
                                     {"iau_desig", "29149"},
                                     {"reason", "because"}},
                                    "found")[0];
  EXPECT_EQ(row.status_code, "ok");
  EXPECT_EQ(row.wamo_code, "JueAhg010000566w0100000Te");
  EXPECT_EQ(row.identified_as, "2019 AN5");
  EXPECT_EQ(row.published_in_mps, "MPS 123456");
  EXPECT_EQ(row.ref, "MPS   145016");
  EXPECT_EQ(row.iau_desig, "29149");
  EXPECT_EQ(row.reason, "because");

  auto from_text = _row_from_payload_item(
      line, {{"status", "P"}, {"status_decoded", "seen, published in MPS 99-1 and identified as (2019 AN5)"}},
      "found")[0];
  EXPECT_EQ(from_text.identified_as, "2019 AN5");
  EXPECT_EQ(from_text.published_in_mps, "MPS 99-1");
  EXPECT_EQ(from_text.wamo_code, "");

  // Fourteen digits are a time tag, here 2019-12-25 03:12:45, and no designation, so the value is
  // dropped instead of shown as an object's name.
  auto timetag_identity = _row_from_payload_item(line, {{"status", "P"}, {"identified_as", "20191225031245"}},
                                                 "found")[0];
  EXPECT_EQ(timetag_identity.identified_as, "");
}

// An empty line has no station, so the item must supply it. The observatory field is trimmed and
// put in upper case; in an ID the three-character part between or after underscores is taken, so
// _i41_07 gives I41 and not 07.
TEST(MatchDecode, StationFallbacksForLinesWithoutStation) {
  auto line = ParsedObs80::from_line("");
  auto observatory = _row_from_payload_item(line, {{"status", "P"}, {"observatory", " g96 "}}, "found")[0];
  EXPECT_EQ(observatory.station, "G96");
  auto from_id = _row_from_payload_item(line, {{"status", "P"}, {"submission_id", "2019-12-25T03:12:45_i41_07"}},
                                        "found")[0];
  EXPECT_EQ(from_id.station, "I41");
  auto from_block = _row_from_payload_item(line, {{"status", "P"}, {"submission_block_id", "x_W68"}}, "found")[0];
  EXPECT_EQ(from_block.station, "W68");
}

// Text or a number in found still counts as found, with its text as the status. There are no
// fields to read, so the reason says so and no raw payload is kept.
TEST(MatchDecode, FoundItemWithoutStructure) {
  auto rows = decode(reference_line(), {{"found", json::array({"just text", 42})}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].status, "found");
  EXPECT_EQ(rows[0].status_code, "found");
  EXPECT_EQ(rows[0].status_decoded, "just text");
  EXPECT_EQ(rows[0].raw_status_decoded, "just text");
  EXPECT_EQ(rows[0].reason, "WAMO data missing structure");
  EXPECT_EQ(rows[1].status_decoded, "42");
  EXPECT_FALSE(rows[0].raw_payload.has_value());
}

TEST(MatchDecode, MalformedAndNotFoundItems) {
  // Malformed entries may be plain text or an object. In the object, message serves as both reason
  // and status text, and id is taken as the submission ID.
  auto rows = decode(reference_line(),
                     {{"malformed", json::array({"cannot parse", {{"message", "bad columns"}, {"id", "X1"}}})},
                      {"not_found", json::array({{{"status", "N"}, {"reason", "unknown"}, {"status_decoded",
                                                                                        reference_line() + " | gone"}}})}});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].source, "malformed");
  EXPECT_EQ(rows[0].status, "malformed");
  EXPECT_EQ(rows[0].status_code, "malformed");
  EXPECT_EQ(rows[0].reason, "cannot parse");
  EXPECT_EQ(rows[0].status_decoded, "cannot parse");
  EXPECT_EQ(rows[0].raw_status_decoded, "cannot parse");

  EXPECT_EQ(rows[1].reason, "bad columns");
  EXPECT_EQ(rows[1].status_decoded, "bad columns");
  EXPECT_EQ(rows[1].submission_id, "X1");
  EXPECT_EQ(rows[1].status, "malformed");

  EXPECT_EQ(rows[2].source, "not_found");
  EXPECT_EQ(rows[2].status, "N");
  // The item's own status is kept as N, but the code names the list it came from. For found items
  // the code follows the status instead.
  EXPECT_EQ(rows[2].status_code, "not_found");
  EXPECT_EQ(rows[2].reason, "unknown");
  EXPECT_EQ(rows[2].status_decoded, "gone");
  EXPECT_FALSE(rows[2].submitted_at.has_value());
  EXPECT_FALSE(rows[2].raw_payload.has_value());
}

// The service's malformed entries are [input, message] pairs.
TEST(MatchDecode, MalformedPairTakesTheMessage) {
  json payload = {{"malformed", json::array({json::array({reference_line(), "Note that it failed."})})}};
  auto rows = decode(reference_line(), payload);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].source, "malformed");
  // Only the second element of the pair is used. Taking the first would show the user's own line
  // as the reason for its refusal.
  EXPECT_EQ(rows[0].reason, "Note that it failed.");
  EXPECT_EQ(rows[0].status_decoded, "Note that it failed.");
  EXPECT_EQ(rows[0].raw_status_decoded, "Note that it failed.");
}

// A not-found entry that only echoes the line is no reason; the discovery
// pass then writes its own "no WAMO match" text.
TEST(MatchDecode, NotFoundEchoLeavesTheReasonEmpty) {
  // The line is parsed with its line ending, and the echoes come back raw, in query form and with
  // blanks around them. Each must be recognised as the same line, so the comparison cannot be one
  // of exact bytes.
  auto parsed = ParsedObs80::from_line(reference_line() + "\r\n");
  for (const std::string& echo : {reference_line(), parsed.query_line, " " + reference_line() + " "}) {
    auto rows = _extract_payload_rows(parsed, {{"not_found", json::array({echo})}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].source, "not_found");
    EXPECT_EQ(rows[0].reason, "");
    // The echo is kept here exactly as received, blanks included; only the reason is emptied.
    EXPECT_EQ(rows[0].status_decoded, echo);
    EXPECT_EQ(rows[0].raw_status_decoded, echo);
  }
  auto other = _extract_payload_rows(parsed, {{"not_found", json::array({"some other line"})}});
  EXPECT_EQ(other[0].reason, "some other line");
}

// WAMO puts its archived form of the line in front of the status sentence,
// which need not be the line we sent.
TEST(MatchDecode, ArchivedLineEchoIsRemovedToo) {
  std::string sent = ARCHIVED_29149;
  // The replacement is twelve characters long, five blanks and seven of designation, so the later
  // columns do not move. The line sent now differs from the archived one in its first twelve
  // columns only.
  sent.replace(0, 12, "     K05T10A");
  // The fixture is an object keyed by the line, so this takes the list under its first key and the
  // first record of that list.
  json item = load("ex2_mixed_found2_obs80_item.json").begin().value()[0];
  auto rows = decode(sent, {{"found", json::array({{{sent, json::array({item})}}})}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].input_line, sent);
  EXPECT_EQ(rows[0].status_decoded,
            "(JueAhg010000566w0100000Te) has been identified as (29149) and published in MPS   145016.");
}

TEST(MatchDecode, RealTrkSubAnswer) {
  json payload = load("ex1_trksub_response_assembled.json");
  auto rows = decode("5T0D452 703", payload);
  // The pass works on the finished rows in place and must run before wamo_code_is_valid and
  // wamo_code_warning are checked.
  _apply_wamo_id_pass(rows);
  ASSERT_EQ(rows.size(), 4u);
  const char* suffixes[] = {"Te", "Tf", "Tg", "Th"};
  const char* lines[] = {
      "29149         C2005 10 10.39002 02 57 12.16 +09 01 47.3          16.5 Vro5016703",
      "29149         C2005 10 10.39767 02 57 11.91 +09 01 42.1          16.4 Vro5016703",
      "29149         C2005 10 10.40533 02 57 11.66 +09 01 37.1          16.5 Vro5016703",
      "29149         C2005 10 10.41303 02 57 11.41 +09 01 31.8          16.4 Vro5016703",
  };
  // The ASSERT on four rows also guards this loop, since suffixes and lines have four entries
  // each.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const WamoMatchRow& row = rows[i];
    std::string obsid = std::string("JueAhg010000566w0100000") + suffixes[i];
    std::string sentence = "(" + obsid + ") has been identified as (29149) and published in MPS   145016.";
    SCOPED_TRACE(i);
    EXPECT_EQ(row.input_line, "5T0D452 703");
    EXPECT_EQ(row.source, "found");
    EXPECT_EQ(row.status, "P");
    EXPECT_EQ(row.status_code, "P");
    EXPECT_EQ(row.raw_status_decoded, std::string(lines[i]) + " " + sentence);
    EXPECT_EQ(row.status_decoded, sentence);
    EXPECT_EQ(row.wamo_code, obsid);
    EXPECT_TRUE(row.wamo_code_is_valid);
    EXPECT_EQ(row.wamo_code_warning, "");
    EXPECT_EQ(row.identified_as, "29149");
    EXPECT_EQ(row.published_in_mps, "MPS   145016");
    EXPECT_EQ(row.submission_id, "2005-10-10T11:25:48.001_0000566w");
    EXPECT_EQ(row.submitted_at, at(2005, 10, 10, 11, 25, 48));
    EXPECT_EQ(row.submission_iso(), "2005-10-10 11:25:48");
    EXPECT_FALSE(row.submission_inferred_from_observation);
    // The asked text is a trkSub with a station, not an observation line, so it offers no time or
    // position. The line in front of the record's status text is not used for them either.
    EXPECT_FALSE(row.observation_datetime.has_value());
    EXPECT_EQ(row.ref, "MPS   145016");
    EXPECT_EQ(row.iau_desig, "29149");
    EXPECT_EQ(row.station, "703");
    EXPECT_EQ(row.reason, "");
    EXPECT_EQ(row.ra_text, "");
    EXPECT_FALSE(row.is_satellite);
    ASSERT_TRUE(row.raw_payload.has_value());
    EXPECT_EQ(*row.raw_payload, payload["found"][0]["5T0D452 703"][i]);
  }
}

TEST(MatchDecode, RealObs80Answer) {
  // The same kind of record as in the trkSub answer, but asked for by its line. The text and
  // status fields come out alike, while time, position and input_line now come from the line.
  json payload = {{"found", json::array({load("ex2_mixed_found2_obs80_item.json")})},
                  {"malformed", json::array()},
                  {"not_found", json::array()}};
  auto rows = decode(ARCHIVED_29149, payload);
  _apply_wamo_id_pass(rows);
  ASSERT_EQ(rows.size(), 1u);
  const WamoMatchRow& row = rows[0];
  EXPECT_EQ(row.input_line, ARCHIVED_29149);
  EXPECT_EQ(row.source, "found");
  EXPECT_EQ(row.status, "P");
  EXPECT_EQ(row.status_code, "P");
  EXPECT_EQ(row.status_decoded,
            "(JueAhg010000566w0100000Te) has been identified as (29149) and published in MPS   145016.");
  EXPECT_EQ(row.wamo_code, "JueAhg010000566w0100000Te");
  EXPECT_TRUE(row.wamo_code_is_valid);
  EXPECT_EQ(row.identified_as, "29149");
  EXPECT_EQ(row.published_in_mps, "MPS   145016");
  EXPECT_EQ(row.submission_id, "2005-10-10T11:25:48.001_0000566w");
  EXPECT_EQ(row.submission_iso(), "2005-10-10 11:25:48");
  EXPECT_EQ(_format_time_iso(row.observation_datetime), "2005-10-10 09:21:37");
  EXPECT_EQ(row.ra_text, "02 57 12.16");
  EXPECT_EQ(row.dec_text, "+09 01 47.3");
  EXPECT_EQ(row.station, "703");
  EXPECT_EQ(row.ref, "MPS   145016");
  EXPECT_EQ(row.iau_desig, "29149");
  EXPECT_EQ(row.reason, "");
}

// A run that keeps no answers has rows decoded with only the ID fields of
// their items: they must be the rows a full decode gives once trimmed.
TEST(MatchDecode, RowsKeepingIdFieldsOnlyAreTheTrimmedRows) {
  // The obsid ends up inside 70 nested arrays, and code below is an object. Such odd values in ID
  // fields must be treated alike by the full and the lean decode.
  json deep = "JueAhg010000566w0100000Te";
  for (int i = 0; i < 70; ++i) deep = json::array({std::move(deep)});
  const json item = {{"status", "P"},
                     {"obs80", ARCHIVED_29149},
                     {"obsid", "JueAhg010000566w0100000Te"},
                     {"code", {{"inner", json::array({1, "C2005"})}}},
                     {"id", deep},
                     {"submission_id", "2005-10-10T11:25:48.001_0000566w"}};
  const std::string other_line = "K19Y01A C2019 12 26.50000 x F51";
  // The cases cover the ways a row gets its payload: a real answer, two records under our line,
  // one under another line, a mix of record, text and number, a bare record, and an empty object.
  const std::vector<std::pair<std::string, json>> cases = {
      {ARCHIVED_29149,
       {{"found", json::array({load("ex2_mixed_found2_obs80_item.json")})},
        {"malformed", json::array()},
        {"not_found", json::array()}}},
      {reference_line(), {{"found", json::array({{{reference_line(), json::array({item, item})}}})}}},
      {reference_line(), {{"found", json::array({{{other_line, json::array({item})}}})}}},
      {reference_line(), {{"found", json::array({item, "bare text", 12})}, {"not_found", json::array({"x"})}}},
      {reference_line(), item},
      {reference_line(), json::object()},
  };
  for (const auto& [line, payload] : cases) {
    const ParsedObs80 parsed = ParsedObs80::from_line(line);
    std::vector<WamoMatchRow> trimmed = _extract_payload_rows(parsed, payload);
    // The expected rows are made the long way, by decoding in full and then trimming each row in
    // place. The lean decode must reach the same result without that second step.
    for (auto& row : trimmed) _keep_wamo_id_fields_only(row);
    const std::vector<WamoMatchRow> lean = _extract_payload_rows(parsed, payload, RawPayloadKept::kWamoIdFields);
    ASSERT_EQ(lean.size(), trimmed.size()) << payload.dump();
    for (std::size_t i = 0; i < lean.size(); ++i) {
      EXPECT_TRUE(lean[i] == trimmed[i]) << payload.dump() << " row " << i;
      if (lean[i].raw_payload) {
        EXPECT_EQ(*lean[i].raw_payload, *trimmed[i].raw_payload);
        // The observation line is not an ID field, so it must be gone; keeping it would defeat the
        // purpose of the lean mode.
        EXPECT_FALSE(lean[i].raw_payload->contains("obs80"));
      }
    }
  }
}

TEST(MatchDecode, RealMalformedOnlyAnswer) {
  auto rows = decode("NotARealIdentifier12345", load("ex6_malformed_only_response.json"));
  _apply_wamo_id_pass(rows);
  ASSERT_EQ(rows.size(), 1u);
  const std::string message =
      "Note that one or more of your lines including \"NotARealIdentifier12345\" could not be parsed as an obsid, "
      "trksub, submission_id, or submission_block_id.";
  EXPECT_EQ(rows[0].input_line, "NotARealIdentifier12345");
  EXPECT_EQ(rows[0].source, "malformed");
  EXPECT_EQ(rows[0].status, "malformed");
  EXPECT_EQ(rows[0].status_code, "malformed");
  EXPECT_EQ(rows[0].status_decoded, message);
  EXPECT_EQ(rows[0].raw_status_decoded, message);
  EXPECT_EQ(rows[0].reason, message);
  // The message quotes the user's input, but the ID pass must not take that for a WAMO code.
  EXPECT_EQ(rows[0].wamo_code, "");
  EXPECT_EQ(rows[0].submission_id, "");
  EXPECT_FALSE(rows[0].raw_payload.has_value());
}

TEST(CoerceEntries, Shapes) {
  json item = {{"obs80", "x"}};
  EXPECT_TRUE(_coerce_entries(json(nullptr)).empty());
  EXPECT_EQ(_coerce_entries(json::array({1, 2})).size(), 2u);
  auto one = _coerce_entries(item);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(*one[0], item);
  // Objects without record fields are opened level by level, and lists are flattened. The item
  // under c has an obs80 field and stays whole, and the null under e is left out, so four entries
  // remain in key order.
  json nested = {{"a", {{"b", json::array({1, 2})}, {"c", item}}}, {"d", "text"}, {"e", nullptr}};
  std::vector<json> got;
  for (const json* entry : _coerce_entries(nested)) got.push_back(*entry);
  EXPECT_THAT(got, ElementsAre(json(1), json(2), item, json("text")));
  EXPECT_EQ(_coerce_entries(json("solo")).size(), 1u);
}

TEST(BatchKeys, LookupKeyTestAndTarget) {
  std::string with_internal = reference_line();
  // Index 56 with length 7 overwrites columns 57 to 63. The line must be found by its raw text as
  // well as by its query_line, with blanks around it or not.
  with_internal.replace(56, 7, "abc1234");
  std::vector<ParsedObs80> lines = {ParsedObs80::from_line(with_internal), ParsedObs80::from_line("K19Y01A C2019 12 26.5 a F51")};
  auto lookup = _build_batch_line_lookup(lines);
  EXPECT_TRUE(_looks_like_batch_obs80_key(with_internal, lookup));
  EXPECT_TRUE(_looks_like_batch_obs80_key(" " + lines[0].query_line + " ", lookup));
  // This key is in no input line; the C followed by a date is what makes it look like an
  // observation. Six plain words, as in the last check, are not enough.
  EXPECT_TRUE(_looks_like_batch_obs80_key("X C2020 01 02.5 a b c", lookup));
  EXPECT_FALSE(_looks_like_batch_obs80_key("5T0D452 703", lookup));
  EXPECT_FALSE(_looks_like_batch_obs80_key("   ", lookup));
  EXPECT_FALSE(_looks_like_batch_obs80_key("a b c d e f", lookup));

  auto known = _target_line_for_batch_key(lines[0].query_line, lookup);
  // The target points at the element of lines itself, so that vector must stay alive and must not
  // grow while the lookup or its results are in use.
  EXPECT_EQ(known.known, &lines[0]);
  EXPECT_EQ(known.line().raw, with_internal);
  // Index 77 is column 78, so only the station changes and the line no longer matches any input.
  // known is then null, and line() gives a line parsed from the key itself.
  std::string unknown = reference_line();
  unknown.replace(77, 3, "G96");
  auto read = _target_line_for_batch_key(unknown, lookup);
  ASSERT_EQ(read.known, nullptr);
  EXPECT_EQ(read.line().raw, unknown);
  EXPECT_EQ(read.line().station, "G96");
  EXPECT_EQ(read.line().ra_text, "12 34 56.78");
}

TEST(BatchKeys, ByteOrderMarkOfAnInputLineIsNotPartOfItsKey) {
  // The three bytes are the UTF-8 byte order mark that may stand at the start of a text file. The
  // answer's key comes without it and must still lead to this line.
  std::vector<ParsedObs80> lines = {ParsedObs80::from_line("\xEF\xBB\xBF" + reference_line())};
  auto lookup = _build_batch_line_lookup(lines);
  EXPECT_EQ(_target_line_for_batch_key(reference_line(), lookup).known, &lines[0]);
}

// A later line with the same text takes the key over.
TEST(BatchKeys, LaterEqualLineWins) {
  std::vector<ParsedObs80> lines = {ParsedObs80::from_line(reference_line()), ParsedObs80::from_line(reference_line())};
  auto lookup = _build_batch_line_lookup(lines);
  // Both lines have the same text, so only the address tells which of them was chosen.
  EXPECT_EQ(_target_line_for_batch_key(reference_line(), lookup).known, &lines[1]);
}

// Deep nesting must cost no recursion: copies and texts of items are cut.
// Whether a found entry is keyed by a line decides what its rows are; the
// decoder's own test must agree with the lookup test for every kind of key.
TEST(BatchKeys, EntryIsKeyedExactlyWhenItsKeyNamesALine) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string spaced = "K19Y01A C2019 12 25 12345 12 34 56.78 +12 34 56.7 18.5 V F51";
  // A line may have the same text as a record field, here status. The same key then names a line
  // in one lookup and a field in another, so the test goes through each line with each key.
  const std::vector<std::string> lines = {reference_line(), bom + reference_line(), spaced, "status", bom + "status"};
  const std::vector<std::string> keys = {
      reference_line(), " " + reference_line() + " ", _canonical_query_obs80_line(spaced), spaced, "status",
      " status", "iau_desig", "submission_block_id", "K19Y01A C2019 12 26.50000 x F51", "x y", "", bom + "status"};
  for (const std::string& line : lines) {
    const std::vector<ParsedObs80> parsed = {ParsedObs80::from_line(line)};
    const BatchLineLookup lookup = _build_batch_line_lookup(parsed);
    for (const std::string& key : keys) {
      const json payload = {{"found", json::array({{{key, json::array({{{"status", "P"}}})}}})}};
      const auto rows = _extract_payload_rows(parsed[0], payload);
      ASSERT_EQ(rows.size(), 1u);
      // If the key counts as a line, the record below it is read and the status is P. Otherwise
      // the outer object is taken as the record, and its status is something else. One row comes
      // out in both cases, so the status tells which way was taken.
      EXPECT_EQ(rows[0].status == "P", _looks_like_batch_obs80_key(key, lookup)) << "line '" << line << "' key '" << key << "'";
    }
  }
  // Both ways occur above.
  EXPECT_TRUE(_looks_like_batch_obs80_key("status", _build_batch_line_lookup({ParsedObs80::from_line(bom + "status")})));
  // The list of lines is a temporary that lives to the end of this statement, which covers the
  // lookup that refers to it.
  EXPECT_FALSE(_looks_like_batch_obs80_key("status", _build_batch_line_lookup({ParsedObs80::from_line(spaced)})));
}

TEST(MatchDecode, HostileShapesDoNotCrash) {
  // 200000 nested arrays would exhaust the stack of code that calls itself once per level.
  std::string deep(200000, '[');
  deep += std::string(200000, ']');
  json deep_object = json::object();
  for (int i = 0; i < 100000; ++i) {
    json outer = json::object();
    // Moving keeps each step at constant cost. A copy of a json value walks all its levels
    // recursively, so copying here could itself overflow the stack.
    outer["k"] = std::move(deep_object);
    deep_object = std::move(outer);
  }
  json with_status = json::object();
  with_status["status"] = "P";
  with_status["x"] = json::parse(deep);
  json payload = json::object();
  payload["found"] = json::array();
  payload["found"].push_back(json::parse(deep));
  payload["found"].push_back(std::move(with_status));
  payload["malformed"] = json::array();
  payload["malformed"].push_back(json::parse(deep));
  payload["not_found"] = std::move(deep_object);
  auto rows = decode(reference_line(), payload);
  _apply_wamo_id_pass(rows);
  // The two found entries and the malformed one give a row each. The 100000 nested objects under
  // not_found end in an empty one, hold no entry and add no row.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].reason, "WAMO data missing structure");
  EXPECT_EQ(rows[1].status, "P");
  EXPECT_EQ(rows[2].source, "malformed");
}

}  // namespace
}  // namespace vemora
