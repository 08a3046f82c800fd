// SPDX-License-Identifier: BSD-3-Clause
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/audit/audit_test_support.h"
#include "tests/cli/cli_process.h"
#include "tests/sim/sim_process.h"

namespace vemora::audit {
namespace {

using sim::testing::SimProcess;
using sim::testing::TempDir;
using testing::read_file;

using ProgramRun = cli::testing::CliRun;

// The audit program as a child process with the VEMORA_* variables of the
// parent replaced by `env`.
ProgramRun run_audit(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                     const std::filesystem::path& work_dir) {
  // The child gets up to 240 seconds, twice the object timeout of 120 that the longest test
  // passes.
  return cli::testing::run_program(std::string(VEMORA_BIN_DIR) + "/vemora_backward_audit_gui", args, env, work_dir,
                                   std::chrono::seconds(240));
}

// Splits at '\n' and drops it but keeps a '\r', which is why the CSV expectations below end in
// "\r". Empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Keeps a last line without a newline. Text that ends in '\n' leaves start equal to the size, so
  // "a\nb\n" gives two lines and not a third, empty one.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The simulator is shared by the whole suite, while gtest builds a new fixture for each test, so
// every test has its own work folder and reports.
class AuditProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sim_ = new SimProcess({"--data", std::string(VEMORA_TEST_DATA_DIR) + "/audit/sim"}); }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  // Points each service address at the local simulator and the program root into the temporary
  // folder. The port is read from the running simulator, so this must not be called before
  // SetUpTestSuite.
  std::map<std::string, std::string> env() const {
    const std::string base = "http://127.0.0.1:" + std::to_string(sim_->port());
    return {{"VEMORA_ROOT", root().string()},
            {"VEMORA_WAMO_URL", base + "/api/wamo"},
            {"VEMORA_MPC_URL", base},
            {"VEMORA_MPC_ALT_URL", base + "/alt"},
            {"VEMORA_SBX_URL", base}};
  }
  std::filesystem::path root() const { return work_.path() / "root"; }
  std::filesystem::path reports() const { return root() / "reports"; }

  static SimProcess* sim_;
  TempDir work_;
};

SimProcess* AuditProgram::sim_ = nullptr;

