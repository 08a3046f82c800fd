// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cache/sqlite.h"
#include "tests/cli/cli_process.h"

// vemora_cli against the simulator with the demo data, whose (65558) lines
// are pending until the simulator's status clock has advanced a day: what
// the cache serves run after run, what is asked again, and what --changes
// and the rows file say. Each run's "now" is pinned through VEMORA_NOW.
namespace vemora::cli::testing {
namespace {

using nlohmann::json;
using sim::testing::SimProcess;
using sim::testing::TempDir;

const std::string PUBLISHED_A = "23662         C2025 11 13.58896302 54 32.05 +22 24 23.0          17.6 RV~9KD2D29";
const std::string PUBLISHED_B = "23662         C2025 11 13.60310502 54 31.13 +22 24 18.5          17.3 RV~9KD2D29";
const std::string PENDING_A = "65558         C2025 11 13.58896302 53 07.98 +22 24 49.9          19.2 RV~9KYXD29";
const std::string PENDING_B = "65558         C2025 11 13.60310502 53 07.04 +22 24 44.9          18.7 RV~9KYXD29";

// The first run, the day after the observations; the others hours later.
const std::string FIRST = "2025-11-14T08:00:00Z";
const std::string WITHIN_LIMIT = "2025-11-14T14:00:00Z";
const std::string PAST_LIMIT = "2025-11-14T21:05:00Z";
const std::string MUCH_LATER = "2026-06-01T00:00:00Z";

class CliFresh : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sim_ = new SimProcess({"--data", demo_data()}); }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  void SetUp() override {
    sim_->admin_post("/admin/reset", json::object());
    work_ = std::make_unique<TempDir>();
    std::filesystem::create_directories(work_->path() / "root");
    input_ = work_->path() / "obs.txt";
    std::ofstream(input_, std::ios::binary) << PUBLISHED_A << "\n"
                                            << PUBLISHED_B << "\n"
                                            << PENDING_A << "\n"
                                            << PENDING_B << "\n";
  }

  CliRun run_at(const std::string& now, std::vector<std::string> args) const {
    auto env = sim_environment(sim_->port(), work_->path() / "root");
    env["VEMORA_NOW"] = now;
    return run_program(cli_binary(), args, env, work_->path());
  }
  CliRun check_at(const std::string& now, std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"--input-file", input_.string(), "--changes", "--rows-json", "rows.jsonl"};
    args.insert(args.end(), more.begin(), more.end());
    return run_at(now, args);
  }

  static long long wamo_lines() {
    const json services = sim_->admin_get("/admin/stats").value("services", json::object());
    return services.contains("wamo") ? services["wamo"].value("lines", 0LL) : 0;
  }
  // "category previous_category changed_at" of every row of the rows file.
  std::vector<std::string> row_states() const {
    std::vector<std::string> out;
    for (const std::string& line : sim::testing::read_lines(work_->path() / "rows.jsonl")) {
      const json row = json::parse(line);
      if (row["type"] != "row") continue;
      out.push_back(row["status_category"].get<std::string>() + " " + row["previous_category"].get<std::string>() +
                    " " + (row["changed_at"].is_null() ? "-" : row["changed_at"].get<std::string>()));
    }
    return out;
  }
  std::string obs_id_of(const std::string& line) const {
    for (const std::string& text : sim::testing::read_lines(work_->path() / "rows.jsonl")) {
      const json row = json::parse(text);
      if (row["type"] == "row" && row["input_line"] == line) return row["obs_id"];
    }
    return {};
  }
  std::filesystem::path cache_file() const { return work_->path() / "root" / "cache" / "wamo_cache.sqlite"; }

  static inline SimProcess* sim_ = nullptr;
  std::unique_ptr<TempDir> work_;
  std::filesystem::path input_;
};

