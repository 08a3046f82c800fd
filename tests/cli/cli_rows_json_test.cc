// SPDX-License-Identifier: BSD-3-Clause
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/run/row_json.h"
#include "tests/cli/cli_process.h"

namespace vemora::cli::testing {
namespace {

using sim::testing::SimProcess;
using sim::testing::TempDir;

// The Debian interpreter, which has the Debian pandas (scripts/setup.sh).
const char* const PYTHON = "/usr/bin/python3";

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The demo as a user's script meets it: the simulator with the demo's data,
// the program's rows piped into Python's json module and then into pandas.
TEST(CliRowsJson, ADemoRunPipesIntoJsonAndPandas) {
  SimProcess sim({"--data", demo_data()});
  TempDir work;
  std::filesystem::create_directories(work.path() / "root");
  nlohmann::json keys = nlohmann::json::array({{"type", "string"}});
  for (const RowJsonKey& key : row_json_keys()) keys.push_back({key.name, key.type});
  std::ofstream(work.path() / "keys.json") << keys.dump();

  const std::string pipeline = quoted(cli_binary()) + " --input-file " + quoted(demo_data() + "/NEOs.jl_2024PT5.txt") +
                               " --quiet --rows-json - | " + PYTHON + " " +
                               quoted(std::string(VEMORA_TEST_DATA_DIR) + "/../cli/rows_json_check.py") + " keys.json";
  const CliRun r = run_program("/bin/bash", {"-o", "pipefail", "-c", pipeline},
                               sim_environment(sim.port(), work.path() / "root"), work.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "410 rows, 410 found, 1 winner\n"
            "winner M22 observed 2024-08-07T21:11:57.292800+00:00, submitted 0 days 01:28:06.707200 later\n");
  EXPECT_EQ(r.err, "");
  // Standard output was the rows alone: nothing was written beside them.
  EXPECT_TRUE(std::filesystem::exists(work.path() / "wamo_results_table.csv"));
  EXPECT_FALSE(std::filesystem::exists(work.path() / "-"));
}

}  // namespace
}  // namespace vemora::cli::testing
