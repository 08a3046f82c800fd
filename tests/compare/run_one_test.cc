// SPDX-License-Identifier: BSD-3-Clause
#include "compare/run_one.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "base/time.h"
#include "tests/base/scoped_env.h"
#include "tests/compare/compare_test_support.h"
#include "tests/compare/comparison_rows.h"

namespace vemora::compare {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::bin;
using testing::FIELD_NAMES;
using testing::TempDir;
using testing_support::ScopedEnv;

// Calls run_one with a program that does not exist and service addresses that refuse connections,
// and checks that both failures end up as text in a complete row and are not thrown. Sleeps are
// recorded, so the retries for the page cost no time. Every field has to be present even when
// nothing could be read, because the reports are made from these rows.
TEST(RunOneOffline, MissingProgramAndUnreachablePageEndUpInTheRow) {
  TempDir root;
  ScopedEnv root_env("VEMORA_ROOT", root.path().string());
  ScopedEnv mpc("VEMORA_MPC_URL", "http://127.0.0.1:9");
  ScopedEnv sbx("VEMORA_SBX_URL", "http://127.0.0.1:9/sbx");
  std::vector<milliseconds> waits;
  ScopedSleepOverride no_wait([&](milliseconds d) { waits.push_back(d); });

  const ComparisonRow row =
      run_one(root.path() / "missing_cli", 433, root.path(), root.path() / "work", seconds(2), seconds(5), 1000, {});
  // Three attempts at the page, with a wait between each two.
  EXPECT_EQ(waits, (std::vector<milliseconds>{seconds(10), seconds(10)}));
  EXPECT_TRUE(std::filesystem::is_directory(root.path() / "work" / "433"));
  // The equal size together with the presence of each name shows that the row has exactly these
  // fields, with none missing or extra.
  ASSERT_EQ(row.size(), std::size(FIELD_NAMES));
  for (const char* name : FIELD_NAMES) EXPECT_TRUE(row.count(name)) << name;

  const std::string page_url = "http://127.0.0.1:9/db_search/show_object?utf8=%E2%9C%93&object_id=433";
  EXPECT_EQ(row.at("object"), "433");
  EXPECT_EQ(row.at("mpc_url"), page_url);
  // Only the presence of an error is checked; its wording is left open.
  EXPECT_NE(row.at("mpc_error"), "");
  EXPECT_EQ(row.at("cli_returncode"), "error");
  EXPECT_EQ(row.at("cli_error"),
            "could not start " + (root.path() / "missing_cli").string() + ": No such file or directory");
  EXPECT_EQ(row.at("status"), "mismatch");
  EXPECT_EQ(row.at("verdict"), "CLI/WAMO-Fehler");
  EXPECT_EQ(row.at("difference_reason"), "CLI/WAMO-Fehler");
  EXPECT_EQ(row.at("winner_count"), "0");
  EXPECT_EQ(row.at("future_observation_warning"), "no");
  EXPECT_EQ(row.at("future_observation_detail"), "");
  // With no designation read from the page, the number itself stands in as the SBX object.
  EXPECT_EQ(row.at("sbx_object"), "433");
  EXPECT_EQ(row.at("sbx_url"), "http://127.0.0.1:9/sbx/object/433");
  EXPECT_EQ(row.at("sbx_checked"), "no");
  // Without a station code on either side there is nothing to compare, so SBX is not asked and its
  // error stays empty.
  EXPECT_EQ(row.at("sbx_skip_reason"), "kein vergleichbarer MPC/WAMO-Stationscode");
  EXPECT_EQ(row.at("sbx_discovery"), "");
  EXPECT_EQ(row.at("sbx_error"), "");
  // The links use a fixed folder name, relative to the report, and do not follow the work folder
  // passed in above.
  EXPECT_EQ(row.at("detail_rel"), "vemora_cli_random_compare_work/433/wamo_detail.txt");
  EXPECT_EQ(row.at("table_rel"), "vemora_cli_random_compare_work/433/wamo_table.csv");
  for (const char* name : {"mpc_designation", "mpc_date", "mpc_by", "mpc_site", "mpc_discoverer", "mpc_circumstances",
                           "mpc_station_code", "mpc_station_name", "wamo_station", "wamo_station_name",
                           "wamo_observation", "wamo_submission", "wamo_reason", "wamo_identified_as"}) {
    EXPECT_EQ(row.at(name), "") << name;
  }
}

}  // namespace
}  // namespace vemora::compare
