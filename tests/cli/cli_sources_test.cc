// SPDX-License-Identifier: BSD-3-Clause
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/formats/ades.h"
#include "tests/cli/cli_process.h"

// Every way vemora_cli loads its input, end to end through the simulator's
// MPC and NEOCP pages with the demo data, and the exit codes of loading.
namespace vemora::cli::testing {
namespace {

using nlohmann::json;
using sim::testing::SimProcess;
using sim::testing::TempDir;

// The last line of standard output: the JSON summary.
json json_summary(const std::string& out) { return json::parse(out.substr(out.rfind('\n', out.size() - 2) + 1)); }

long long service_count(const json& stats, const std::string& service, const char* counter) {
  const auto services = stats.value("services", json::object());
  return services.contains(service) ? services[service].value(counter, 0LL) : 0;
}

class CliSources : public ::testing::Test {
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
  }

  CliRun run(const SimProcess& sim, const std::vector<std::string>& args) const {
    return run_cli(args, sim_environment(sim.port(), work_->path() / "root"), work_->path());
  }
  CliRun run(const std::vector<std::string>& args) const { return run(*sim_, args); }
  bool wrote_results() const { return std::filesystem::exists(work_->path() / "wamo_results_table.csv"); }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(sim_->port()) + path; }

  static inline SimProcess* sim_ = nullptr;
  std::unique_ptr<TempDir> work_;
};

struct SourceCase {
  std::string name;
  std::vector<std::string> args;
  json fault;             // switched on before the run when not null
  std::string summary;    // the counts block of the printed summary
  long long mpc_requests;
  long long neocp_requests;
  std::string station;    // the winner's station; empty when nothing is found
  std::string distance;   // the smallest loser distance of M22
};

// Objects the simulator holds are found in full at WAMO; the MPEC and NEOCP
// lines are real observations it does not hold, so WAMO answers not found.
// Every run starts with an empty program root, so a run with found rows also
// fetches the observatory list (station longitudes): one more MPC request.
std::vector<SourceCase> source_cases() {
  const json primary_down = {{"kind", "http_error"}, {"status", 503}, {"service", "mpc"}, {"count", 2}};
  const std::string pt5 = "Input lines: 410\nFound: 410\nNot found: 0\nMalformed: 0\nErrors: 0\nDiscovery\n"
                          "K24P05T / Opposition #1: winner M22 at 2024-08-07 22:40:04+00:00; two-night-ready "
                          "2024-08-13 06:17:36+00:00 (elongation 143.6\u00b0)\n";
  const std::string mpec = "Input lines: 24\nFound: 0\nNot found: 24\nMalformed: 0\nErrors: 0\nStation M22";
  return {
      // page and /tmp2/ text
      {"ObjectWithDirectDownload", {"--number", "2024 PT5"}, nullptr, pt5, 2 + 1, 0, "M22", "0:00:00"},
      // page, intermediate /tmp2/ page and its text
      {"ObjectThroughIntermediatePage", {"--number", "2024 BX1"}, nullptr,
       "Input lines: 328\nFound: 328\nNot found: 0\nMalformed: 0\nErrors: 0\nDiscovery\n"
       "K24B01X / Opposition #1: only 1 station-local night observed, no winner yet\n",
       3 + 1, 0, "", "-"},
      {"MpecAtPrimaryHost", {"--mpec", "MPEC 2014-R71"}, nullptr, mpec, 1, 0, "", "-"},
      {"MpecCodeGivenAsNumber", {"--number", "K14R71"}, nullptr, mpec, 1, 0, "", "-"},
      // both primary addresses fail, the alternative host has no .html but the .txt
      {"MpecAtAlternativeHost", {"--mpec", "2014-R71"}, primary_down, mpec, 4, 0, "", "-"},
      // unknown at the MPC; the observation script, obs.all, Project Pluto and positions.txt
      {"NeocpCandidateFromObservationScript", {"--number", "WSAE9A6"}, nullptr,
       "Input lines: 6\nFound: 0\nNot found: 6\nMalformed: 0\nErrors: 0\nStation M22", 1, 4, "", "-"},
      // 54 lines of which 17 are satellite second lines
      {"NeocpCandidateFromProjectPluto", {"--number", "N009ags"}, nullptr,
       "Input lines: 37\nFound: 0\nNot found: 37\nMalformed: 0\nErrors: 0\nStation M22", 1, 4, "", "-"},
  };
}

