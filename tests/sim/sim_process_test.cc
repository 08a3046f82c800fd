// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include "tests/sim/sim_process.h"

namespace vemora::sim::testing {
namespace {

// Checks how the simulator process starts, stops and refuses to start. The first tests run it as a
// live child and look at its exit status, log and answers; the last ones run it to its end and
// compare the exit code and first output line. Refusals are expected to exit with 2.
TEST(SimProcessTest, StopsCleanlyOnSigterm) {
  SimProcess sim({"--data", sim_data("wamo_data")});
  ASSERT_TRUE(sim.client().Get("/admin/health"));
  EXPECT_EQ(sim.stop(), 0);
  EXPECT_FALSE(sim.port_file_exists());
  // The whole log is compared, so one extra line of output fails the test.
  EXPECT_EQ(sim.log(), "vemora_sim listening on http://127.0.0.1:" + std::to_string(sim.port()) +
                           " (443 observations)\nvemora_sim stopped\n");
}

TEST(SimProcessTest, StopDoesNotWaitForADelayedAnswer) {
  SimProcess sim({});
  // Ten minutes, far longer than the client's 30 seconds or the 10 seconds stop() allows.
  sim.set_fault({{"kind", "delay"}, {"delay_ms", 600000}});
  std::thread waiting([&] { sim.wamo({}, std::chrono::seconds(30)); });
  // Gives the request time to reach the simulator, so that SIGTERM arrives while the answer is
  // being held back.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto start = std::chrono::steady_clock::now();
  // EXPECT, not ASSERT: an early return would destroy a thread that is still joinable, which ends
  // the program.
  EXPECT_EQ(sim.stop(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  waiting.join();
}

TEST(SimProcessTest, RunsWithoutData) {
  SimProcess sim({});
  auto res = sim.wamo({"     K24P05T* C2024 08 07.88330218 57 04.970-55 56 00.24         17.13oV~8AlgM22"});
  ASSERT_TRUE(res);
  // With no data loaded, a well-formed line is still answered, but as not found.
  EXPECT_EQ(nlohmann::json::parse(res->body)["not_found"].size(), 1u);
}

TEST(SimProcessTest, RefusesBadCommandLines) {
  TempDir temp;
  struct Case {
    std::vector<std::string> args;
    std::string first_line;
  };
  const std::vector<Case> cases = {
      {{"--bind", "0.0.0.0"}, "vemora_sim: refusing to listen on 0.0.0.0: vemora_sim serves only 127.0.0.1"},
      {{"--bind=192.168.1.1"}, "vemora_sim: refusing to listen on 192.168.1.1: vemora_sim serves only 127.0.0.1"},
      {{"--port", "70000"}, "vemora_sim: bad port \"70000\""},
      {{"--port"}, "vemora_sim: option --port needs a value"},
      {{"--verbose"}, "vemora_sim: unknown option \"--verbose\""},
      {{"--data", (temp.path() / "missing").string()},
       "vemora_sim: " + (temp.path() / "missing").string() + ": not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_line);
    // The log is reopened with "w" for each run, so a case does not see the output of the one
    // before.
    auto result = run_sim_to_exit(c.args, temp.path() / "log");
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.output.substr(0, result.output.find('\n')), c.first_line);
  }
}

TEST(SimProcessTest, RefusesBrokenSubmissionData) {
  TempDir temp;
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // child starts.
  std::ofstream(temp.path() / "x.wamo.json") << "{\"observations\": [{\"obsid\": \"abc\"}]}";
  auto result = run_sim_to_exit({"--data", temp.path().string()}, temp.path() / "log");
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.output.substr(0, result.output.find('\n')),
            "vemora_sim: " + (temp.path() / "x.wamo.json").string() + ": every observation needs an \"obs80\" string");
}

}  // namespace
}  // namespace vemora::sim::testing
