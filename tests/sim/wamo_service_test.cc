// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <memory>

#include "tests/sim/sim_process.h"

namespace vemora::sim::testing {
namespace {

using nlohmann::json;

// Checks the simulator's WAMO service directly over HTTP, without the engine's client. Most tests
// pass a list of identifiers or observation lines to ask(), which checks status and content type
// and returns the parsed answer with its found, malformed and not_found lists. Expected answers
// come from stored files or are built in place. The process is shared by the suite, and the tests
// only send requests to it, so they do not depend on their order.
const std::string TRKSUB = "5T0D452 703";
const std::string LINE_29149 = "29149         C2005 10 10.39002 02 57 12.16 +09 01 47.3          16.5 Vro5016703";
const std::string GARBAGE = "bi#_%_&ldvfanoj48034803480";

class WamoServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sim_ = std::make_unique<SimProcess>(std::vector<std::string>{"--data", sim_data("wamo_data")}); }
  static void TearDownTestSuite() { sim_.reset(); }

  // Uses EXPECT rather than ASSERT because a gtest ASSERT can only return from a void function.
  // When no response arrives it returns a null value, so nothing is dereferenced and the caller's
  // comparison fails as well.
  static json ask(const std::vector<std::string>& lines) {
    auto res = sim_->wamo(lines);
    EXPECT_TRUE(res);
    if (!res) return json();
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    return json::parse(res->body);
  }

  static json expected(const std::string& name) { return json::parse(read_text(sim_data("expected/" + name))); }

  static std::unique_ptr<SimProcess> sim_;
};

// The static member needs this definition outside the class, since it is not declared inline.
std::unique_ptr<SimProcess> WamoServiceTest::sim_;

TEST_F(WamoServiceTest, AnswersLikeTheRealServiceExamples) {
  EXPECT_EQ(ask({TRKSUB}), expected("ex1_trksub_response_assembled.json"));
  EXPECT_EQ(ask({"NotARealIdentifier12345"}), expected("ex6_malformed_only_response.json"));

  // The stored file holds a single found item, not a whole answer, so the three lists are put
  // around it here.
  json item = expected("ex2_mixed_found2_obs80_item.json");
  EXPECT_EQ(ask({LINE_29149}), json({{"found", json::array({item})}, {"malformed", json::array()}, {"not_found", json::array()}}));
}

TEST_F(WamoServiceTest, MixedRequestKeepsOrderAndSortsUnknownAndMalformed) {
  // Two known entries, two well-formed but unknown identifiers and one unreadable text are
  // interleaved. Each list must keep the order of the request.
  const std::vector<std::string> request = {TRKSUB, "L4eBVG000111CfiO010111A9a", LINE_29149,
                                            "2023-04-02T22:02:32.001_0000FyZw_02", GARBAGE};
  json answer = ask(request);
  ASSERT_EQ(answer["found"].size(), 2u);
  EXPECT_EQ(answer["found"][0].begin().key(), TRKSUB);
  EXPECT_EQ(answer["found"][0][TRKSUB].size(), 4u);
  EXPECT_EQ(answer["found"][1].begin().key(), LINE_29149);
  EXPECT_EQ(answer["not_found"], json({"L4eBVG000111CfiO010111A9a", "2023-04-02T22:02:32.001_0000FyZw_02"}));
  EXPECT_EQ(answer["malformed"],
            json::array({json::array({GARBAGE, "Note that one or more of your lines including \"" + GARBAGE +
                                                   "\" could not be parsed as an obsid, trksub, submission_id, or "
                                                   "submission_block_id."})}));
}