// Runs the whole path without a start number: search for the latest number, check downwards to the
// minimum, then write the two CSV files and the HTML page.
TEST_F(AuditProgram, HeadlessFindsTheLatestNumberAndReportsTheDifferences) {
  const ProgramRun run =
      run_audit({"--headless", "--min-number", "3", "--timeout", "10", "--object-timeout", "120"}, env(), work_.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;

  std::vector<std::string> expected;
  expected.push_back("Ermittle letzte nummerierte MPC-Nummer ...");
  // These are midpoints between 1 and an upper bound that starts at 1000000: (1 + 15625) / 2 =
  // 7813, for example. 4 exists, so the lower bound rises and (4 + 8) / 2 = 6 follows; 6 exists
  // and 7 does not, which leaves 6 as the start.
  for (int probe :
       {500000, 250000, 125000, 62500, 31250, 15625, 7813, 3907, 1954, 977, 489, 245, 123, 62, 31, 16, 8, 4, 6, 7}) {
    expected.push_back("Suche letzte nummerierte MPC-Nummer: teste " + std::to_string(probe));
  }
  // The number in brackets counts the checks, so numbers 6 down to 3 end at 4, the same value as
  // CHECKED.
  expected.insert(expected.end(),
                  {"Prüfe 6 (1)", "Prüfe 5 (2)", "Unterschied gefunden bei 5; Audit läuft weiter.", "Prüfe 4 (3)",
                   "Unterschied gefunden bei 4; Audit läuft weiter.", "Prüfe 3 (4)",
                   "REPORT=" + (reports() / "wamo_backward_station_differences.html").string(), "START=6 CHECKED=4"});
  const std::vector<std::string> lines = lines_of(run.out);
  // The extra line is FIRST_DIFFERENCE, compared by its beginning below. This assertion also
  // guarantees that lines.end() - 1 and lines.back() are valid.
  ASSERT_EQ(lines.size(), expected.size() + 1) << run.out;
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end() - 1), expected);
  EXPECT_THAT(lines.back(), ::testing::StartsWith(
                                "FIRST_DIFFERENCE OBJECT=5 MPC=F51 Pan-STARRS 1, Haleakala WAMO=703 University of "
                                "Arizona Catalina Sky Survey BASIS=Discovery day/by: day 2000-03-08 | by Pan-STARRS 1 "
                                "| MPC observation row matched discovery day (2000-03-08)/by: "));

  // The short CSV: the page's station, WAMO's winner and the station SBX credits.
  const auto simple = lines_of(read_file(reports() / "wamo_station_disagreements_simple.csv"));
  // One header and two differences.
  ASSERT_EQ(simple.size(), 3u);
  EXPECT_EQ(simple[0],
            "\xEF\xBB\xBFobject,mpc_station,wamo_station,sbx_station,mpc_station_name,wamo_station_name,sbx_text\r");
  EXPECT_THAT(simple[1], ::testing::StartsWith("5,F51,703,703,\"Pan-STARRS 1, Haleakala\",University of Arizona "
                                               "Catalina Sky Survey,\"SBX preliminary discovery credit (*), 2000 EA, "
                                               "703 - University of Arizona Catalina Sky Survey, observation "));
  // Number 4 is listed although both stations are M22, so equal codes alone do not keep a number
  // out of the report. The SBX fields stay empty.
  EXPECT_EQ(simple[2], "4,M22,M22,,\"ATLAS South Africa, Sutherland\",\"ATLAS South Africa, Sutherland\",\r");

  const auto full = lines_of(read_file(reports() / "wamo_backward_station_differences.csv"));
  ASSERT_EQ(full.size(), 3u);
  // The columns are in alphabetical order. The byte order mark is a literal of its own because the
  // "c" of cli_error is a hex digit and would otherwise be read as part of the \xBF escape.
  EXPECT_EQ(full[0],
            "\xEF\xBB\xBF"
            "cli_error,cli_returncode,detail_rel,difference_reason,future_observation_detail,"
            "future_observation_warning,mpc_by,mpc_circumstances,mpc_comparison_basis,mpc_comparison_value,mpc_date,"
            "mpc_designation,mpc_discoverer,mpc_error,mpc_site,mpc_station_code,mpc_station_name,mpc_url,object,"
            "sbx_checked,sbx_discovery,sbx_error,sbx_object,sbx_skip_reason,sbx_url,status,table_rel,verdict,"
            "wamo_identified_as,wamo_observation,wamo_reason,wamo_station,wamo_station_name,wamo_submission,"
            "winner_count\r");

  const std::string html = read_file(reports() / "wamo_backward_station_differences.html");
  EXPECT_THAT(html, ::testing::HasSubstr("| Startnummer: 6 | geprüfte Nummern: 4 | Einträge: 2 |"));
  EXPECT_THAT(html, ::testing::HasSubstr("<td>Stationscode verschieden</td>"));
  EXPECT_THAT(html, ::testing::HasSubstr("<span class=\"badge badge-future\">OBS80-Zukunftsdatum</span>"));
  // Number 6 showed no difference, but its work folder is still there after the run.
  EXPECT_TRUE(std::filesystem::exists(reports() / "vemora_backward_audit_work" / "6" / "wamo_table.csv"));
}

TEST_F(AuditProgram, StartBelowMinimumChecksNothing) {
  const ProgramRun run = run_audit({"--headless", "--start-number", "2", "--min-number", "3"}, env(), work_.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The full output is compared, which proves that neither a search nor a check was announced.
  EXPECT_EQ(run.out, "REPORT=" + (reports() / "wamo_backward_station_differences.html").string() +
                         "\nSTART=2 CHECKED=0\nNO_DIFFERENCE\n");
  // Without differences the header shrinks to the single column "object".
  EXPECT_EQ(read_file(reports() / "wamo_backward_station_differences.csv"), "\xEF\xBB\xBFobject\r\n");
}

TEST_F(AuditProgram, MaxChecksStopsEarly) {
  // The minimum defaults to 1, so 2 and 1 would follow if the limit of one check did not end the
  // run after 3.
  const ProgramRun run = run_audit({"--headless", "--start-number", "3", "--max-checks", "1"}, env(), work_.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "Prüfe 3 (1)\nREPORT=" + (reports() / "wamo_backward_station_differences.html").string() +
                         "\nSTART=3 CHECKED=1\nNO_DIFFERENCE\n");
}

TEST_F(AuditProgram, BadArgumentsExitTwo) {
  const ProgramRun run = run_audit({"--headless", "--batch-size", "many"}, env(), work_.path());
  EXPECT_EQ(run.exit_code, 2);
  // Nothing on standard output means the run stopped before it announced any search or check.
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err,
              ::testing::HasSubstr("vemora_backward_audit_gui: error: Could not convert: --batch-size = many\n"));
}

}  // namespace
}  // namespace vemora::audit