TEST_F(CliFresh, APendingLineThatIsPublishedMeanwhileIsReportedOnceTheCachedAnswerIsOld) {
  const CliRun first = check_at(FIRST);
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(wamo_lines(), 4);
  EXPECT_NE(first.out.find("\nStatus changes since the last check: none\n"), std::string::npos) << first.out;
  EXPECT_EQ(row_states(), (std::vector<std::string>{"published  -", "published  -", "pending  -", "pending  -"}));

  // The MPC publishes (65558) a day later.
  sim_->admin_post("/admin/clock", {{"advance_hours", 24}});

  // Six hours on: every answer is served from the cache, the pending ones too.
  const CliRun within = check_at(WITHIN_LIMIT);
  ASSERT_EQ(within.exit_code, 0) << within.err;
  EXPECT_EQ(wamo_lines(), 4);
  EXPECT_EQ(row_states(), (std::vector<std::string>{"published  -", "published  -", "pending  -", "pending  -"}));

  // Past the limit in cache-only mode: still served, with a warning.
  const CliRun offline = check_at(PAST_LIMIT, {"--cache-only"});
  ASSERT_EQ(offline.exit_code, 0) << offline.err;
  EXPECT_EQ(wamo_lines(), 4);
  EXPECT_NE(offline.err.find("Warning: WAMO cache only: 2 rows from answers older than 12 hours; their status may "
                             "have changed since / Nur Cache: 2 Zeilen aus Antworten älter als 12 Stunden; ihr "
                             "Status kann sich seither geändert haben.\n"),
            std::string::npos)
      << offline.err;

  // Past the limit online: the two pending lines are asked again, and moved.
  const CliRun past = check_at(PAST_LIMIT);
  ASSERT_EQ(past.exit_code, 0) << past.err;
  EXPECT_EQ(wamo_lines(), 6);
  EXPECT_EQ(row_states(),
            (std::vector<std::string>{"published  -", "published  -", "published pending 2025-11-14T21:05:00.000000Z",
                                      "published pending 2025-11-14T21:05:00.000000Z"}));
  const std::string changes = "Status changes since the last check: 2\n" + PENDING_A + " [" + obs_id_of(PENDING_A) +
                              "]: pending since 2025-11-14 08:00 -> published in MPS 2533101\n" + PENDING_B + " [" +
                              obs_id_of(PENDING_B) + "]: pending since 2025-11-14 08:00 -> published in MPS 2533101\n";
  EXPECT_NE(past.out.find(changes), std::string::npos) << past.out;

  // Published answers are final: months later nothing is asked, nothing moved.
  const CliRun later = check_at(MUCH_LATER);
  ASSERT_EQ(later.exit_code, 0) << later.err;
  EXPECT_EQ(wamo_lines(), 6);
  EXPECT_NE(later.out.find("\nStatus changes since the last check: none\n"), std::string::npos) << later.out;

  // The four lines' answers and the two batch answers (four lines with two
  // pending, then the two published): the first may still change, and is old.
  const CliRun info = run_at(MUCH_LATER, {"--cache-info"});
  EXPECT_NE(info.out.find("Entries: 6\nSingle entries: 4\nBatch entries: 2\nHits: 0\nFinal entries: 5\n"
                          "Fresh entries: 0\nStale entries: 1\nEntries not yet judged: 0\nMax cache age: 12 hours\n"
                          "History records: 6\nHistory observations: 4\n"),
            std::string::npos)
      << info.out;
}

TEST_F(CliFresh, MaxCacheAgeSetsTheLimitAndZeroAsksEveryAnswerThatMayChange) {
  // With --quiet the changes are a note on standard error, like the station line.
  const CliRun quiet = check_at(FIRST, {"--quiet"});
  ASSERT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "Status changes since the last check: none\n");
  EXPECT_EQ(wamo_lines(), 4);
  ASSERT_EQ(check_at(WITHIN_LIMIT, {"--max-cache-age", "24"}).exit_code, 0);
  EXPECT_EQ(wamo_lines(), 4);
  ASSERT_EQ(check_at(WITHIN_LIMIT, {"--max-cache-age", "5.5"}).exit_code, 0);
  EXPECT_EQ(wamo_lines(), 6);
  ASSERT_EQ(check_at(WITHIN_LIMIT, {"--max-cache-age", "0"}).exit_code, 0);
  EXPECT_EQ(wamo_lines(), 8);

  // Fresh: the two pending lines and their batch, asked again just now;
  // stale: the first run's batch.
  const CliRun info = run_at(WITHIN_LIMIT, {"--cache-info", "--max-cache-age", "0.25"});
  EXPECT_NE(info.out.find("Final entries: 2\nFresh entries: 3\nStale entries: 1\nEntries not yet judged: 0\n"
                          "Max cache age: 0.25 hours\n"),
            std::string::npos)
      << info.out;

  struct Bad {
    std::vector<std::string> args;
    std::string error;
  };
  const std::vector<Bad> bad = {
      {{"--max-cache-age", "-1"},
       "vemora_cli: error: --max-cache-age: must be a number of hours from 0 to 87660, not -1"},
      {{"--max-cache-age", "soon"},
       "vemora_cli: error: --max-cache-age: must be a number of hours from 0 to 87660, not soon"},
  };
  for (const Bad& b : bad) {
    const CliRun r = check_at(FIRST, b.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), b.error);
  }
  const CliRun wrong_now = run_at("tomorrow", {"--input-file", input_.string()});
  EXPECT_EQ(wrong_now.exit_code, 2);
  EXPECT_EQ(wrong_now.err,
            "vemora_cli: error: VEMORA_NOW must be an instant such as 2027-01-03T10:15:00Z, not 'tomorrow'\n");
}

TEST_F(CliFresh, ACacheFileOfAnOlderProgramWorksUnchanged) {
  ASSERT_EQ(check_at(FIRST).exit_code, 0);
  {
    // Back to the file as a program before the final flag and the history left it.
    Database db(cache_file(), Database::Mode::kReadWrite, 30000);
    db.exec("DROP TABLE wamo_status_history");
    db.exec("DROP INDEX idx_wamo_cache_open");
    db.exec("ALTER TABLE wamo_cache DROP COLUMN answer_final");
  }
  const CliRun before = run_at(WITHIN_LIMIT, {"--cache-info"});
  EXPECT_NE(before.out.find("Final entries: 0\nFresh entries: 0\nStale entries: 0\nEntries not yet judged: 5\n"),
            std::string::npos)
      << before.out;
  // Served as before, the young pending answers included; judged as read
  // (the batch answer is not read, so not judged yet).
  const CliRun run = check_at(WITHIN_LIMIT);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(wamo_lines(), 4);
  EXPECT_EQ(row_states(), (std::vector<std::string>{"published  -", "published  -", "pending  -", "pending  -"}));
  const CliRun after = run_at(WITHIN_LIMIT, {"--cache-info"});
  EXPECT_NE(after.out.find("Final entries: 2\nFresh entries: 2\nStale entries: 0\nEntries not yet judged: 1\n"),
            std::string::npos)
      << after.out;
}

}  // namespace
}  // namespace vemora::cli::testing
