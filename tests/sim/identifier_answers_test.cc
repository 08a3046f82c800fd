// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/formats/identifier_input.h"
#include "tests/sim/sim_process.h"

namespace vemora::sim::testing {
namespace {

using nlohmann::json;

// The demo's submission: (23662) published, (65558) pending, (99516) in a
// queue, K21V32W in the ITF under the trkSub D29T017.
const std::string SUBMISSION = "2025-11-13T20:31:07.318_0000Vm0a";
const std::string DEMO = std::string(VEMORA_TEST_DATA_DIR) + "/../../examples/demo";

class IdentifierAnswersTest : public ::testing::Test {
 protected:
  // The process runs on the demo's own data folder, so a change to the demo changes the counts
  // expected in these tests.
  static void SetUpTestSuite() { sim_ = std::make_unique<SimProcess>(std::vector<std::string>{"--data", DEMO}); }
  static void TearDownTestSuite() { sim_.reset(); }

  // Asks for one identifier and returns its list of records. An identifier that is not found gives
  // an empty array, so callers can check the size in both cases. The entry is keyed by the text
  // exactly as sent, which is why the same string serves as the request and as the key.
  static json records_for(const std::string& identifier) {
    auto res = sim_->wamo({identifier});
    EXPECT_TRUE(res && res->status == 200);
    const json payload = json::parse(res->body);
    if (payload["found"].empty()) return json::array();
    return payload["found"][0][identifier];
  }

  static inline std::unique_ptr<SimProcess> sim_;
};

TEST_F(IdentifierAnswersTest, ASubmissionIdNamesEveryRecordWithItsState) {
  const json records = records_for(SUBMISSION);
  ASSERT_EQ(records.size(), 23u);
  std::multiset<std::string> states;
  for (const json& record : records) {
    EXPECT_EQ(record["input_type"], "submission_id");
    EXPECT_EQ(record["submission_block_id"], SUBMISSION + "_01");
    // A null status has no string to read, so it is counted under the word "null". Upper and lower
    // case stay apart: "P" and "p" are different states.
    states.insert(record["status"].is_null() ? "null" : record["status"].get<std::string>());
  }
  EXPECT_EQ(states.count("P"), 6u);
  EXPECT_EQ(states.count("p"), 6u);
  EXPECT_EQ(states.count("null"), 6u);
  // The four counts add up to the 23 records, 6 + 6 + 6 + 5, so no other state can be present.
  EXPECT_EQ(states.count("I"), 5u);
}

TEST_F(IdentifierAnswersTest, UnpublishedRecordsWithholdTheirAstrometry) {
  const json all = records_for(SUBMISSION);
  for (const json& record : all) {
    const std::string obsid = record["obsid"];
    // The record is fetched again by its own obsid, because the sentence and the input type depend
    // on what was asked for.
    const json alone = records_for(obsid);
    ASSERT_EQ(alone.size(), 1u) << obsid;
    EXPECT_EQ(alone[0]["input_type"], "obsid");
    const json& status = alone[0]["status"];
    const std::string sentence = alone[0]["status_decoded"];
    if (status == "p") {
      EXPECT_TRUE(alone[0]["obs80"].is_null());
      // The first 80 characters, the width of an obs80 line, are skipped, and the wording is
      // compared from there on.
      EXPECT_EQ(sentence.substr(80), " (" + obsid + ") has been identified as (65558), publication is pending.");
    } else if (status.is_null()) {
      EXPECT_TRUE(alone[0]["obs80"].is_null());
      // The queue sentence has no line in front of it, so it is compared whole.
      EXPECT_EQ(sentence, "The obsID '" + obsid + "' is in the 'newobs' processing queue.");
    } else {
      EXPECT_EQ(alone[0]["obs80"].get<std::string>().size(), 80u) << obsid;
    }
  }
}

TEST_F(IdentifierAnswersTest, TheItfTrackletAnswersToItsTrkSub) {
  // The identifier is the trkSub, a blank and the station code.
  const json records = records_for("D29T017 D29");
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0]["input_type"], "trkSub");
  EXPECT_EQ(records[0]["status"], "I");
  EXPECT_EQ(records[0]["iau_desig"], nullptr);
  EXPECT_EQ(records[0]["status_decoded"].get<std::string>().substr(80),
            " (" + records[0]["obsid"].get<std::string>() + ") has been placed in the ITF (the Isolated Tracklet File).");
}

TEST_F(IdentifierAnswersTest, TheAcknowledgementOfASubmissionReadsBackAsItsObsIds) {
  auto res = sim_->client().Get(("/ack/" + SUBMISSION + ".eml").c_str());
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "message/rfc822");
  // The mail is read by the program's own input reader, so the test covers the simulator's format
  // and the reader together.
  const IdentifierList list = read_identifier_input(res->body);
  EXPECT_TRUE(list.warnings.empty());
  ASSERT_EQ(list.identifiers.size(), 23u);
  const json records = records_for(SUBMISSION);
  for (std::size_t i = 0; i < list.identifiers.size(); ++i) {
    const WamoIdentifier& id = list.identifiers[i];
    EXPECT_EQ(id.kind, "obsid");
    EXPECT_EQ(id.ack_submission_id, SUBMISSION);
    EXPECT_EQ(id.ack_line, "ACK D29 2025-11-13 three-hour tracklets, batch=1");
    // The obsIDs in the mail must come in the same order as the records for the submission, as
    // both are matched by index.
    EXPECT_EQ(id.text, records[i]["obsid"]);
    // An obsID from the mail brings one 80-column line with it as a fallback.
    ASSERT_EQ(id.fallback_lines.size(), 1u);
    EXPECT_EQ(id.fallback_lines[0].size(), 80u);
  }

  // The time is that of the known submission and only the ending differs, so the whole id has to
  // match.
  auto unknown = sim_->client().Get("/ack/2025-11-13T20:31:07.318_0000XXXX.eml");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
}

}  // namespace
}  // namespace vemora::sim::testing
