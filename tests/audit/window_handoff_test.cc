// SPDX-License-Identifier: BSD-3-Clause
#include "audit/window_handoff.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/sim/sim_process.h"

namespace vemora::audit {
namespace {

using sim::testing::TempDir;

// The unnamed stream closes at the end of its statement, so the text is on disk and no write
// handle is left open when the file is started; Linux refuses to execute a file that is open for
// writing.
void write_program(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path) << text;
  ::chmod(path.c_str(), 0755);
}

TEST(WindowHandoff, ReplacesTheProcessKeepingEveryArgument) {
  TempDir dir;
  const std::filesystem::path window = dir.path() / "window";
  write_program(window, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$0.seen\"\nexit 7\n");
  // The argument with a space must not be split, and the empty one must not be dropped; it shows
  // up as the blank last line.
  const std::vector<std::string> arguments = {window.string(), "--start-number", "6", "two words", ""};
  // A successful handover does not return, so it has to happen in a child process.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // Reached past the call only if the handover failed; adding 100 keeps that status apart from 7.
  // _exit leaves without running the test program's exit handlers in the child.
  if (pid == 0) ::_exit(100 + hand_over_to_window(window, arguments));
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7) << "the window program's own status, so the process was replaced";
  EXPECT_EQ(sim::testing::read_text(dir.path() / "window.seen"), window.string() + "\n--start-number\n6\ntwo words\n\n");
}

struct RefusalCase {
  const char* name;
  const char* program_text;  // nullptr: no file at all
  int status;
  std::string error;  // with PATH for the program's path
};

class WindowHandoffRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(WindowHandoffRefusal, SaysWhyAndReturns) {
  TempDir dir;
  const std::filesystem::path window = dir.path() / WINDOW_PROGRAM_NAME;
  if (GetParam().program_text != nullptr) write_program(window, GetParam().program_text);
  ::testing::internal::CaptureStderr();
  const int status = hand_over_to_window(window, {window.string(), "--start-number", "6"});
  std::string expected = GetParam().error;
  // The temporary folder differs from run to run, so the path is filled in here.
  if (const auto at = expected.find("PATH"); at != std::string::npos) expected.replace(at, 4, window.string());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
  EXPECT_EQ(status, GetParam().status);
}

// The second file is executable but has no format the kernel knows, so starting it fails, and it
// must not be run as a shell script instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowHandoffRefusal,
    ::testing::Values(
        RefusalCase{"not_installed", nullptr, EXIT_AUDIT_USAGE,
                    "vemora_backward_audit_gui: the window needs vemora_backward_audit_window (package vemora-gui) "
                    "beside this program; use --headless\n"},
        RefusalCase{"not_a_program", "no shebang, no machine code\n", EXIT_AUDIT_ERROR,
                    "vemora_backward_audit_gui: cannot start PATH: Exec format error\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vemora::audit
