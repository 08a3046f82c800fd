// SPDX-License-Identifier: BSD-3-Clause
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/time.h"
#include "compare/child_process.h"
#include "compare/run_one.h"
#include "tests/base/scoped_env.h"
#include "tests/compare/compare_test_support.h"
#include "tests/sim/sim_process.h"

namespace vemora::compare {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::bin;
using ::testing::HasSubstr;
using testing::read_file;
using ::testing::StartsWith;
using testing::TempDir;
using testing_support::ScopedEnv;

// Runs run_one, and once the whole random compare program, against a local simulator that answers
// for WAMO, MPC and SBX. The simulator process lasts for a suite, while each test resets it, gets
// its own root folder and points the service addresses at it. Sleeps inside the test process are
// recorded and not waited for, so retry waits can be compared by value; child processes still run
// in real time. This table supplies the station names handed to run_one, and is built once and
// returned by reference.
const ObservatoryCodes& station_names() {
  static const ObservatoryCodes names = {
      {"691", "Steward Observatory, Kitt Peak-Spacewatch"},
      {"703", "University of Arizona Catalina Sky Survey"},
      {"704", "Lincoln Laboratory ETS, New Mexico"},
      {"E12", "Siding Spring Survey"},
      {"F51", "Pan-STARRS 1, Haleakala"},
      {"G96", "University of Arizona Mt. Lemmon Survey"},
      {"I41", "Palomar Mountain--ZTF"},
      {"M22", "ATLAS South Africa, Sutherland"},
      {"W68", "ATLAS Chile, Rio Hurtado"},
  };
  return names;
}

// One simulator for the suite; every test gets a fresh root folder and the
// service addresses pointing at it, inherited by the command-line program.
class RunOneWithSim : public ::testing::Test {
 protected:
  // GoogleTest calls this once for each suite, and RunOneScenarios inherits it as a suite of its
  // own. The two suites therefore start separate simulators, one after the other, through the same
  // static pointer.
  static void SetUpTestSuite() {
    sim_ = new sim::testing::SimProcess({"--data", std::string(VEMORA_TEST_DATA_DIR) + "/compare/sim"});
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  void SetUp() override {
    const std::string base = "http://127.0.0.1:" + std::to_string(sim_->port());
    env_.push_back(std::make_unique<ScopedEnv>("VEMORA_ROOT", root_.path().string()));
    env_.push_back(std::make_unique<ScopedEnv>("VEMORA_WAMO_URL", base + "/api/wamo"));
    env_.push_back(std::make_unique<ScopedEnv>("VEMORA_MPC_URL", base));
    env_.push_back(std::make_unique<ScopedEnv>("VEMORA_MPC_ALT_URL", base + "/alt"));
    env_.push_back(std::make_unique<ScopedEnv>("VEMORA_SBX_URL", base));
    env_.push_back(std::make_unique<ScopedEnv>("VEMORA_NEOCP_MIRROR_URL", base + "/neocp-mirror"));
    env_.push_back(std::make_unique<ScopedEnv>("VEMORA_PROJECT_PLUTO_URL", base + "/projectpluto"));
    env_.push_back(std::make_unique<ScopedEnv>("WAMO_CACHE_DB", std::nullopt));
    // The simulator outlives the test, so a fault set without a count, such as the delay used
    // below, has to be cleared before the next test starts.
    sim_->admin_post("/admin/reset", nlohmann::json::object());
  }

  // object_timeout limits how long the command-line program may run for one number. Tests that
  // provoke a timeout pass two seconds so that they end quickly.
  ComparisonRow run(std::int64_t number, seconds object_timeout = seconds(120)) {
    return run_one(bin("vemora_cli"), number, root_.path(), root_.path() / "work", seconds(10), object_timeout, 1000,
                   station_names());
  }
  static std::string base() { return "http://127.0.0.1:" + std::to_string(sim_->port()); }
  // Row fields and error texts are compared with this address as whole strings, so it has to equal
  // the one the tool builds, down to the parameter order and the escapes.
  static std::string page_url(std::int64_t number) {
    return base() + "/db_search/show_object?utf8=%E2%9C%93&object_id=" + std::to_string(number);
  }

  static inline sim::testing::SimProcess* sim_ = nullptr;
  TempDir root_;
  // Filled in SetUp, because the addresses need the simulator's port. The list is declared after
  // root_, so the variables are dropped before the folder.
  std::vector<std::unique_ptr<ScopedEnv>> env_;
  std::vector<milliseconds> waits_;
  // The callback writes to waits_ through this, so it must be declared after waits_ and be
  // destroyed before it.
  ScopedSleepOverride no_wait_{[this](milliseconds d) { waits_.push_back(d); }};
};

struct Expected {
  std::int64_t number;
  std::string status;
  std::string verdict;
  std::string difference_reason;
  std::string wamo_station;
  std::string mpc_station_code;
  // "yes" goes with an empty skip reason; "no" goes with the reason why SBX was not asked.
  std::string sbx_checked;
  std::string sbx_skip_reason;
};

void PrintTo(const Expected& e, std::ostream* os) { *os << e.number; }

class RunOneScenarios : public RunOneWithSim, public ::testing::WithParamInterface<Expected> {};

TEST_P(RunOneScenarios, RowAsExpected) {
  const Expected& e = GetParam();
  const ComparisonRow row = run(e.number);
  EXPECT_EQ(row.at("status"), e.status);
  EXPECT_EQ(row.at("verdict"), e.verdict);
  EXPECT_EQ(row.at("difference_reason"), e.difference_reason);
  EXPECT_EQ(row.at("wamo_station"), e.wamo_station);
  EXPECT_EQ(row.at("mpc_station_code"), e.mpc_station_code);
  EXPECT_EQ(row.at("sbx_checked"), e.sbx_checked);
  EXPECT_EQ(row.at("sbx_skip_reason"), e.sbx_skip_reason);
  EXPECT_EQ(row.at("object"), std::to_string(e.number));
  EXPECT_EQ(row.at("mpc_url"), page_url(e.number));
  // From here on the checks are the same for every scenario: the program ended normally, the page
  // was read and exactly one winner was found.
  EXPECT_EQ(row.at("cli_returncode"), "0");
  EXPECT_EQ(row.at("cli_error"), "");
  EXPECT_EQ(row.at("mpc_error"), "");
  EXPECT_EQ(row.at("winner_count"), "1");
  EXPECT_EQ(row.at("mpc_comparison_basis"), "Discovery day/by");
  // No recorded wait means that the page was read at the first attempt.
  EXPECT_TRUE(waits_.empty());
  // The command-line program wrote its files where the links point.
  const auto folder = root_.path() / "work" / std::to_string(e.number);
  EXPECT_THAT(read_file(folder / "wamo_table.csv"), HasSubstr("is_discovery"));
  EXPECT_FALSE(read_file(folder / "wamo_detail.txt").empty());
}

// SBX is asked only where the station codes differ. For a match the verdict itself is given as the
// reason for skipping it.
INSTANTIATE_TEST_SUITE_P(Numbers, RunOneScenarios,
                         ::testing::Values(Expected{2001, "match", "Stationscodes gleich", "Stationscodes gleich",
                                                    "704", "704", "no", "Stationscodes gleich"},
                                           Expected{2002, "mismatch", "Stationscodes unterscheiden",
                                                    "Stationscode verschieden", "703", "F51", "yes", ""},
                                           // A page that credits two stations matches a winner at either.
                                           Expected{2003, "match", "Stationscodes gleich", "Stationscodes gleich",
                                                    "G96", "F51,G96", "no", "Stationscodes gleich"},
                                           Expected{2008, "mismatch", "Stationscodes unterscheiden",
                                                    "Stationscode verschieden", "704", "E12", "yes", ""}));

TEST_F(RunOneWithSim, MismatchAsksSbxForItsCredit) {
  const ComparisonRow row = run(2002);
  EXPECT_EQ(row.at("sbx_object"), "2011 KD");
  // The space in the designation has to be escaped in the link, so 2011 KD becomes 2011%20KD.
  EXPECT_EQ(row.at("sbx_url"), base() + "/object/2011%20KD");
  EXPECT_EQ(row.at("sbx_discovery"),
            "SBX preliminary discovery credit (*), 2011 KD, F51 - Pan-STARRS 1, Haleakala, observation "
            "2011-05-19T09:05:55, tracklet H7WzIvi, opposition 1, period 2011-05-19 to 2011-05-23");
  EXPECT_EQ(row.at("sbx_error"), "");
  // Station codes that differ outrank what SBX said in the difference column.
  EXPECT_EQ(row.at("difference_reason"), "Stationscode verschieden");
  // An SBX failure stays in its own field. The row still gets its status and difference reason
  // from the station codes.
  const ComparisonRow failing = run(2008);
  EXPECT_EQ(failing.at("sbx_discovery"), "");
  EXPECT_EQ(failing.at("sbx_error"), "SBX answered HTTP 500 for " + base() + "/_dash-update-component");
}

TEST_F(RunOneWithSim, UnreadablePageAfterThreeAttemptsIsAWarning) {
  // The first three page requests fail, which are exactly the tool's three
  // attempts; the command-line program then reads the page normally.
  sim_->set_fault({{"kind", "http_error"}, {"status", 503}, {"service", "mpc"}, {"count", 3}});
  const ComparisonRow row = run(2001);
  // Three attempts have two waits between them; there is none after the last failure.
  EXPECT_EQ(waits_, (std::vector<milliseconds>{seconds(10), seconds(10)}));
  EXPECT_EQ(row.at("mpc_error"), "HTTP 503 for " + page_url(2001));
  EXPECT_EQ(row.at("cli_returncode"), "0");
  // The fault is used up by the time the program starts, so the WAMO side of the row is complete
  // although the tool's own page reading failed.
  EXPECT_EQ(row.at("wamo_station"), "704");
  // Without the page nothing names a station, so the comparison itself
  // already ends at a warning; the downgrade rules are tested on their own.
  EXPECT_EQ(row.at("mpc_station_code"), "");
  EXPECT_EQ(row.at("status"), "warning");
  EXPECT_EQ(row.at("verdict"), "MPC-Stationscode nicht eindeutig aus Discovery-Tag/by-Zeile ermittelt");
  EXPECT_EQ(row.at("difference_reason"), "MPC-Code nicht ermittelt");
}

TEST_F(RunOneWithSim, PageAnsweringErrorsFailsTheProgramToo) {
  const ComparisonRow row = run(2007);
  // Only the tool's own waits are recorded. Any wait inside the command-line program happens in
  // another process and cannot appear here.
  EXPECT_EQ(waits_, (std::vector<milliseconds>{seconds(10), seconds(10)}));
  EXPECT_EQ(row.at("mpc_error"), "HTTP 503 for " + page_url(2007));
  EXPECT_EQ(row.at("cli_returncode"), "5");
  EXPECT_EQ(row.at("cli_error"), "Input error: MPC site answered HTTP 503 for " + page_url(2007));
  // A failed program makes the row a mismatch, and the page error does not soften that to a
  // warning, because only a match is downgraded.
  EXPECT_EQ(row.at("status"), "mismatch");
  EXPECT_EQ(row.at("verdict"), "CLI/WAMO-Fehler");
  EXPECT_EQ(row.at("difference_reason"), "CLI/WAMO-Fehler");
}

TEST_F(RunOneWithSim, FutureDatedLineDowngradesAMatch) {
  const ComparisonRow row = run(2005);
  EXPECT_EQ(row.at("future_observation_warning"), "yes");
  // The path in the message lies below this test's root folder, which shows that the program took
  // its root from the environment.
  EXPECT_EQ(row.at("future_observation_detail"),
            "Zukunftsdatum in OBS80 ignoriert / Future OBS80 observation date ignored. Bitte Programmierer "
            "kontaktieren / contact programmer. Datei/File: " +
                (root_.path() / "reports" / "wamo_future_observations.txt").string() + ". Zeilen/Lines: 1.");
  EXPECT_EQ(row.at("status"), "warning");
  EXPECT_EQ(row.at("verdict"), "OBS80-Zukunftsdatum erkannt");
  // The downgrade has already replaced the verdict when the reason is formed, so the future date
  // shows up twice: once as the prefix and once as the verdict.
  EXPECT_EQ(row.at("difference_reason"), "OBS80-Zukunftsdatum; OBS80-Zukunftsdatum erkannt");
  EXPECT_EQ(row.at("wamo_station"), "M22");
}

TEST_F(RunOneWithSim, ProgramOverItsTimeLimitIsKilled) {
  const auto start = std::chrono::steady_clock::now();
  const ComparisonRow row = run(2006, seconds(2));
  // The bound is well above the two-second limit, to leave room for the page request and process
  // start. The clock is real, since only sleeping is replaced.
  EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(15));
  // The field holds a word in place of an exit code when the program was stopped.
  EXPECT_EQ(row.at("cli_returncode"), "timeout");
  EXPECT_EQ(row.at("cli_error"), "Timeout nach 2s");
  EXPECT_EQ(row.at("status"), "mismatch");
  EXPECT_EQ(row.at("verdict"), "CLI/WAMO-Fehler");
  EXPECT_EQ(row.at("difference_reason"), "CLI/WAMO-Fehler");
}

// The number was checked before; this time the program is stopped before it
// writes anything, so the earlier table must not be read as its answer.
TEST_F(RunOneWithSim, FailedProgramDoesNotReadAnEarlierRunsTable) {
  const ComparisonRow first = run(2001);
  // The rest of the test proves something only if this first run really left a table behind, so it
  // stops here otherwise.
  ASSERT_EQ(first.at("wamo_station"), "704");
  // A delay of 60 seconds against a limit of two ensures that the program is stopped while it
  // waits for WAMO.
  sim_->set_fault({{"kind", "delay"}, {"service", "wamo"}, {"delay_ms", 60000}});
  const ComparisonRow row = run(2001, seconds(2));
  EXPECT_EQ(row.at("cli_returncode"), "timeout");
  EXPECT_EQ(row.at("wamo_station"), "");
  EXPECT_EQ(row.at("winner_count"), "0");
  EXPECT_EQ(row.at("difference_reason"), "CLI/WAMO-Fehler");
  const auto folder = root_.path() / "work" / "2001";
  // The earlier files must be gone, not merely ignored, because the report links to these same
  // paths.
  EXPECT_FALSE(std::filesystem::exists(folder / "wamo_table.csv"));
  EXPECT_FALSE(std::filesystem::exists(folder / "wamo_detail.txt"));
}

// WAMO answering no line is a failed run of the program: its row is an
// error for the number, named by the program's last line. With nothing
// listening at the endpoint the program fails at once, without retry waits.
TEST_F(RunOneWithSim, RunWithoutAnyAnswerIsAProgramError) {
  // Replaces the fixture's address for this test only. The simulator still serves the MPC page, so
  // the failure comes from WAMO alone.
  ScopedEnv nowhere("VEMORA_WAMO_URL", "http://127.0.0.1:1/api/wamo");
  const auto start = std::chrono::steady_clock::now();
  const ComparisonRow row = run(2001);
  EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(30));
  EXPECT_EQ(row.at("cli_returncode"), "1");
  // Only the beginning is compared, since the rest of the connection message is not fixed.
  EXPECT_THAT(row.at("cli_error"), StartsWith("WAMO answered no line: Network error: Failed to connect to 127.0.0.1 port 1 "));
  EXPECT_EQ(row.at("winner_count"), "0");
  EXPECT_EQ(row.at("verdict"), "CLI/WAMO-Fehler");
  EXPECT_EQ(row.at("difference_reason"), "CLI/WAMO-Fehler");
}