TEST_F(WamoServiceTest, ResolvesEveryIdentifierKind) {
  struct Case {
    std::string identifier;
    std::string input_type;
    std::size_t records;
  };
  // The five spellings lead to the same object, 29149. They differ in reach: a line or an obsid
  // names one record, while the trksub, submission and block identifiers give four.
  const std::vector<Case> cases = {
      {TRKSUB, "trkSub", 4},
      {LINE_29149, "obs80", 1},
      {"JueAhg010000566w0100000Tg", "obsid", 1},
      {"2005-10-10T11:25:48.001_0000566w", "submission_id", 4},
      {"2005-10-10T11:25:48.001_0000566w_01", "submission_block_id", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identifier);
    json answer = ask({c.identifier});
    // Stops here on a wrong size, because the next line indexes the first element.
    ASSERT_EQ(answer["found"].size(), 1u);
    const json& items = answer["found"][0][c.identifier];
    ASSERT_EQ(items.size(), c.records);
    for (const auto& item : items) {
      EXPECT_EQ(item["input_type"], c.input_type);
      EXPECT_EQ(item["iau_desig"], "29149");
    }
  }
}

TEST_F(WamoServiceTest, StringOptionAnswersPlainText) {
  // The leading "string" is an option and not an identifier. The answer is plain text, so ask(),
  // which expects JSON, cannot be used.
  auto res = sim_->wamo({"string", TRKSUB, GARBAGE});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, read_text(sim_data("expected/ex5_string_malformed_response.txt")));
}

TEST_F(WamoServiceTest, LinesItDoesNotHoldAreNotFound) {
  std::string unknown = LINE_29149;
  // Index 66 is the second digit of the magnitude, so 16.5 becomes 17.5 and the line keeps its 80
  // characters.
  unknown[66] = '7';  // another magnitude: an observation the MPC never got
  // One extra blank makes 81 characters. That is no longer an observation line, so it is expected
  // under malformed and not under not_found.
  std::string padded = LINE_29149 + " ";
  json answer = ask({unknown, padded});
  EXPECT_EQ(answer["found"], json::array());
  EXPECT_EQ(answer["not_found"], json({unknown}));
  EXPECT_EQ(answer["malformed"].size(), 1u);
  EXPECT_EQ(answer["malformed"][0][0], padded);
}

TEST_F(WamoServiceTest, MatchesALineWhoseInternalDesignationColumnsDiffer) {
  std::string line = read_lines(sim_data("wamo_data/NEOs.jl_2024PT5.txt")).at(5);
  std::string tagged = line;
  // Seven characters replace seven, so the columns after them do not shift. The answer is keyed by
  // the line as asked, while its obs80 field gives the line as held.
  tagged.replace(56, 7, "abc1234");
  json answer = ask({tagged});
  ASSERT_EQ(answer["found"].size(), 1u);
  const json& items = answer["found"][0][tagged];
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["obs80"], line);
}

TEST_F(WamoServiceTest, RepeatedLineIsAnsweredOncePerOccurrence) {
  json answer = ask({LINE_29149, LINE_29149});
  // Duplicates are not merged: two equal lines give two equal entries.
  ASSERT_EQ(answer["found"].size(), 2u);
  EXPECT_EQ(answer["found"][0], answer["found"][1]);
}

TEST_F(WamoServiceTest, EmptyRequestGivesEmptyLists) {
  EXPECT_EQ(ask({}), json({{"found", json::array()}, {"malformed", json::array()}, {"not_found", json::array()}}));
}

TEST_F(WamoServiceTest, RefusesBodiesThatAreNoArrayOfStrings) {
  // The cases cover an empty body, text that is not JSON, arrays with an element of another type,
  // an object, and a string that is not valid UTF-8.
  for (const std::string body : {"", "not json", "[1, 2]", "{\"a\": 1}", "[\"ok\", null]", "[\"\xff\"]"}) {
    SCOPED_TRACE(body);
    auto res = sim_->wamo_body(body);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(res->body, "Bad Request: the body must be a JSON array of strings\n");
  }
}

TEST_F(WamoServiceTest, ServesOnlyGet) {
  // The posted body comes from a normal GET answer to an empty list. The path exists for GET, yet
  // a POST to it gives 404.
  auto res = sim_->client().Post("/api/wamo", sim_->wamo({})->body, "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
}

}  // namespace
}  // namespace vemora::sim::testing
