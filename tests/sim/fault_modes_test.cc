// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "tests/sim/sim_process.h"

namespace vemora::sim::testing {
namespace {

using nlohmann::json;

// Sets faults in a running simulator through its admin address and checks what the next wamo
// requests get back, and that normal service returns afterwards. A table pairs fault settings with
// a check of the spoiled answer, and one parameterized test runs its rows. Further tests cover how
// long a fault lasts, delays, faults aimed at another service and refused settings. The tests of a
// suite share one process, so the state is reset before each test.
const std::string TRKSUB = "5T0D452 703";
const std::string LINE_29149 = "29149         C2005 10 10.39002 02 57 12.16 +09 01 47.3          16.5 Vro5016703";

class FaultModesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sim_ = std::make_unique<SimProcess>(std::vector<std::string>{"--data", sim_data("wamo_data")}); }
  static void TearDownTestSuite() { sim_.reset(); }
  // A fault without a count would otherwise spill into the next test, and the counters read from
  // the stats would include earlier requests.
  void SetUp() override { ASSERT_TRUE(sim_->admin_post("/admin/reset", json::object())); }

  // Proves that no fault is in force by sending both identifiers and expecting both back in order.
  // It makes a wamo request of its own, so calling it while a counted fault is pending would use
  // that fault up.
  static void expect_normal_answer() {
    auto res = sim_->wamo({TRKSUB, LINE_29149});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    json answer = json::parse(res->body);
    ASSERT_EQ(answer["found"].size(), 2u);
    EXPECT_EQ(answer["found"][0].begin().key(), TRKSUB);
  }

  static std::unique_ptr<SimProcess> sim_;
};

std::unique_ptr<SimProcess> FaultModesTest::sim_;

struct FaultCase {
  std::string name;
  json fault;
  // The check gets the whole Result and not a response, because a closed connection yields no
  // response at all.
  std::function<void(const httplib::Result&)> check;
};

// The rows leave out count, which the test adds. Their names become test names, so they may hold
// only letters, digits and underscores.
std::vector<FaultCase> fault_cases() {
  return {
      {"Http500WithoutBody", {{"kind", "http_error"}, {"status", 500}},
       [](const httplib::Result& res) {
         // ASSERT returns from this lambda alone, and the test that called it goes on. It still
         // keeps the lines below from reading a response that is not there.
         ASSERT_TRUE(res);
         EXPECT_EQ(res->status, 500);
         EXPECT_EQ(res->body, "");
       }},
      {"Http503WithBody", {{"kind", "http_error"}, {"status", 503}, {"body", "Service Unavailable"}},
       [](const httplib::Result& res) {
         ASSERT_TRUE(res);
         EXPECT_EQ(res->status, 503);
         EXPECT_EQ(res->body, "Service Unavailable");
       }},
      {"ClosedConnection", {{"kind", "close"}},
       [](const httplib::Result& res) { EXPECT_FALSE(res); }},
      {"NonJsonBody", {{"kind", "non_json"}},
       [](const httplib::Result& res) {
         ASSERT_TRUE(res);
         EXPECT_EQ(res->status, 200);
         EXPECT_EQ(res->body.rfind("<!DOCTYPE html>", 0), 0u);
         // With exceptions switched off, parse hands back a discarded value for text that is not
         // JSON.
         EXPECT_TRUE(json::parse(res->body, nullptr, false).is_discarded());
       }},
      {"JsonArray", {{"kind", "json_array"}},
       [](const httplib::Result& res) {
         ASSERT_TRUE(res);
         EXPECT_EQ(res->status, 200);
         EXPECT_EQ(res->body, "[]");
       }},
      {"EmptyBody", {{"kind", "empty_body"}},
       [](const httplib::Result& res) {
         ASSERT_TRUE(res);
         EXPECT_EQ(res->status, 200);
         EXPECT_EQ(res->body, "");
       }},
      {"Unkeyed", {{"kind", "unkeyed"}},
       [](const httplib::Result& res) {
         ASSERT_TRUE(res);
         json answer = json::parse(res->body);
         // Without keys the records lie in one flat list. The record of LINE_29149 stands at index
         // 4, after the four that belong to TRKSUB.
         ASSERT_EQ(answer["found"].size(), 5u);
         for (const auto& item : answer["found"]) EXPECT_TRUE(item.contains("obsid"));
         EXPECT_EQ(answer["found"][4]["obs80"], LINE_29149);
       }},
      {"DropChosenLine", {{"kind", "drop_lines"}, {"lines", {LINE_29149}}},
       [](const httplib::Result& res) {
         ASSERT_TRUE(res);
         json answer = json::parse(res->body);
         ASSERT_EQ(answer["found"].size(), 1u);
         EXPECT_EQ(answer["found"][0].begin().key(), TRKSUB);
       }},
      {"DropByPosition", {{"kind", "drop_lines"}, {"indices", {0}}},
       [](const httplib::Result& res) {
         ASSERT_TRUE(res);
         json answer = json::parse(res->body);
         ASSERT_EQ(answer["found"].size(), 1u);
         // With position 0 dropped the second identifier moves up, so it is now found at index 0.
         EXPECT_EQ(answer["found"][0].begin().key(), LINE_29149);
       }},
  };
}