TEST_F(CliSources, EachSourceOptionEndToEnd) {
  std::map<std::string, std::vector<std::string>> uploaded;
  for (const auto& c : source_cases()) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (!c.fault.is_null()) sim_->set_fault(c.fault);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--no-cache", "--json-summary", "--station", "m22"});
    const CliRun r = run(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("Wrote table output to: wamo_results_table.csv\n" + c.summary), std::string::npos) << r.out;
    const json stats = sim_->admin_get("/admin/stats");
    EXPECT_EQ(service_count(stats, "mpc", "requests"), c.mpc_requests);
    EXPECT_EQ(service_count(stats, "neocp", "requests"), c.neocp_requests);
    EXPECT_NE(r.out.find("\nStation M22 minimum loser distance: " + c.distance + "\n"), std::string::npos) << r.out;
    const json summary = json_summary(r.out);
    EXPECT_EQ(summary["station"], "M22");
    const auto rows = parse_csv(read_text(work_->path() / "wamo_results_table.csv"));
    for (std::size_t i = 1; i < rows.size(); ++i) uploaded[c.name].push_back(rows[i][17]);
    if (c.station.empty()) {
      EXPECT_EQ(summary["winner_count"], 0) << summary.dump();
    } else {
      ASSERT_EQ(summary["winner_count"], 1) << summary.dump();
      EXPECT_EQ(summary["winners"][0]["station"], c.station);
    }
  }
  EXPECT_EQ(uploaded["MpecAtAlternativeHost"], uploaded["MpecAtPrimaryHost"]) << "the text and the HTML circular differ";
  EXPECT_EQ(uploaded["MpecCodeGivenAsNumber"], uploaded["MpecAtPrimaryHost"]);
}