TEST_F(RunOneWithSim, WholeProgramWritesBothReports) {
  // The range holds exactly two numbers and two are asked for, so both are drawn whatever the
  // seed. Seed 11 settles only their order, 2002 before 2001, which the progress lines below rely
  // on.
  const ChildResult result = run_child({bin("vemora_cli_random_compare"), "--count", "2", "--min-object", "2001",
                                        "--max-object", "2002", "--seed", "11", "--timeout", "10"},
                                       root_.path(), seconds(240));
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string reports = (root_.path() / "reports").string();
  EXPECT_EQ(result.out, "[1/2] 2002\n[2/2] 2001\nHTML report: " + reports +
                            "/vemora_cli_random_compare.html\nCSV report: " + reports +
                            "/vemora_cli_random_compare.csv\n");
  const std::string csv = read_file(reports + "/vemora_cli_random_compare.csv");
  // The columns are in alphabetical order, so a new field moves those after it and changes this
  // header.
  EXPECT_THAT(csv, StartsWith("\xEF\xBB\xBF"
                              "cli_error,cli_returncode,detail_rel,difference_reason,future_observation_detail,"
                              "future_observation_warning,mpc_by,mpc_circumstances,mpc_comparison_basis,"
                              "mpc_comparison_value,mpc_date,mpc_designation,mpc_discoverer,mpc_error,mpc_site,"
                              "mpc_station_code,mpc_station_name,mpc_url,object,sbx_checked,sbx_discovery,sbx_error,"
                              "sbx_object,sbx_skip_reason,sbx_url,status,table_rel,verdict,wamo_identified_as,"
                              "wamo_observation,wamo_reason,wamo_station,wamo_station_name,wamo_submission,"
                              "winner_count\r\n"));
  const std::string html = read_file(reports + "/vemora_cli_random_compare.html");
  // 2001 is the match and 2002 the mismatch, as in the scenarios above.
  EXPECT_THAT(html, HasSubstr(">Passend: 1<"));
  EXPECT_THAT(html, HasSubstr(">Unstimmigkeit: 1<"));
  EXPECT_THAT(html, HasSubstr("| Bereich: 2001-2002 | Anzahl: 2 | Seed: 11</p>"));
  // Without a work folder argument the program puts one beside the reports, with a subfolder for
  // each number.
  EXPECT_TRUE(std::filesystem::exists(reports + "/vemora_cli_random_compare_work/2001/wamo_table.csv"));
}

}  // namespace
}  // namespace vemora::compare
