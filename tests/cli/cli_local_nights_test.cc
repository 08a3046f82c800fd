// SPDX-License-Identifier: BSD-3-Clause
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"

// Two F51 observations at 23:00 and 08:00 UTC of one Hawaiian night: with
// the observatory list, which the engine reads itself, they are one
// station-local night and nothing wins yet; without it they fall back to two
// UTC dates, a winner appears, and the run says why in every output.
namespace vemora::cli::testing {
namespace {

using sim::testing::SimProcess;
using sim::testing::TempDir;

// Hawaii is ten hours behind UTC, so 23:00 and 08:00 are 13:00 and 22:00 on 6 August there. In UTC
// the second falls on 7 August, which is what makes the two cases differ.
const std::vector<std::string> LINES = {
    "     K24Q99Z  C2024 08 06.95833 12 34 56.78 +12 34 56.7          18.5 V      F51",
    "     K24Q99Z  C2024 08 07.33333 12 35 56.78 +12 35 56.7          18.6 V      F51",
};

// The text is compared whole in the JSON summary, on standard error and in the detail file, so a
// change of wording must be made here too. The row count covers both LINES.
const std::string FALL_BACK =
    "Observatory list unavailable: station-local nights are UTC dates / Sternwartenliste nicht verfügbar: "
    "Stationsnächte sind UTC-Daten. Zeilen/Rows: 2. Nights and the discovery winner may differ from a run with the "
    "list.";

// The name becomes part of the test's name, so gtest allows only letters, digits and underscores
// in it. The nights are in the order of the table's rows.
struct NightCase {
  const char* name;
  bool list;
  std::vector<std::string> nights;
  int winners;
  std::vector<std::string> warnings;
};

class CliLocalNights : public ::testing::TestWithParam<NightCase> {
 protected:
  // The simulator's data: the two lines and the demo's observatory list.
  static void SetUpTestSuite() {
    // The data directory is filled before the simulator is started on it.
    data_ = new TempDir();
    std::ofstream(data_->path() / "straddle.txt") << LINES[0] << '\n' << LINES[1] << '\n';
    const auto list = std::filesystem::path("mpc") / "site" / "iau" / "lists" / "ObsCodes.html";
    std::filesystem::create_directories((data_->path() / list).parent_path());
    std::filesystem::copy_file(std::filesystem::path(demo_data()) / list, data_->path() / list);
    sim_ = new SimProcess({"--data", data_->path().string()});
  }
  static void TearDownTestSuite() {
    // The simulator goes first because it was started on the directory deleted next.
    delete sim_;
    delete data_;
  }

  static inline TempDir* data_ = nullptr;
  static inline SimProcess* sim_ = nullptr;
  TempDir work_;
};

TEST_P(CliLocalNights, ObservationsAcrossLocalMidnightAreOneNight) {
  const NightCase& c = GetParam();
  const std::string base = "http://127.0.0.1:" + std::to_string(sim_->port());
  std::ofstream(work_.path() / "in.txt") << LINES[0] << '\n' << LINES[1] << '\n';
  std::filesystem::create_directories(work_.path() / "root");
  // Without the list, the MPC address points to port 1 of the local machine, where no server is
  // expected, so fetching the list fails while WAMO still answers.
  const std::map<std::string, std::string> env = {
      {"VEMORA_ROOT", (work_.path() / "root").string()},
      {"VEMORA_WAMO_URL", base + "/api/wamo"},
      {"VEMORA_MPC_URL", c.list ? base : "http://127.0.0.1:1"}};
  const CliRun r = run_cli({"--input-file", "in.txt", "--no-cache", "--json-summary"}, env, work_.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;

  const auto rows = parse_csv(read_text(work_.path() / "wamo_results_table.csv"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][2], c.nights[0]);
  EXPECT_EQ(rows[2][2], c.nights[1]);
  // The summary is the last line of standard output. The search starts at size - 2 to pass over
  // the final newline; with a single line, npos + 1 is 0 and the whole text is parsed.
  const auto summary = nlohmann::json::parse(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1));
  EXPECT_EQ(summary["winner_count"], c.winners);
  EXPECT_EQ(summary["warnings"], nlohmann::json(c.warnings));

  std::string err_warnings;
  std::string detail_warnings;
  for (const auto& warning : c.warnings) {
    err_warnings += "Warning: " + warning + "\n";
    detail_warnings += "\nWarnings\n" + warning + "\n";
  }
  // Equality, not a search: with the list, standard error must be empty.
  EXPECT_EQ(r.err, err_warnings);
  const std::string detail = read_text(work_.path() / "wamo_results.txt");
  // Adding 1 drops the newline that ends the last row and keeps the blank line before "Warnings".
  // Without a blank line the result is empty, as the case with no warnings expects.
  EXPECT_EQ(detail.substr(detail.find("\n\n") == std::string::npos ? detail.size() : detail.find("\n\n") + 1),
            detail_warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CliLocalNights,
    ::testing::Values(NightCase{"WithTheObservatoryList", true, {"2024-08-06", "2024-08-06"}, 0, {}},
                      NightCase{"WithoutIt", false, {"2024-08-06", "2024-08-07"}, 1, {FALL_BACK}}),
    [](const ::testing::TestParamInfo<NightCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vemora::cli::testing
