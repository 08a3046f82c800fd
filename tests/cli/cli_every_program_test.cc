// SPDX-License-Identifier: BSD-3-Clause
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmdline/version.h"
#include "tests/cli/cli_process.h"

// What the four programs have in common on their command lines.
namespace vemora::cli::testing {
namespace {

using sim::testing::TempDir;

// Starts each program with --version, --help or a misspelt option and checks the exit code and the
// text on both output streams. Every start goes through without_display, which takes the display
// variables out of the environment. The version and help tests skip a program that is missing from
// the build folder, so they pass in a build without the window.
const std::vector<std::string> PROGRAMS = {"vemora_cli", "vemora_cli_random_compare", "vemora_backward_audit_gui",
                                           "vemora_gui"};

std::string program(const std::string& name) { return std::string(VEMORA_BIN_DIR) + "/" + name; }

// The window's program is not built without Qt.
bool built(const std::string& name) { return std::filesystem::exists(program(name)); }

// Without a display and with the X11 window system asked for: a program that
// started the window system here would fail to connect and abort.
CliRun without_display(const std::string& name, const std::vector<std::string>& args, const TempDir& work) {
  // env expects its own options first, then the assignments, then the program; the program's
  // arguments must follow its path.
  std::vector<std::string> all = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb", program(name)};
  all.insert(all.end(), args.begin(), args.end());
  // The root folder is only named here, not created, so the version test can take its absence as
  // proof that the program did not set it up.
  return run_program("/usr/bin/env", all, {{"VEMORA_ROOT", (work.path() / "root").string()}}, work.path(),
                     std::chrono::seconds(60));
}

TEST(EveryProgram, VersionNamesTheProgramItsVersionAndCommit) {
  TempDir work;
  for (const std::string& name : PROGRAMS) {
    if (!built(name)) continue;
    const CliRun r = without_display(name, {"--version"}, work);
    EXPECT_EQ(r.exit_code, 0) << name << r.err;
    EXPECT_EQ(r.out, cmdline::version_text(name) + "\n");
    EXPECT_EQ(r.err, "") << name;
  }
  // Nothing ran: no root folder, no logs, no reports.
  EXPECT_FALSE(std::filesystem::exists(work.path() / "root"));
}

TEST(EveryProgram, HelpWorksWithoutADisplay) {
  TempDir work;
  for (const std::string& name : PROGRAMS) {
    if (!built(name)) continue;
    const CliRun r = without_display(name, {"--help"}, work);
    EXPECT_EQ(r.exit_code, 0) << name << r.err;
    // The newline and indent before --version and the space after it match the entry in the option
    // list, not a mention elsewhere in the text.
    EXPECT_NE(r.out.find("Usage: " + name + " [OPTIONS]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n  --version "), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "") << name;
  }
  if (built("vemora_gui")) {
    const CliRun r = without_display("vemora_gui", {"--help"}, work);
    // rfind with position 0 can match only at the start, so the result is 0 when the help begins
    // with this text and npos otherwise.
    EXPECT_EQ(r.out.rfind("The Vemora inspector window: observations, WAMO's answers and the discovery result side by "
                          "side\nUsage: vemora_gui [OPTIONS]\n",
                          0),
              0u)
        << r.out;
  }
}

// err holds only the first line of the message; the loop appends the hint about --help that the
// programs share.
struct TypoCase {
  std::string program;
  std::vector<std::string> args;
  std::string err;
};

TEST(EveryProgram, AMistypedOptionGetsOneLineAndTheOptionMeant) {
  TempDir work;
  // The first typo follows a valid option whose obs.txt does not exist in the work folder, yet the
  // expected message names only the unknown option.
  const TypoCase cases[] = {
      {"vemora_cli", {"--input-file", "obs.txt", "--tabel-output", "t.csv"},
       "vemora_cli: error: unknown option --tabel-output; did you mean --table-output?\n"},
      {"vemora_cli_random_compare", {"--cout", "5"},
       "vemora_cli_random_compare: error: unknown option --cout; did you mean --count?\n"},
      {"vemora_backward_audit_gui", {"--headles"},
       "vemora_backward_audit_gui: error: unknown option --headles; did you mean --headless?\n"},
  };
  for (const auto& c : cases) {
    const CliRun r = without_display(c.program, c.args, work);
    EXPECT_EQ(r.exit_code, 2) << c.program;
    EXPECT_EQ(r.err, c.err + "Run with --help for more information.\n");
    EXPECT_EQ(r.out, "") << c.program;
  }
}

}  // namespace
}  // namespace vemora::cli::testing
