// SPDX-License-Identifier: BSD-3-Clause
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "compare/child_process.h"
#include "tests/base/scoped_env.h"
#include "tests/compare/compare_test_support.h"

namespace vemora::compare {
namespace {

using testing::bin;
using ::testing::HasSubstr;
using testing::read_file;
using testing::TempDir;
using testing_support::ScopedEnv;

// Runs the built vemora_cli_random_compare program as a child process and checks its exit code,
// its output streams and the files it leaves under a temporary root folder. The fixture's members
// set the environment before run() starts the child, which takes the root folder and the service
// addresses from there. The parameterised fixtures add only their case type. No test here gets as
// far as comparing an object: the draw is empty, the command-line program is missing, or the
// arguments end the run early.
class RandomCompareProgram : public ::testing::Test {
 protected:
  // Callers pass only the arguments; the program's path is put in front here, on a copy of their
  // list.
  ChildResult run(std::vector<std::string> args) {
    args.insert(args.begin(), bin("vemora_cli_random_compare"));
    return run_child(args, root_.path(), std::chrono::seconds(60));
  }
  std::string report(const std::string& name) const { return (root_.path() / "reports" / name).string(); }

  // Must stay declared before root_env_, whose initialiser reads the folder's path. Members are
  // also destroyed in reverse, so the variable goes before the folder does.
  TempDir root_;
  ScopedEnv root_env_{"VEMORA_ROOT", root_.path().string()};
  // Nothing here may reach a real service: a stray request fails at once.
  ScopedEnv mpc_{"VEMORA_MPC_URL", "http://127.0.0.1:9"};
  ScopedEnv wamo_{"VEMORA_WAMO_URL", "http://127.0.0.1:9/api/wamo"};
  ScopedEnv sbx_{"VEMORA_SBX_URL", "http://127.0.0.1:9"};
};

struct MissingCliCase {
  std::string cli_argument;
  std::string shown;  // relative to the root folder when it starts with "/"
};

class RandomCompareMissingCli : public RandomCompareProgram, public ::testing::WithParamInterface<MissingCliCase> {};

TEST_P(RandomCompareMissingCli, ExitsWithTwo) {
  const auto& c = GetParam();
  const ChildResult result = run({"--cli", c.cli_argument, "--count", "1"});
  EXPECT_EQ(result.exit_code, 2);
  // A path that begins with a slash is expected back unchanged. Any other is expected below the
  // root, so dist/vemora_cli is shown as the root folder followed by /dist/vemora_cli.
  const std::string shown = c.shown.front() == '/' ? c.shown : (root_.path() / c.shown).string();
  EXPECT_EQ(result.err, "CLI not found: " + shown + "\n");
  EXPECT_EQ(result.out, "");
  // The missing program has to be noticed before any output folder is created.
  EXPECT_FALSE(std::filesystem::exists(root_.path() / "reports"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomCompareMissingCli,
                         ::testing::Values(MissingCliCase{"dist/vemora_cli", "dist/vemora_cli"},
                                           MissingCliCase{"/nonexistent/vemora_cli", "/nonexistent/vemora_cli"}));

struct NothingDrawnCase {
  std::vector<std::string> args;
};

class RandomCompareNothingDrawn : public RandomCompareProgram,
                                  public ::testing::WithParamInterface<NothingDrawnCase> {};

// An empty draw counts as a successful run: both reports and the work folder are still written.
TEST_P(RandomCompareNothingDrawn, WritesEmptyReportsAndExitsZero) {
  std::vector<std::string> args = GetParam().args;
  args.insert(args.end(), {"--seed", "5"});
  const ChildResult result = run(args);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "HTML report: " + report("vemora_cli_random_compare.html") +
                            "\nCSV report: " + report("vemora_cli_random_compare.csv") + "\n");
  // Without rows there are no column names, so the file is the UTF-8 byte order mark and one empty
  // header line.
  EXPECT_EQ(read_file(report("vemora_cli_random_compare.csv")), "\xEF\xBB\xBF\r\n");
  const std::string html = read_file(report("vemora_cli_random_compare.html"));
  EXPECT_THAT(html, HasSubstr(">Passend: 0<"));
  EXPECT_THAT(html, HasSubstr(">Warnung: 0<"));
  EXPECT_THAT(html, HasSubstr(">Unstimmigkeit: 0<"));
  EXPECT_THAT(html, HasSubstr("| Anzahl: 0 | Seed: 5</p>"));
  EXPECT_THAT(html, HasSubstr("<tbody>\n</tbody>"));
  EXPECT_TRUE(std::filesystem::is_directory(root_.path() / "reports" / "vemora_cli_random_compare_work"));
}

// Three ways to draw nothing: a count of zero, a negative count, and a minimum above the maximum.
INSTANTIATE_TEST_SUITE_P(Cases, RandomCompareNothingDrawn,
                         ::testing::Values(NothingDrawnCase{{"--count", "0"}}, NothingDrawnCase{{"--count", "-3"}},
                                           NothingDrawnCase{
                                               {"--count", "5", "--min-object", "10", "--max-object", "9"}}));

TEST_F(RandomCompareProgram, DefaultSeedIsTheLocalTimeAndPathsFollowTheRoot) {
  const ChildResult result =
      run({"--count", "0", "--report", "out/r.html", "--work-dir", "work", "--min-object", "3", "--max-object", "4"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // Relative paths are resolved against the root, and the CSV report takes the HTML report's name
  // with its extension changed.
  EXPECT_EQ(result.out, "HTML report: " + (root_.path() / "out/r.html").string() +
                            "\nCSV report: " + (root_.path() / "out/r.csv").string() + "\n");
  const std::string html = read_file(root_.path() / "out/r.html");
  const auto seed_at = html.find("| Bereich: 3-4 | Anzahl: 0 | Seed: ");
  ASSERT_NE(seed_at, std::string::npos);
  // The 35 is the length of the text searched for above, so it changes when the range or the count
  // gets more digits. The seed is 14 digits, in the form 20260101120000; the closing tag checked
  // below proves that no digit follows.
  const std::string seed = html.substr(seed_at + 35, 14);
  EXPECT_EQ(seed.find_first_not_of("0123456789"), std::string::npos) << seed;
  EXPECT_EQ(seed.substr(0, 2), "20");
  EXPECT_EQ(html.substr(seed_at + 35 + 14, 4), "</p>");
  EXPECT_TRUE(std::filesystem::is_directory(root_.path() / "work"));
}

struct OpenCase {
  int opener_exit;
  std::string err;  // "{bin}" stands for the fake opener's folder
};

class RandomCompareOpen : public RandomCompareProgram, public ::testing::WithParamInterface<OpenCase> {};

// A stand-in xdg-open first in PATH records what it was asked to open.
TEST_P(RandomCompareOpen, OpensTheReportWithTheSystemOpener) {
  const auto& c = GetParam();
  const auto fake_bin = root_.path() / "fake_bin";
  std::filesystem::create_directories(fake_bin);
  {
    // The inner block closes the script before it is run, because Linux refuses to execute a file
    // that is still open for writing.
    std::ofstream script(fake_bin / "xdg-open");
    script << "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\nexit " << c.opener_exit << "\n";
  }
  std::filesystem::permissions(fake_bin / "xdg-open", std::filesystem::perms::owner_all);
  // The system folders stay in PATH because the script itself calls dirname.
  ScopedEnv path("PATH", fake_bin.string() + ":/usr/bin:/bin");
  const ChildResult result = run({"--count", "0", "--seed", "1", "--open"});
  // A failing opener is reported on the error stream but does not change the exit code, as the
  // reports are already written.
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(read_file(fake_bin / "opened"), report("vemora_cli_random_compare.html"));
  std::string err = c.err;
  // The case values are built before the temporary folder exists, so its path is filled in here.
  if (const auto at = err.find("{bin}"); at != std::string::npos) err.replace(at, 5, fake_bin.string());
  EXPECT_EQ(result.err, err);
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomCompareOpen,
                         ::testing::Values(OpenCase{0, ""},
                                           OpenCase{3, "Could not open report: {bin}/xdg-open exited with code 3\n"}));

TEST_F(RandomCompareProgram, BadArgumentExitsWithTwo) {
  const ChildResult result = run({"--count", "many"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_THAT(result.err, HasSubstr("vemora_cli_random_compare: error: "));
}

TEST_F(RandomCompareProgram, HelpShowsTheDescription) {
  const ChildResult result = run({"--help"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_THAT(result.out, HasSubstr("Run random numbered MPC objects through vemora_cli.exe and compare MPC vs WAMO "
                                    "discoverer data."));
}

}  // namespace
}  // namespace vemora::compare
