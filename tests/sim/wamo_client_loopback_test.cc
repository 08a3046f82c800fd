// SPDX-License-Identifier: BSD-3-Clause
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/program_root.h"
#include "engine/wamo/match_decode.h"
#include "engine/formats/obs80.h"
#include "engine/cache/response_cache.h"
#include "engine/run/workflow.h"
#include "engine/wamo/wamo_client.h"
#include "net/http.h"
#include "tests/sim/sim_process.h"

// The engine's WAMO client with the real libcurl transport against a running
// vemora_sim: what the fake-transport tests cannot show is that the bytes on
// the wire and the failures of a real socket come out as the same texts.
namespace vemora::sim::testing {
namespace {

using nlohmann::json;
using ::testing::StartsWith;

// Sends observation lines through the WAMO client to a simulator process and compares what comes
// back with what the simulator counted. One process serves the whole suite, so SetUp resets its
// counters and scripted faults before each test; the request counts expected below start from that
// zero. SetUp also gives each test its own temporary program root and cache file. A typical test
// scripts a one-shot fault, makes a call, and then checks both the result or error text and the
// number of requests that reached the simulator.
const std::string PT5 = sim_data("wamo_data/NEOs.jl_2024PT5.txt");

// The first PT5 line with one digit of the right ascension changed: a valid
// observation line that the simulator does not hold.
std::string unheld_line(std::string line) {
  // Index 42 has to hold a digit. A '3' becomes '4', but a '9' goes down to '8', because '9' + 1
  // is the character ':' and the line would no longer be a valid observation.
  line[42] = line[42] == '9' ? '8' : static_cast<char>(line[42] + 1);
  return line;
}

// The process is static and shared; everything else belongs to one test. Cache settings are
// process-wide in the engine, so they are reset both before and after each test.
class WamoClientLoopback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sim_ = new SimProcess({"--data", sim_data("wamo_data")}); }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }

  void SetUp() override {
    // Comes first because the process outlives a test: a leftover request count would break checks
    // such as wamo_requests() == 3.
    ASSERT_TRUE(sim_->admin_post("/admin/reset", json::object()));
    // Cache variables inherited from the calling shell are removed before the settings are reset,
    // so a run does not depend on the machine it is started on. They are not put back afterwards.
    for (const char* name : {ENV_CACHE_DB, ENV_DISABLE_CACHE, ENV_ENABLE_CACHE}) ::unsetenv(name);
    reset_wamo_cache_settings();
    root_ = std::make_unique<ScopedProgramRoot>(temp_.path());
    // The database lies inside the temporary directory, so no entry from another test can be
    // found. Tests that need caching turn it on later and pass std::nullopt instead of a path.
    configure_wamo_cache((temp_.path() / "cache.sqlite").string(), false, false);
    lines_ = read_lines(PT5);
    url_ = "http://127.0.0.1:" + std::to_string(sim_->port()) + "/api/wamo";
  }
  void TearDown() override { reset_wamo_cache_settings(); }

  // If the statistics have no "wamo" entry, the empty object stands in for it, and wamo_requests()
  // then reads 0 instead of throwing.
  static json wamo_stats() { return sim_->admin_get("/admin/stats")["services"].value("wamo", json::object()); }
  static long long wamo_requests() { return wamo_stats().value("requests", 0LL); }

  // Returns the error text for an exact comparison. A call that does not throw adds a failure and
  // gives an empty text, while an exception of another type passes through and fails the test.
  static std::string api_error(const std::function<void()>& call) {
    try {
      call();
    } catch (const WamoApiError& e) {
      return e.what();
    }
    ADD_FAILURE() << "no WamoApiError";
    return {};
  }

  // Seconds from sending a request to the transport's time-out, for an answer
  // that the simulator holds back far longer.
  double seconds_until_timeout(int timeout) const {
    // The fault holds for one request only, so a later request to the shared simulator is not
    // delayed by it.
    sim_->set_fault({{"kind", "delay"}, {"delay_ms", 15000}, {"count", 1}});
    const auto start = std::chrono::steady_clock::now();
    try {
      query_wamo(lines_[0], url_, timeout);
      ADD_FAILURE() << "the delayed answer came through";
    } catch (const WamoApiError& e) {
      ADD_FAILURE() << "a time-out after connecting is not a client error: " << e.what();
    } catch (const net::HttpError& e) {
      EXPECT_EQ(e.kind(), net::HttpError::Kind::kTimeout) << e.what();
    }
    // Reached after each of the handlers too, so the caller's upper bound is still checked when
    // the kind of error was wrong.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  static inline SimProcess* sim_ = nullptr;
  // Members are destroyed in reverse order, so the program root override ends before the directory
  // it points to is removed.
  TempDir temp_;
  std::unique_ptr<ScopedProgramRoot> root_;
  std::vector<std::string> lines_;
  std::string url_;
};