// Deriving from the fixture brings its process handling and its reset along. WithParamInterface
// adds the parameter without a second test base class.
class FaultCaseTest : public FaultModesTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultCaseTest, ShapesTheNextRequestThenWearsOff) {
  // A copy is needed because the parameter is const and count has to be added to it.
  json fault = GetParam().fault;
  fault["count"] = 1;
  sim_->set_fault(fault);
  GetParam().check(sim_->wamo({TRKSUB, LINE_29149}));
  expect_normal_answer();
  json stats = sim_->admin_get("/admin/stats");
  // Two wamo requests were made by now, the spoiled one and the normal one, and one of them counts
  // as faulted.
  EXPECT_EQ(stats["services"]["wamo"]["faulted"], 1);
  EXPECT_EQ(stats["fault"]["active"], nullptr);
  EXPECT_EQ(stats["fault"]["served"], 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FaultCaseTest, ::testing::ValuesIn(fault_cases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(FaultModesTest, UncountedFaultHoldsUntilReset) {
  // No count is given, so the fault has no end of its own. Three requests in a row show it holding
  // before the reset lifts it.
  sim_->set_fault({{"kind", "http_error"}, {"status", 503}});
  for (int i = 0; i < 3; ++i) {
    auto res = sim_->wamo({TRKSUB});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
  }
  ASSERT_TRUE(sim_->admin_post("/admin/reset", json::object()));
  expect_normal_answer();
}

TEST_F(FaultModesTest, CountedFaultCoversExactlyItsRequests) {
  sim_->set_fault({{"kind", "http_error"}, {"status", 500}, {"count", 2}});
  EXPECT_EQ(sim_->wamo({TRKSUB})->status, 500);
  EXPECT_EQ(sim_->wamo({TRKSUB})->status, 500);
  // The third request is past the count of 2 and has to be answered normally.
  expect_normal_answer();
}

TEST_F(FaultModesTest, DelayAnswersLate) {
  sim_->set_fault({{"kind", "delay"}, {"delay_ms", 300}, {"count", 1}});
  // steady_clock does not jump when the system time is set, so the measured wait cannot come out
  // too short for that reason.
  auto start = std::chrono::steady_clock::now();
  auto res = sim_->wamo({TRKSUB});
  auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_GE(elapsed, std::chrono::milliseconds(300));
  // A delay changes the time and not the content, so the body must still equal the stored normal
  // answer.
  EXPECT_EQ(json::parse(res->body), json::parse(read_text(sim_data("expected/ex1_trksub_response_assembled.json"))));
}

TEST_F(FaultModesTest, DelayLongerThanTheClientWaitsTimesOut) {
  sim_->set_fault({{"kind", "delay"}, {"delay_ms", 1500}, {"count", 1}});
  // The client gives up after 300 ms, well before the 1500 ms delay ends, so the Result holds no
  // response.
  EXPECT_FALSE(sim_->wamo({TRKSUB}, std::chrono::milliseconds(300)));
}

TEST_F(FaultModesTest, FaultForAnotherServiceLeavesWamoAlone) {
  sim_->set_fault({{"kind", "http_error"}, {"status", 500}, {"service", "mpc"}});
  // The fault is still active here but bound to mpc, so a wamo request must pass it by.
  expect_normal_answer();
}

TEST_F(FaultModesTest, RefusesBadFaultSettings) {
  const std::vector<std::pair<json, std::string>> cases = {
      {{{"kind", "bogus"}}, "unknown fault kind \"bogus\""},
      {json::array(), "fault must be a JSON object"},
      {{{"status", 500}}, "fault field \"kind\" must be a string"},
      {{{"kind", "http_error"}, {"status", 200}}, "fault field \"status\" must be an error status (400 to 599)"},
      {{{"kind", "delay"}, {"delay_ms", -1}}, "fault field \"delay_ms\" must be between 0 and 600000"},
      {{{"kind", "drop_lines"}, {"lines", "x"}}, "fault field \"lines\" must be an array of strings"},
  };
  for (const auto& [settings, message] : cases) {
    SCOPED_TRACE(settings.dump());
    auto res = sim_->admin_post("/admin/fault", settings);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(res->body, "Bad Request: " + message + "\n");
  }
  // The normal answer after the loop shows that none of the refused settings took effect.
  expect_normal_answer();
}

}  // namespace
}  // namespace vemora::sim::testing
