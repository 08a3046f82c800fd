// SPDX-License-Identifier: BSD-3-Clause
// A stop asked for while a WAMO request waits for its answer ends that
// request, whichever kind it is, and the run with it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/program_root.h"
#include "engine/cache/response_cache.h"
#include "engine/run/workflow.h"
#include "net/http.h"
#include "tests/base/temp_dir.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Lines = std::vector<std::string>;

// Runs the workflow on a second thread against a transport that holds a chosen request open, then
// asks for a stop and checks that the request and the run both end. The transport override takes
// the requests, so no server needs to listen at this address. The test thread waits until a
// request is held, sets the stop flag, joins the run and only then reads its outcome. What both
// threads touch meanwhile is guarded by a mutex or atomic.
const std::string URL = "http://127.0.0.1:9/api/wamo";

// Writes n as five digits of the day fraction, so 1 gives 07.00001 and 2 gives 07.00002, two
// distinct observations.
std::string obs_line(int n) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer,
                "     K24P05T  C2024 08 07.%05d 12 34 56.78 +12 34 56.7          18.5 V      F51", n);
  return buffer;
}

// Answers the lines it is not told to hold with every line found; holds a
// request it is told to until the request's `cancelled` says so, as a server
// that never answers would.
class HoldingWamo : public net::HttpTransport {
 public:
  using Pick = std::function<bool(const Lines&)>;
  // answer_without may be empty, as answer tests it before calling; hold must be callable, as send
  // calls it unchecked.
  HoldingWamo(Pick hold, Pick answer_without) : hold_(std::move(hold)), answer_without_(std::move(answer_without)) {}

  net::HttpResponse send(const net::HttpRequest& request) override {
    const Lines lines = json::parse(request.body).get<Lines>();
    {
      // The lock covers the recording alone. Held through the wait below, it would block the test
      // thread in wait_until_holding and requests.
      std::lock_guard lock(mutex_);
      requests_.push_back(lines);
    }
    if (!hold_(lines)) return answer(lines);
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex before the notification, so a waiter cannot miss it between testing
      // the flag and going to sleep. It is not cleared again, hence a new object for each case.
      holding_ = true;
    }
    changed_.notify_all();
    // Bounds the hold at ten seconds, so that a run that ignores the stop still ends and fails the
    // checks instead of hanging the join.
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < patience) {
      // The callback is optional on a request, so it is tested before the call.
      if (request.cancelled && request.cancelled()) {
        // Recorded before the throw, so the test can tell a cancelled request from one that ran
        // out of patience.
        cancelled_ = true;
        throw net::HttpError(net::HttpError::Kind::kCancelled, "Transfer cancelled");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    throw net::HttpError(net::HttpError::Kind::kTimeout, "held request never cancelled");
  }

  // Returns at once if a request is already held. There is no time limit, so a case must lead to a
  // held request.
  void wait_until_holding() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return holding_; });
  }
  std::vector<Lines> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  bool cancelled() const { return cancelled_; }

 private:
  net::HttpResponse answer(const Lines& lines) const {
    json found = json::array();
    json not_found = json::array();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The predicate gets a list of one line, which is why the cases look at lines[0]. A line
      // left out here is not put in not_found either; the answer just does not mention it.
      if (answer_without_ && answer_without_({lines[i]})) continue;
      char id[32];
      std::snprintf(id, sizeof id, "L%024zu", i);
      found.push_back({{lines[i], json::array({{{"obs80", lines[i]}, {"obsid", id}, {"status", "P"}}})}});
    }
    net::HttpResponse response;
    response.status = 200;
    response.body = json{{"found", found}, {"malformed", json::array()}, {"not_found", not_found}}.dump();
    return response;
  }

  Pick hold_;
  Pick answer_without_;
  // Guards holding_ and requests_, which the run's thread writes and the test thread reads.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  std::vector<Lines> requests_;
  std::atomic<bool> cancelled_{false};
};

class WorkflowStop : public ::testing::Test {
 protected:
  // The last argument leaves the cache off, so the requests really reach the transport; the
  // database path lies in the temporary directory.
  void SetUp() override {
    dir_ = temp_.emplace("vemora_workflow_stop_").path();
    root_ = std::make_unique<ScopedProgramRoot>(dir_);
    reset_wamo_cache_settings();
    configure_wamo_cache((dir_ / "cache" / "wamo_cache.sqlite").string(), false);
  }
  // Undoes SetUp backwards, so that settings and program root no longer point into the directory
  // when it is removed.
  void TearDown() override {
    reset_wamo_cache_settings();
    root_.reset();
    temp_.reset();
  }

  std::optional<testing_support::TempDir> temp_;
  fs::path dir_;
  std::unique_ptr<ScopedProgramRoot> root_;
};

TEST_F(WorkflowStop, StopEndsTheRequestUnderWay) {
  const std::string obsid = "L4eBVG000111CfiO010111A9a";
  struct Case {
    const char* name;
    Lines lines;
    std::string identifiers;
    HoldingWamo::Pick hold;
    HoldingWamo::Pick answer_without;
    std::vector<Lines> requests;  // up to and with the held one
  };
  const Case cases[] = {
      {"batch of lines", {obs_line(1), obs_line(2)}, "", [](const Lines&) { return true; }, {},
       {{obs_line(1), obs_line(2)}}},
      // The batch's answer leaves the second line out; it is asked alone.
      {"single line after its batch", {obs_line(1), obs_line(2)}, "",
       [](const Lines& lines) { return lines.size() == 1; },
       [](const Lines& lines) { return lines[0] == obs_line(2); },
       {{obs_line(1), obs_line(2)}, {obs_line(2)}}},
      {"identifiers", {}, obsid, [](const Lines&) { return true; }, {}, {{obsid}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto wamo = std::make_shared<HoldingWamo>(c.hold, c.answer_without);
    net::ScopedTransportOverride transport(wamo);
    // Atomic because the test thread sets it while the run's thread polls it.
    std::atomic<bool> stop{false};
    WorkflowOptions options;
    options.api_url = URL;
    options.timeout = 20;
    options.stop_requested = [&stop] { return stop.load(); };
    // Written by the run's thread and read after join, which orders the two without a lock.
    std::string outcome = "finished";
    std::thread run([&] {
      try {
        run_wamo_request(c.lines, read_identifier_lines(c.identifiers), options);
      } catch (const WorkflowStopped& e) {
        outcome = e.what();
      } catch (const std::exception& e) {
        outcome = std::string("failed: ") + e.what();
      }
    });
    // The stop must come after a request is held; set earlier, it could end the run before that
    // request was sent.
    wamo->wait_until_holding();
    stop = true;
    run.join();
    EXPECT_EQ(outcome, "WAMO run stopped.");
    EXPECT_TRUE(wamo->cancelled());
    // The exact list also shows that the cancelled request was not followed by a retry or by
    // single queries.
    EXPECT_EQ(wamo->requests(), c.requests);
  }
}

}  // namespace
}  // namespace vemora