TEST_F(WamoClientLoopback, FoundAndNotFoundAnswersDecodeIntoRows) {
  const std::string unheld = unheld_line(lines_[0]);
  // The changed line must still pass the client's own check. Otherwise the client would refuse it
  // and the simulator would never get to answer "not_found".
  ASSERT_TRUE(is_likely_upload_obs80_line(unheld));

  // The unheld line stands in the middle, so the checks show that the two found lines keep their
  // order when a line between them is missing.
  const json batch = query_wamo_batch({lines_[0], unheld, lines_[1]}, url_, 5);
  ASSERT_EQ(batch["found"].size(), 2u);
  EXPECT_EQ(batch["found"][0].begin().key(), lines_[0]);
  EXPECT_EQ(batch["found"][1].begin().key(), lines_[1]);
  EXPECT_EQ(batch["not_found"], json::array({unheld}));
  EXPECT_EQ(batch["malformed"], json::array());
  // Read before the single queries below, which would replace the last request.
  const json last = wamo_stats()["last_request"];
  EXPECT_EQ(last["method"], "GET");
  EXPECT_EQ(last["lines"], json::array({lines_[0], unheld, lines_[1]}));
  EXPECT_EQ(last["headers"]["User-Agent"], "wamo-local/1.0 (+local usage)");

  const auto found = _extract_payload_rows(ParsedObs80::from_line(lines_[0]), query_wamo(lines_[0], url_, 5));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].source, "found");
  EXPECT_EQ(found[0].iau_desig, "2024 PT5");
  EXPECT_FALSE(found[0].submission_id.empty());

  const auto missing = _extract_payload_rows(ParsedObs80::from_line(unheld), query_wamo(unheld, url_, 5));
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].source, "not_found");
  // One batch of three lines counts as one request, and the two single queries add one each: 1 + 1
  // + 1 = 3.
  EXPECT_EQ(wamo_requests(), 3);
}

// The client refuses every line the simulator would call malformed, so the
// simulator's malformed answer is served as a scripted body here.
TEST_F(WamoClientLoopback, MalformedAnswerDecodesIntoAMalformedRow) {
  const std::string note = "Note that one or more of your lines including \"" + lines_[2] +
                           "\" could not be parsed as an obsid, trksub, submission_id, or submission_block_id.";
  const json answer = {{"found", json::array()}, {"malformed", {{lines_[2], note}}}, {"not_found", json::array()}};
  sim_->set_fault({{"kind", "non_json"}, {"body", answer.dump()}, {"count", 1}});
  const json payload = query_wamo(lines_[2], url_, 5);
  // The decoded payload equals the scripted body as a whole, so the client hands the answer on
  // without reshaping it.
  EXPECT_EQ(payload, answer);
  const auto rows = _extract_payload_rows(ParsedObs80::from_line(lines_[2]), payload);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].source, "malformed");
}

TEST_F(WamoClientLoopback, EachFailureHasItsExactText) {
  // The parser's own message for the simulator's HTML page.
  sim_->set_fault({{"kind", "non_json"}, {"count", 1}});
  // This request goes around the client and uses up the one-shot fault, which leaves the page's
  // body at hand for parsing.
  auto page = sim_->wamo({lines_[0]});
  ASSERT_TRUE(page);
  // The expected text is taken from the JSON library at run time instead of being written out, so
  // it follows the wording of whichever library version is linked.
  std::string parse_message;
  try {
    const json parsed = json::parse(page->body);
    ADD_FAILURE() << "the page parsed as " << parsed.dump();
  } catch (const json::parse_error& e) {
    parse_message = e.what();
  }
  ASSERT_FALSE(parse_message.empty());

  struct Case {
    json fault;
    std::string message;
  };
  // The second case has a body of white space only: the message is then just "HTTP 500", without a
  // colon and an empty remainder.
  const std::vector<Case> cases = {
      {{{"kind", "http_error"}, {"status", 503}, {"body", "Service Unavailable"}}, "HTTP 503: Service Unavailable"},
      {{{"kind", "http_error"}, {"status", 500}, {"body", " \n "}}, "HTTP 500"},
      {{{"kind", "non_json"}}, "Invalid JSON: " + parse_message},
      {{{"kind", "close"}}, "Network error: Empty reply from server"},
  };
  // Caching is turned on so that the last check means something: with it off, no entry could be
  // expected in any case.
  configure_wamo_cache(std::nullopt, true, false);
  for (const auto& c : cases) {
    // Resetting inside the loop makes the expected count 1 for each case rather than a running
    // total.
    ASSERT_TRUE(sim_->admin_post("/admin/reset", json::object()));
    json fault = c.fault;
    // With a count of 1 a second attempt would get an ordinary answer, so a retry would show up
    // both as a missing error and as a second request.
    fault["count"] = 1;
    sim_->set_fault(fault);
    EXPECT_EQ(api_error([&] { query_wamo_batch({lines_[0], lines_[1]}, url_, 5); }), c.message) << c.fault.dump();
    EXPECT_EQ(wamo_requests(), 1) << "the client never retries: " << c.fault.dump();
  }
  EXPECT_FALSE(load_wamo_cache_payload("batch", url_, {lines_[0], lines_[1]}).has_value())
      << "a failed request left a cache entry";
}

