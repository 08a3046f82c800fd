// SPDX-License-Identifier: BSD-3-Clause
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"

namespace vemora::cli::testing {
namespace {

using sim::testing::SimProcess;
using sim::testing::TempDir;

const std::string PT5 = sim::testing::sim_data("wamo_data/NEOs.jl_2024PT5.txt");

// The program's outputs when the disk fills up or the program dies while it
// writes them. The file-size limit of the child stands in for both: past it a
// write fails with EFBIG when SIGXFSZ is ignored (a full disk), and the
// kernel kills the program at that write when it is not.
class CliOutputFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sim_ = new SimProcess({"--data", sim::testing::sim_data("wamo_data")}); }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  void SetUp() override {
    sim_->admin_post("/admin/reset", nlohmann::json::object());
    std::filesystem::create_directories(work_.path() / "root");
    std::ifstream in(PT5);
    std::string line;
    std::ofstream few(file("few.txt"));
    for (int i = 0; i < 5 && std::getline(in, line); ++i) few << line << '\n';
  }
  void TearDown() override { ::signal(SIGXFSZ, SIG_DFL); }

  std::map<std::string, std::string> env() const {
    const std::string base = "http://127.0.0.1:" + std::to_string(sim_->port());
    return {{"VEMORA_ROOT", (work_.path() / "root").string()},
            {"VEMORA_WAMO_URL", base + "/api/wamo"},
            {"VEMORA_MPC_URL", base}};
  }
  // The table of 410 rows is some 200 KB, the detail file under 40 KB.
  CliRun run_limited(const std::vector<std::string>& args, long max_file_bytes) const {
    std::vector<std::string> all = {"--fsize=" + std::to_string(max_file_bytes), cli_binary()};
    all.insert(all.end(), args.begin(), args.end());
    return run_program("/usr/bin/prlimit", all, env(), work_.path());
  }
  std::filesystem::path file(const std::string& name) const { return work_.path() / name; }
  std::vector<std::string> temp_files() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(work_.path())) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".tmp")) found.push_back(name);
    }
    return found;
  }

  static inline SimProcess* sim_ = nullptr;
  TempDir work_;
};

TEST_F(CliOutputFiles, FullDiskKeepsThePreviousTableAndNamesIt) {
  const CliRun first = run_cli({"--input-file", file("few.txt").string(), "--no-cache"}, env(), work_.path());
  ASSERT_EQ(first.exit_code, 0) << first.err;
  const std::string old_table = read_text(file("wamo_results_table.csv"));
  ASSERT_EQ(parse_csv(old_table).size(), 6u);

  ::signal(SIGXFSZ, SIG_IGN);
  const CliRun full = run_limited({"--input-file", PT5, "--no-cache"}, 100000);
  EXPECT_EQ(full.exit_code, 1);
  EXPECT_EQ(full.err, "filesystem error: cannot write file: File too large [wamo_results_table.csv]\n");
  EXPECT_EQ(read_text(file("wamo_results_table.csv")), old_table);
  const std::string detail = read_text(file("wamo_results.txt"));
  EXPECT_EQ(std::count(detail.begin(), detail.end(), '\n'), 410);
  EXPECT_TRUE(temp_files().empty());
}

TEST_F(CliOutputFiles, ProgramKilledWhileWritingTheTableLeavesThePreviousOne) {
  const CliRun first = run_cli({"--input-file", file("few.txt").string(), "--no-cache"}, env(), work_.path());
  ASSERT_EQ(first.exit_code, 0) << first.err;
  const std::string old_table = read_text(file("wamo_results_table.csv"));
  const std::string old_detail = read_text(file("wamo_results.txt"));

  ::signal(SIGXFSZ, SIG_DFL);
  const CliRun killed = run_limited({"--input-file", PT5, "--no-cache"}, 100000);
  EXPECT_EQ(killed.exit_code, -1) << "not killed: " << killed.err;
  EXPECT_EQ(read_text(file("wamo_results_table.csv")), old_table);
  // The detail file, written beside the table, is the old one or the whole new one.
  const std::string detail = read_text(file("wamo_results.txt"));
  EXPECT_TRUE(detail == old_detail || std::count(detail.begin(), detail.end(), '\n') == 410) << detail.size();
  // What the killed run was writing stays beside the table under a name of its own.
  const auto temps = temp_files();
  ASSERT_EQ(temps.size(), 1u);
  EXPECT_TRUE(temps[0].starts_with(".wamo_results_table.csv.")) << temps[0];
}

}  // namespace
}  // namespace vemora::cli::testing
