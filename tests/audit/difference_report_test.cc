// SPDX-License-Identifier: BSD-3-Clause
#include "audit/difference_report.h"

#include <gtest/gtest.h>
#include <time.h>

#include <string>
#include <vector>

#include "base/time.h"
#include "tests/audit/audit_test_support.h"
#include "tests/base/scoped_env.h"

namespace vemora::audit {
namespace {

using testing::comparison_row;
using testing::read_file;
using testing::TempRoot;

// Checks the HTML report of station differences and the two CSV files written beside it, byte for
// byte against stored golden files. The rows from sample_rows go to write_difference_report while
// the fixture holds the time zone, the SBX address and the clock at set values, so the same rows
// must give the same bytes wherever the tests run. Other tests cover an empty report, the choice
// of output folder, a failed write and the conversion of a UTC time to local text.
std::string golden(const std::string& name) { return read_file(std::string(VEMORA_TEST_DATA_DIR) + "/audit/" + name); }

// 2026-12-14 09:30:05 UTC.
UtcTime report_time() { return UtcTime(std::chrono::seconds(1797240605)); }

// The two rows have different key sets: zz_extra and cli_error exist in the second alone,
// mpc_error and sbx_discovery in the first. Their values hold quotes, commas, ampersands and a
// script tag, which need escaping in CSV or HTML, so a changed value means changed golden files.
// The first row differs by code (568 against t12); the second has F51 on both sides and carries a
// future-date warning instead.
std::vector<compare::ComparisonRow> sample_rows() {
  return {
      comparison_row({{"object", "12345"},
                      {"mpc_url", "http://127.0.0.1:9/db_search/show_object?utf8=%E2%9C%93&object_id=12345"},
                      {"mpc_station_code", "568"},
                      {"mpc_station_name", "Mauna Kea"},
                      {"mpc_comparison_basis", "Discovery day/by"},
                      {"mpc_comparison_value",
                       "day 2004-01-01 | by J. Doe | MPC observation row FALLBACK matched discovery day only "
                       "(2004-01-01): 2004 01 01.5 | 568"},
                      {"wamo_station", "t12"},
                      {"wamo_station_name", "Tenerife"},
                      {"wamo_observation", "2004-01-01 12:00:00"},
                      {"wamo_submission", "2004-01-02 08:00:00"},
                      {"wamo_reason", "<script>alert(\"x\")</script> & more"},
                      {"verdict", "Stationscodes unterscheiden"},
                      {"difference_reason", "Stationscode verschieden"},
                      {"sbx_discovery", "SBX discovery row, 12345, 568 - Mauna Kea, observation 2004-01-01T12:00"},
                      {"sbx_object", "12345"},
                      {"mpc_error", "HTTP 503 for http://127.0.0.1:9/x"}}),
      comparison_row({{"object", "678"},
                      {"mpc_url", "http://127.0.0.1:9/db_search/show_object?utf8=%E2%9C%93&object_id=678"},
                      {"mpc_station_code", "F51"},
                      {"mpc_station_name", "Pan-STARRS 1, Haleakala"},
                      {"mpc_comparison_basis", "Discovery by fallback"},
                      {"mpc_comparison_value", "Pan-STARRS | no exact discovery day on MPC page"},
                      {"wamo_station", "F51"},
                      {"wamo_station_name", "Say \"Aloha\""},
                      {"future_observation_warning", "yes"},
                      {"future_observation_detail", "Warning: future obs80 observation date ignored: 2099 01 01"},
                      {"cli_error", "not shown"},
                      {"difference_reason", "OBS80-Zukunftsdatum; OBS80-Zukunftsdatum erkannt"},
                      {"verdict", "OBS80-Zukunftsdatum erkannt"},
                      {"sbx_url", "http://127.0.0.1:9/sbx/object/678?a=1&b=2"},
                      {"sbx_error", "timed out"},
                      {"zz_extra", "only here"}}),
  };
}

class DifferenceReport : public ::testing::Test {
 protected:
  // Members are constructed before SetUp runs, so TZ is already UTC here. tzset makes the C
  // library take up the new value, which localtime_r alone need not do.
  void SetUp() override { ::tzset(); }
  void TearDown() override { ::tzset(); }
  testing_support::ScopedEnv tz_{"TZ", "UTC"};
  testing_support::ScopedEnv sbx_{"VEMORA_SBX_URL", "http://127.0.0.1:9/sbx"};
  ScopedClockOverride clock_{[] { return report_time(); }};
  TempRoot root_;
};

TEST_F(DifferenceReport, WritesTheThreeFilesByteExact) {
  const auto report = root_.reports() / "wamo_backward_station_differences.html";
  const auto csv = write_difference_report(report, sample_rows(), 13000, 655);
  // The returned path is that of the full CSV: the report's own name with .html replaced by .csv.
  // The simple CSV has a fixed name in the same folder.
  EXPECT_EQ(csv, root_.reports() / "wamo_backward_station_differences.csv");
  EXPECT_EQ(read_file(csv), golden("differences_full.csv"));
  EXPECT_EQ(read_file(root_.reports() / "wamo_station_disagreements_simple.csv"), golden("differences_simple.csv"));
  EXPECT_EQ(read_file(report), golden("differences.html"));
  // Nothing half-written is left beside the reports.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root_.reports())) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives entries in no specified order, so the names are sorted before the
  // comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"wamo_backward_station_differences.csv", "wamo_backward_station_differences.html",
                                      "wamo_station_disagreements_simple.csv"}));
}