TEST_F(WamoClientLoopback, TimeoutEndsADelayedAnswerAsATransportError) {
  // The answer is held for 15 s, so ending below 12 s shows that the 1 s time-out ended the wait
  // and not the answer.
  EXPECT_LT(seconds_until_timeout(1), 12.0);
}

TEST_F(WamoClientLoopback, TimeoutBoundsTheSilenceAfterTheRequestBody) {
  EXPECT_LT(seconds_until_timeout(1), 4.0) << "libcurl's own stall window ends about 7 s after the body";
}

TEST_F(WamoClientLoopback, CachedAnswersSendNothingToTheSimulator) {
  configure_wamo_cache(std::nullopt, true, false);
  const std::vector<std::string> batch = {lines_[0], lines_[1], lines_[2]};
  const json first = query_wamo_batch(batch, url_, 5);
  const json single = query_wamo(lines_[3], url_, 5);
  const long long before = wamo_requests();
  // One batch and one single query have been sent. The later checks compare with this number.
  ASSERT_EQ(before, 2);

  EXPECT_EQ(query_wamo_batch(batch, url_, 5), first);
  EXPECT_EQ(query_wamo_batch({lines_[3]}, url_, 5), single) << "one line is the single entry whichever call asks";
  EXPECT_EQ(wamo_requests(), before);

  // The added query string still reaches the same service and gives the same answer, but the
  // address is part of the cache key, so a request is sent.
  EXPECT_EQ(query_wamo(lines_[3], "http://127.0.0.1:" + std::to_string(sim_->port()) + "/api/wamo?other", 5), single);
  EXPECT_EQ(wamo_requests(), before + 1) << "another endpoint has entries of its own";
}

// A stop asked for while the simulator holds a batch's answer ends the run
// within a second, not at the request's time-out of 20 s.
TEST_F(WamoClientLoopback, StopEndsTheRunWhileItsRequestWaits) {
  sim_->set_fault({{"kind", "delay"}, {"delay_ms", 60000}, {"count", 1}});
  // Written by the stopper thread and read by the workflow through the callback, hence atomic.
  std::atomic<bool> stop{false};
  WorkflowOptions options;
  options.api_url = url_;
  options.stop_requested = [&stop] { return stop.load(); };
  std::chrono::steady_clock::time_point stopped_at;
  std::thread stopper([&] {
    // The simulator counts a request as it takes it, before holding it.
    while (wamo_requests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The time is taken before the flag is set, so the measured span covers the whole reaction to
    // the stop.
    stopped_at = std::chrono::steady_clock::now();
    stop = true;
  });
  std::string outcome = "finished";
  try {
    run_wamo_workflow({lines_[0], lines_[1]}, options);
  } catch (const WorkflowStopped& e) {
    outcome = e.what();
  }
  // Taken before the join so that waiting for the stopper thread does not count. stopped_at is a
  // plain variable and may be read only after the join.
  const auto ended_at = std::chrono::steady_clock::now();
  stopper.join();
  EXPECT_EQ(outcome, "WAMO run stopped.");
  EXPECT_LT(ended_at - stopped_at, std::chrono::milliseconds(1000));
  EXPECT_EQ(wamo_requests(), 1);
}

}  // namespace
}  // namespace vemora::sim::testing
