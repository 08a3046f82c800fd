// SPDX-License-Identifier: BSD-3-Clause
#include "engine/wamo/identifier_decode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/formats/obs80.h"
#include "engine/rows/wamo_text.h"
#include "engine/wamo/identifier_client.h"

namespace vemora {
namespace {

using nlohmann::json;

// The day fraction decides the time the tests expect: .39002 of a day is 33697.7 seconds, so
// 09:21:37 once the rest of the second is dropped. The fields are found by column, so the runs of
// spaces must stay as they are.
const std::string ARCHIVED = "29149         C2005 10 10.39002 02 57 12.16 +09 01 47.3          16.5 Vro5016703";
// The day has six decimals here and runs straight into the right ascension: 13.588963 is followed
// by 02 54 32.05 without a space, so splitting at blanks would misread it. .588963 of a day is
// 50886.4 seconds, which gives 14:08:06.
const std::string HELD_LINE = "23662         C2025 11 13.58896302 54 32.05 +22 24 23.0          17.6 RV~9KD2D29";

json load(const std::string& name) {
  std::ifstream in(std::string(VEMORA_TEST_DATA_DIR) + "/wamo/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

WamoIdentifier id(std::string text, std::string kind, std::vector<std::string> lines = {}) {
  WamoIdentifier identifier;
  identifier.text = std::move(text);
  identifier.kind = std::move(kind);
  identifier.fallback_lines = std::move(lines);
  return identifier;
}

// A found record whose obs80 is null. The observation line still stands at the front of
// status_decoded, where the decoder has to cut it off without taking a time or a position from it.
json pending_record(const std::string& obsid) {
  return {{"iau_desig", "23662"},
          {"input_type", "obsid"},
          {"obs80", nullptr},
          {"obsid", obsid},
          {"obssubid", nullptr},
          {"ref", nullptr},
          {"status", "p"},
          {"status_decoded", HELD_LINE + " (" + obsid + ") has been identified as (23662), publication is pending."},
          {"submission_block_id", "2025-11-13T20:31:07.318_0000Vm0a_01"},
          {"submission_id", "2025-11-13T20:31:07.318_0000Vm0a"}};
}

// Asked by identifier, each of the four records under the key becomes a row about its own
// observation, with the archived line as input_line. The line decoder, given the same answer,
// keeps the asked text as input_line and has no observation time.
TEST(IdentifierDecode, EveryRecordOfATrkSubIsItsOwnRowWithTheArchivedLinesGeometry) {
  const WamoIdentifier trksub = id("5T0D452 703", "trksub");
  const IdentifierRows decoded = _extract_identifier_payload_rows({&trksub}, load("ex1_trksub_response_assembled.json"));
  ASSERT_TRUE(decoded.keyed);
  ASSERT_EQ(decoded.rows.size(), 4u);
  const WamoMatchRow& row = decoded.rows[0];
  EXPECT_EQ(row.source, "found");
  EXPECT_EQ(row.identifier, "5T0D452 703");
  EXPECT_EQ(row.identifier_kind, "trksub");
  EXPECT_EQ(row.obs_id, "JueAhg010000566w0100000Te");
  EXPECT_EQ(row.input_line, ARCHIVED);
  EXPECT_EQ(row.station, "703");
  EXPECT_EQ(_format_time_iso(row.observation_datetime), "2005-10-10 09:21:37");
  EXPECT_EQ(row.ra_text, "02 57 12.16");
  EXPECT_EQ(row.submission_iso(), "2005-10-10 11:25:48");
  EXPECT_EQ(row.status_decoded, "(JueAhg010000566w0100000Te) has been identified as (29149) and published in MPS   145016.");
  EXPECT_FALSE(row.without_astrometry);
  EXPECT_EQ(decoded.rows[3].obs_id, "JueAhg010000566w0100000Th");
}

// The four identifiers meet four outcomes: a full record, a record without astrometry, no mention
// at all and a refusal. The payload lists the pending record before the full one, so the row order
// can only come from the request.
TEST(IdentifierDecode, AnswersAreReadIdentifierByIdentifierInRequestOrder) {
  const WamoIdentifier obsid = id("JueAhg010000566w0100000Tf", "obsid");
  const WamoIdentifier pending = id("D29aaa010000Vm0a010000001", "obsid", {HELD_LINE});
  const WamoIdentifier unknown = id("L4eBVG000111CfiO010111A9a", "obsid", {HELD_LINE});
  const WamoIdentifier refused = id("2023-04-02T22:02:32.001_0000FyZw_02", "submission_block_id");
  // Index 1 is the second record of the trkSub, whose obsid ends in Tf. It is used again under a
  // key nobody asked for, which must add no row.
  json tutorial = load("ex1_trksub_response_assembled.json")["found"][0]["5T0D452 703"][1];
  const json payload = {
      {"found", json::array({json{{"D29aaa010000Vm0a010000001", json::array({pending_record(pending.text)})}},
                             json{{"JueAhg010000566w0100000Tf", json::array({tutorial})}},
                             json{{"never asked", json::array({tutorial})}}})},
      {"malformed", json::array({json::array({refused.text, "could not be parsed"})})},
      {"not_found", json::array()}};
  const IdentifierRows decoded = _extract_identifier_payload_rows({&obsid, &pending, &unknown, &refused}, payload);
  ASSERT_TRUE(decoded.keyed);
  ASSERT_EQ(decoded.rows.size(), 4u);

  EXPECT_EQ(decoded.rows[0].identifier, obsid.text);
  EXPECT_EQ(decoded.rows[0].obs_id, "JueAhg010000566w0100000Tf");

  // Astrometry withheld: the status, the submission time, the user's line to
  // show, no observation time, and a reason that keeps it out of discovery.
  const WamoMatchRow& held = decoded.rows[1];
  EXPECT_EQ(held.source, "found");
  EXPECT_TRUE(held.without_astrometry);
  EXPECT_EQ(held.status, "p");
  EXPECT_EQ(held.input_line, HELD_LINE);
  // The fallback line has a date, but it is only shown here. The not-found row further down does
  // take its time from the same line.
  EXPECT_FALSE(held.observation_datetime.has_value());
  EXPECT_EQ(held.ra_text, "");
  EXPECT_EQ(held.submission_iso(), "2025-11-13 20:31:07");
  EXPECT_EQ(held.status_decoded, "(D29aaa010000Vm0a010000001) has been identified as (23662), publication is pending.");
  EXPECT_EQ(held.reason, WITHOUT_ASTROMETRY_REASON);

  // WAMO leaves out what it does not know: the user's line carries the row.
  const WamoMatchRow& missing = decoded.rows[2];
  EXPECT_EQ(missing.source, "not_found");
  EXPECT_EQ(missing.status_decoded, "WAMO has no record for this identifier");
  EXPECT_EQ(missing.input_line, HELD_LINE);
  EXPECT_EQ(_format_time_iso(missing.observation_datetime), "2025-11-13 14:08:06");
  EXPECT_EQ(missing.identifier, unknown.text);
  EXPECT_EQ(missing.obs_id, unknown.text);

  // The entry is an [input, message] pair: the input ties it to the identifier and the message
  // becomes the reason. This identifier was given no fallback lines, so input_line is empty.
  EXPECT_EQ(decoded.rows[3].source, "malformed");
  EXPECT_EQ(decoded.rows[3].reason, "could not be parsed");
  EXPECT_EQ(decoded.rows[3].input_line, "");
}

TEST(IdentifierDecode, MalformedOnlyAnswerOfTheTutorial) {
  // The service's own text in the request would be refused here; the answer is read as it is.
  const WamoIdentifier asked = id("NotARealIdentifier12345", "obsid");
  const IdentifierRows decoded = _extract_identifier_payload_rows({&asked}, load("ex6_malformed_only_response.json"));
  ASSERT_TRUE(decoded.keyed);
  ASSERT_EQ(decoded.rows.size(), 1u);
  EXPECT_EQ(decoded.rows[0].source, "malformed");
  EXPECT_EQ(decoded.rows[0].status_decoded,
            "Note that one or more of your lines including \"NotARealIdentifier12345\" could not be parsed as an "
            "obsid, trksub, submission_id, or submission_block_id.");
}

// A bare record has no key to say whose answer it is. With two identifiers asked, keyed is false
// even though the record's own obsid equals one of them; with one asked, there is no doubt.
TEST(IdentifierDecode, UnkeyedAnswersAreReadOnlyForOneIdentifier) {
  const WamoIdentifier a = id("JueAhg010000566w0100000Tf", "obsid");
  const WamoIdentifier b = id("JueAhg010000566w0100000Tg", "obsid");
  json bare = load("ex1_trksub_response_assembled.json")["found"][0]["5T0D452 703"][1];
  const json payload = {{"found", json::array({bare})}};
  EXPECT_FALSE(_extract_identifier_payload_rows({&a, &b}, payload).keyed);
  const IdentifierRows one = _extract_identifier_payload_rows({&a}, payload);
  ASSERT_TRUE(one.keyed);
  ASSERT_EQ(one.rows.size(), 1u);
  EXPECT_EQ(one.rows[0].identifier, a.text);
  // Shapes without any answer leave keyed false even for a single identifier. The line decoder
  // differs: it makes a not_found row of an empty object and an error row of an error field.
  for (const json& not_an_answer : {json::array(), json("text"), json::object(), json{{"error", "down"}}}) {
    EXPECT_FALSE(_extract_identifier_payload_rows({&a}, not_an_answer).keyed) << not_an_answer.dump();
  }
}

TEST(IdentifierDecode, EachIdentifierIsCachedAsItsOwnAnswer) {
  const WamoIdentifier trksub = id("5T0D452 703", "trksub");
  const WamoIdentifier unknown = id("L4eBVG000111CfiO010111A9a", "obsid");
  const std::vector<const WamoIdentifier*> asked = {&trksub, &unknown};
  const std::vector<WamoCacheEntry> entries =
      _split_identifier_payload_for_single_cache(asked, load("ex1_trksub_response_assembled.json"));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].lines, std::vector<std::string>{"5T0D452 703"});
  EXPECT_EQ(entries[0].payload["found"][0]["5T0D452 703"].size(), 4u);
  // The batch said nothing about this identifier. Its cache entry spells that out in not_found, so
  // the stored answer can be read later without the batch it came from.
  EXPECT_EQ(entries[1].payload, (json{{"found", json::array()},
                                      {"malformed", json::array()},
                                      {"not_found", json::array({unknown.text})}}));
  // Read back alone, each gives the rows the batch gave.
  const WamoIdentifier* first = &trksub;
  EXPECT_EQ(_extract_identifier_payload_rows({first}, entries[0].payload).rows.size(), 4u);
  const WamoIdentifier* second = &unknown;
  EXPECT_EQ(_extract_identifier_payload_rows({second}, entries[1].payload).rows[0].source, "not_found");
}

// One bad entry refuses the whole call, although the first identifier is valid each time. The
// samples are plain words, a full observation line and a trkSub whose station has four characters
// instead of three.
TEST(IdentifierClient, RefusesWhatIsNoIdentifierBeforeAnyLookup) {
  for (const std::string& text : {std::string("free text"), ARCHIVED, std::string("5T0D452 7030")}) {
    try {
      // The URL is a loopback port, so a lookup made by mistake stays on this machine. The message
      // check below then tells a failed connection from the refusal.
      query_wamo_identifiers({"5T0D452 703", text}, "http://127.0.0.1:9/api/wamo", 1);
      ADD_FAILURE() << text;
    } catch (const WamoApiError& e) {
      EXPECT_STREQ(e.what(),
                   "Refusing to upload input that is no WAMO identifier: obsIDs, \"trkSub station\", submission IDs "
                   "and submission block IDs only.");
    }
  }
}

}  // namespace
}  // namespace vemora