// The loader keeps what it found, so a candidate stays loadable while every
// NEOCP source is down.
TEST_F(CliSources, NeocpCandidateLoadsFromItsCacheWhenTheSourcesFail) {
  ASSERT_EQ(run({"--number", "WSAE9A6", "--no-cache"}).exit_code, 0);
  sim_->admin_post("/admin/reset", json::object());
  sim_->set_fault({{"kind", "http_error"}, {"status", 503}, {"service", "neocp"}});
  const CliRun r = run({"--number", "WSAE9A6", "--no-cache"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Input lines: 6\nFound: 0\nNot found: 6\n"), std::string::npos) << r.out;
  EXPECT_EQ(service_count(sim_->admin_get("/admin/stats"), "neocp", "faulted"), 4);
}

struct LoadFailureCase {
  std::string name;
  std::vector<std::string> args;
  json fault;
  int exit_code;
  std::string err;
};

TEST_F(CliSources, LoadFailuresEndWithTheirExitCodeAndText) {
  const std::vector<LoadFailureCase> cases = {
      {"BlankIdentifier", {"--number", "   "}, nullptr, 2, "Invalid object identifier.\n"},
      {"UnknownObject", {"--number", "2030 AB1"}, nullptr, 3, "Unknown object.\n"},
      {"MpecNowhere", {"--mpec", "MPEC 2030-A01"}, nullptr, 4, "No MPC obs80 text found for object.\n"},
      {"NeocpCandidateNowhere", {"--number", "ZQX9A2B"}, nullptr, 5,
       "Failed to load MPC object data: No NEOCP/PCP observations found for ZQX9A2B\n"},
      {"ObjectPageUnavailable", {"--number", "2024 PT5"},
       {{"kind", "http_error"}, {"status", 503}, {"body", "Service Unavailable"}, {"service", "mpc"}}, 5,
       "Input error: MPC site answered HTTP 503 for " +
           url("/db_search/show_object?utf8=%E2%9C%93&object_id=2024%20PT5") + "\n"},
      {"ObjectPageConnectionClosed", {"--number", "2024 PT5"}, {{"kind", "close"}, {"service", "mpc"}}, 5,
       "Input error: Empty reply from server\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim_->admin_post("/admin/reset", json::object());
    if (!c.fault.is_null()) sim_->set_fault(c.fault);
    const CliRun r = run(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(wrote_results());
    EXPECT_EQ(service_count(sim_->admin_get("/admin/stats"), "wamo", "requests"), 0);
  }
}

// An object the MPC lists but whose download holds no observation line, and
// an MPEC page without observations, from a data folder of their own.
TEST_F(CliSources, NothingToLoadIsExitCodeFour) {
  SimProcess sim({"--data", cli_data("no_obs80")});
  for (const auto& args : std::vector<std::vector<std::string>>{{"--number", "2030 ZZ9"}, {"--mpec", "2030-Y01"}}) {
    const CliRun r = run(sim, args);
    EXPECT_EQ(r.exit_code, 4) << args[1] << r.err;
    EXPECT_EQ(r.err, "No MPC obs80 text found for object.\n");
    EXPECT_EQ(r.out, "");
  }
  const json stats = sim.admin_get("/admin/stats");
  EXPECT_EQ(service_count(stats, "mpc", "requests"), 2 + 4) << "object page and download, then every MPEC address";
}

TEST_F(CliSources, InputFileWithByteOrderMarkCountsItsFirstLineAsRefused) {
  const auto lines = sim::testing::read_lines(demo_data() + "/NEOs.jl_2024PT5.txt");
  std::ofstream(work_->path() / "bom.txt", std::ios::binary) << "\xEF\xBB\xBF" << lines[0] << "\r\n"
                                                              << lines[1] << "\r\n" << lines[2] << "\r\n";
  const CliRun r = run({"--input-file", (work_->path() / "bom.txt").string(), "--no-cache"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Input lines: 2\nFound: 2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Nicht-OBS80-Zeilen vor Upload ignoriert: 1."), std::string::npos) << r.err;
}

// ADES files (pipe-separated and XML) are converted by the engine and only
// the converted obs80 lines reach WAMO, one row each.
TEST_F(CliSources, AdesFilesAreUploadedAsTheirObs80Conversion) {
  for (const char* name : {"pairs/2023MQ5.psv", "pairs/K20Q04A_test.xml"}) {
    SCOPED_TRACE(name);
    sim_->admin_post("/admin/reset", json::object());
    const std::string path = std::string(VEMORA_TEST_DATA_DIR) + "/ades/" + name;
    const AdesConversion conversion = convert_ades_text_to_obs80(read_text(path));
    ASSERT_GT(conversion.converted, 0u);
    std::vector<std::string> converted;
    std::istringstream text(conversion.text);
    for (std::string line; std::getline(text, line);) converted.push_back(line);

    const CliRun r = run({"--input-file", path, "--no-cache"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("Input lines: " + std::to_string(converted.size()) + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Warning: " + std::string(ADES_CONVERTED_NOTE) + "\n"), std::string::npos) << r.err;
    const auto rows = parse_csv(read_text(work_->path() / "wamo_results_table.csv"));
    std::vector<std::string> uploaded;
    for (std::size_t i = 1; i < rows.size(); ++i) uploaded.push_back(rows[i][17]);
    EXPECT_EQ(uploaded, converted);
    EXPECT_EQ(service_count(sim_->admin_get("/admin/stats"), "wamo", "lines"),
              static_cast<long long>(converted.size()));
  }
}

}  // namespace
}  // namespace vemora::cli::testing