TEST_F(DifferenceReport, EmptyReportSaysSoInAllThreeFiles) {
  const auto report = root_.reports() / "wamo_backward_station_differences.html";
  write_difference_report(report, {}, 499, 0);
  // With no rows there are no further keys to make columns of, so only object is left, between the
  // UTF-8 byte order mark and CRLF. The simple file still lists its seven columns.
  EXPECT_EQ(read_file(root_.reports() / "wamo_backward_station_differences.csv"), "\xEF\xBB\xBFobject\r\n");
  EXPECT_EQ(read_file(root_.reports() / "wamo_station_disagreements_simple.csv"),
            "\xEF\xBB\xBFobject,mpc_station,wamo_station,sbx_station,mpc_station_name,wamo_station_name,sbx_text\r\n");
  EXPECT_EQ(read_file(report), golden("differences_empty.html"));
}

TEST_F(DifferenceReport, SimpleFileSitsBesideTheReport) {
  // Only the folder is taken from the report path; the name audit.html has no influence on the
  // name of the simple file.
  const auto other = root_.path() / "elsewhere" / "audit.html";
  std::filesystem::create_directories(other.parent_path());
  EXPECT_EQ(write_simple_station_disagreement_file(other, sample_rows()),
            root_.path() / "elsewhere" / "wamo_station_disagreements_simple.csv");
}

TEST_F(DifferenceReport, UnwritableFolderNamesTheFile) {
  // A regular file stands where a folder is needed, so opening anything below it fails with "Not a
  // directory" even for root, which missing write permission would not ensure.
  const auto blocker = root_.path() / "blocker";
  std::ofstream(blocker) << "a file, not a folder";
  try {
    write_difference_report(blocker / "report.html", {}, 1, 0);
    FAIL() << "expected an error";
  } catch (const std::runtime_error& error) {
    // The message names report.csv although report.html was passed, so the failure of the CSV is
    // the one that reaches the caller.
    EXPECT_EQ(std::string(error.what()), "Could not write report file: " + (blocker / "report.csv").string() + ": Not a directory");
  }
}

TEST(LocalTimeText, FormatsInTheLocalZone) {
  // Berlin is one hour ahead of UTC in December, so 09:30:05 becomes 10:30:05. Each change of TZ
  // needs its own tzset before the next conversion.
  testing_support::ScopedEnv tz("TZ", "Europe/Berlin");
  ::tzset();
  EXPECT_EQ(local_time_text(report_time()), "2026-12-14 10:30:05");
  testing_support::ScopedEnv utc("TZ", "UTC");
  ::tzset();
  EXPECT_EQ(local_time_text(report_time()), "2026-12-14 09:30:05");
}

}  // namespace
}  // namespace vemora::audit
