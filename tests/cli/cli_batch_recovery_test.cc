// SPDX-License-Identifier: BSD-3-Clause
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"

// Retries and halving splits of a failing batch, seen from outside: the
// simulator's traffic counters show every attempt vemora_cli made.
namespace vemora::cli::testing {
namespace {

using nlohmann::json;
using sim::testing::SimProcess;
using sim::testing::TempDir;

struct RecoveryCase {
  std::string name;
  json fault;
  std::vector<std::string> extra_args;
  long long requests;  // at the simulator's WAMO service
  long long lines;     // identifiers in those requests
  long long faulted;
  long long last_lines;  // identifiers in the last request
  std::string counts;  // the summary's count block
  std::string reason;  // of every row when the run ends in errors
};

void PrintTo(const RecoveryCase& c, std::ostream* os) { *os << c.name; }

// Five lines in one batch. With a fault that never ends, a batch of n >= 2
// lines costs 3 attempts and then splits into the smaller half first:
// 5 -> 2 + 3, 3 -> 1 + 2, 2 -> 1 + 1, and every single line is one request.
std::vector<RecoveryCase> recovery_cases() {
  return {
      {"ThirdAttemptGetsThrough",
       {{"kind", "http_error"}, {"status", 503}, {"body", "Service Unavailable"}, {"count", 2}},
       {"--no-cache"}, 3, 3 * 5, 2, 5,
       "Input lines: 5\nFound: 5\nNot found: 0\nMalformed: 0\nErrors: 0\n", ""},
      // 5: 3 attempts; 2: 3 + 2 singles; 3: 3, then 1 single and 2: 3 + 2 singles.
      {"PersistentFailureSplitsDownToSingleLines",
       {{"kind", "http_error"}, {"status", 503}, {"body", "Service Unavailable"}},
       {"--no-cache"}, 3 + (3 + 2) + (3 + 1 + 3 + 2), 3 * 5 + (3 * 2 + 2) + (3 * 3 + 1 + 3 * 2 + 2), 17, 1,
       "Input lines: 5\nFound: 0\nNot found: 0\nMalformed: 0\nErrors: 5\n", "HTTP 503: Service Unavailable"},
      {"PersistentlyClosedConnectionSplitsDownToSingleLines",
       {{"kind", "close"}},
       {"--no-cache"}, 3 + (3 + 2) + (3 + 1 + 3 + 2), 3 * 5 + (3 * 2 + 2) + (3 * 3 + 1 + 3 * 2 + 2), 17, 1,
       "Input lines: 5\nFound: 0\nNot found: 0\nMalformed: 0\nErrors: 5\n", "Network error: Empty reply from server"},
      // An empty body is an empty payload object, which is cached under its
      // batch: attempts 2 and 3 cost nothing at the simulator. A single line
      // with an empty answer is not found.
      {"CachedEmptyAnswerSplitsWithoutTraffic",
       {{"kind", "empty_body"}},
       {}, 1 + (1 + 2) + (1 + 1 + 1 + 2), 5 + (2 + 2) + (3 + 1 + 2 + 2), 9, 1,
       "Input lines: 5\nFound: 0\nNot found: 5\nMalformed: 0\nErrors: 0\n", ""},
  };
}

class CliBatchRecovery : public ::testing::TestWithParam<RecoveryCase> {
 protected:
  static void SetUpTestSuite() { sim_ = new SimProcess({"--data", demo_data()}); }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  void SetUp() override { sim_->admin_post("/admin/reset", json::object()); }

  static inline SimProcess* sim_ = nullptr;
  TempDir work_;
};

TEST_P(CliBatchRecovery, CountsEveryAttemptAndAccountsForEveryLine) {
  const RecoveryCase& c = GetParam();
  const auto pt5 = sim::testing::read_lines(demo_data() + "/NEOs.jl_2024PT5.txt");
  const std::vector<std::string> input(pt5.begin() + 10, pt5.begin() + 15);
  {
    std::ofstream out(work_.path() / "in.txt");
    for (const auto& line : input) out << line << "\n";
  }
  json fault = c.fault;
  fault["service"] = "wamo";
  sim_->set_fault(fault);

  // The waits between attempts are a user's choice; none keeps this fast.
  std::vector<std::string> args = {"--input-file", "in.txt", "--timeout", "5", "--retry-wait", "0"};
  args.insert(args.end(), c.extra_args.begin(), c.extra_args.end());
  std::filesystem::create_directories(work_.path() / "root");
  const CliRun r = run_cli(args, sim_environment(sim_->port(), work_.path() / "root"), work_.path());
  // A run in which every line ends in an error is a failed run, its files written.
  ASSERT_EQ(r.exit_code, c.reason.empty() ? 0 : 1) << r.err;
  if (!c.reason.empty()) {
    const std::string last = "WAMO answered no line: " + c.reason + "\n";
    EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), last.size())), last) << r.err;
  }
  EXPECT_NE(r.out.find("Wrote table output to: wamo_results_table.csv\n" + c.counts), std::string::npos) << r.out;

  const json wamo = sim_->admin_get("/admin/stats")["services"]["wamo"];
  EXPECT_EQ(wamo["requests"], c.requests);
  EXPECT_EQ(wamo["lines"], c.lines);
  EXPECT_EQ(wamo["faulted"], c.faulted);
  EXPECT_EQ(wamo["last_request"]["lines"].size(), static_cast<std::size_t>(c.last_lines));

  const auto rows = parse_csv(read_text(work_.path() / "wamo_results_table.csv"));
  ASSERT_EQ(rows.size(), input.size() + 1);
  for (std::size_t i = 0; i < input.size(); ++i) {
    EXPECT_EQ(rows[i + 1][17], input[i]) << "row order follows the input after every split";
    if (!c.reason.empty()) {
      EXPECT_EQ(rows[i + 1][16], c.reason);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, CliBatchRecovery, ::testing::ValuesIn(recovery_cases()),
                         [](const ::testing::TestParamInfo<RecoveryCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vemora::cli::testing
