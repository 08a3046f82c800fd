// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include "tests/sim/sim_process.h"

namespace vemora::sim::testing {
namespace {

using nlohmann::json;

// Checks the traffic counters the simulator reports through its admin route. Each test starts its
// own simulator, so counts begin at zero, sends a known set of requests and compares the totals,
// the details of the last request, or the state after a reset.
const std::string LINE_29149 = "29149         C2005 10 10.39002 02 57 12.16 +09 01 47.3          16.5 Vro5016703";

TEST(TrafficStatsTest, CountsRequestsLinesAndOutcomes) {
  SimProcess sim({"--data", sim_data("wamo_data")});
  ASSERT_TRUE(sim.wamo({LINE_29149, "garbage", "string"}));
  ASSERT_TRUE(sim.wamo({"L4eBVG000111CfiO010111A9a"}));
  // With a count of 1 the fault is used up by the next request, so the "nonsense" body after it is
  // judged as a bad request and not as faulted.
  sim.set_fault({{"kind", "http_error"}, {"status", 503}, {"count", 1}});
  ASSERT_TRUE(sim.wamo({LINE_29149}));
  ASSERT_TRUE(sim.wamo_body("nonsense"));

  json stats = sim.admin_get("/admin/stats");
  // Two normal requests, one faulted and one bad. The admin calls made along the way are not
  // counted.
  EXPECT_EQ(stats["requests"], 4);
  EXPECT_EQ(stats["observations"], 443);  // 410 + 29 derived, 4 from the tutorial records
  const json& wamo = stats["services"]["wamo"];
  EXPECT_EQ(wamo["requests"], 4);
  // Three lines from the first request and one from the second; the faulted request's line is left
  // out.
  EXPECT_EQ(wamo["lines"], 4);
  EXPECT_EQ(wamo["found"], 1);
  EXPECT_EQ(wamo["not_found"], 1);
  EXPECT_EQ(wamo["malformed"], 1);
  EXPECT_EQ(wamo["faulted"], 1);
  EXPECT_EQ(wamo["bad_requests"], 1);
}

TEST(TrafficStatsTest, RecordsWhatTheLastRequestCarried) {
  SimProcess sim({"--data", sim_data("wamo_data")});
  ASSERT_TRUE(sim.wamo({LINE_29149, "5T0D452 703"}));
  json last = sim.admin_get("/admin/stats")["services"]["wamo"]["last_request"];
  EXPECT_EQ(last["method"], "GET");
  EXPECT_EQ(last["path"], "/api/wamo");
  EXPECT_EQ(last["headers"]["User-Agent"], "wamo-local/1.0 (+local usage)");
  EXPECT_EQ(last["headers"]["Accept"], "application/json");
  EXPECT_EQ(last["headers"]["Content-Type"], "application/json");
  EXPECT_EQ(last["lines"], json({LINE_29149, "5T0D452 703"}));
}

TEST(TrafficStatsTest, ResetClearsCountersAndFault) {
  SimProcess sim({"--data", sim_data("wamo_data")});
  ASSERT_TRUE(sim.wamo({LINE_29149}));
  // Set without a count and never triggered, so it is still pending when the reset arrives.
  sim.set_fault({{"kind", "close"}});
  auto res = sim.admin_post("/admin/reset", json::object());
  ASSERT_TRUE(res);
  EXPECT_EQ(json::parse(res->body), json({{"reset", true}}));
  json stats = sim.admin_get("/admin/stats");
  EXPECT_EQ(stats["requests"], 0);
  // After a reset the service entry is gone altogether, not present with zeros.
  EXPECT_EQ(stats["services"], json::object());
  EXPECT_EQ(stats["fault"]["active"], nullptr);
  // A normal answer shows that the fault is really off, beyond what the stats say.
  EXPECT_EQ(sim.wamo({LINE_29149})->status, 200);
}

}  // namespace
}  // namespace vemora::sim::testing
