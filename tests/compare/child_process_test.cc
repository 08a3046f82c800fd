// SPDX-License-Identifier: BSD-3-Clause
#include "compare/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>

#include "tests/compare/compare_test_support.h"

namespace vemora::compare {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::TempDir;

// Gone, or a zombie waiting for init: either way no longer running.
bool process_gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  // The kernel removes the entry once the process has been reaped.
  if (!stat) return true;
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program name stands in parentheses and may hold spaces or a ')' itself, so the last ')' is
  // the one to look for. The state letter is two characters on: in "123 (sh) Z 1" the ')' is at 7
  // and the Z at 9. A text without ')' counts as still running.
  const auto paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z';
}

struct ExitCase {
  std::string script;
  // A child ended by a signal is reported as the negative signal number, so kill -9 gives -9.
  int exit_code;
  std::string out;
  std::string err;
};

class ChildExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ChildExit, ReportsCodeAndBothStreams) {
  const auto& c = GetParam();
  const ChildResult result = run_child({"/bin/sh", "-c", c.script}, {}, seconds(20));
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, c.exit_code);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
}

// The killed shell shows that output written before the signal is kept. In the last case cat has
// to meet the end of its input at once, or the run would last until the time limit.
INSTANTIATE_TEST_SUITE_P(Cases, ChildExit,
                         ::testing::Values(ExitCase{"exit 0", 0, "", ""},
                                           ExitCase{"echo out; echo err >&2; exit 7", 7, "out\n", "err\n"},
                                           ExitCase{"printf 'a\\nb'; kill -9 $$", -9, "a\nb", ""},
                                           ExitCase{"cat; echo done", 0, "done\n", ""}));

// Both limits lie close to the largest 64-bit count of milliseconds, so turning them into
// nanoseconds or adding them to a clock reading would overflow. An overflow to a negative deadline
// would show up as an immediate timeout. Dividing by 1000 first keeps the conversion from seconds
// to milliseconds within range.
TEST(ChildProcess, HugeTimeLimitsAreNoTimeLimit) {
  for (const milliseconds limit : {milliseconds::max(), std::chrono::duration_cast<milliseconds>(seconds(
                                                            std::numeric_limits<std::int64_t>::max() / 1000))}) {
    const ChildResult result = run_child({"/bin/sh", "-c", "exit 3"}, {}, limit);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 3);
  }
}

TEST(ChildProcess, LargeOutputOnBothStreamsDoesNotDeadlock) {
  // Far beyond a pipe's 64 KiB, written to stderr first: reading one stream
  // only would block the child on the other.
  const std::string script =
      "head -c 3000000 /dev/zero | tr '\\0' e >&2; head -c 2000000 /dev/zero | tr '\\0' o; "
      "head -c 100000 /dev/zero | tr '\\0' f >&2";
  const ChildResult result = run_child({"/bin/sh", "-c", script}, {}, seconds(60));
  // This one is fatal because output cut off by the time limit would only add huge, useless
  // comparison messages.
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, std::string(2000000, 'o'));
  // The order within stderr has to hold too: the f block was written after stdout was done.
  EXPECT_EQ(result.err, std::string(3000000, 'e') + std::string(100000, 'f'));
}

TEST(ChildProcess, RunsInTheGivenFolderWithArgumentsAsGiven) {
  TempDir folder;
  // The argument after the script becomes $0, so "a b" is $1 and the quoted text is $2. printf
  // repeats its format for each of them, and the brackets show that neither was split or expanded.
  const ChildResult result = run_child({"/bin/sh", "-c", "pwd; printf '[%s]' \"$1\" \"$2\"", "sh", "a b", "'$HOME;*'"},
                                       folder.path(), seconds(20));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, folder.path().string() + "\n[a b]['$HOME;*']");
}

TEST(ChildProcess, TimeLimitKillsChildAndGrandchild) {
  TempDir folder;
  const fs::path pid_file = folder.path() / "grandchild.pid";
  const auto start = std::chrono::steady_clock::now();
  // The shell writes the pid file before it prints "started", so output that holds "started" also
  // means the file is there to read.
  const ChildResult result =
      run_child({"/bin/sh", "-c", "sleep 60 & echo $! > '" + pid_file.string() + "'; echo started; sleep 60"}, {},
                milliseconds(700));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(result.timed_out);
  EXPECT_EQ(result.out, "started\n");
  // Far less than the 60 second sleeps, so waiting for either of them would fail here.
  EXPECT_LT(elapsed, seconds(10));

  std::ifstream in(pid_file);
  pid_t grandchild = 0;
  ASSERT_TRUE(in >> grandchild);
  // A killed process may take a moment to vanish, hence the polling with a deadline instead of a
  // single look.
  const auto deadline = std::chrono::steady_clock::now() + seconds(5);
  while (!process_gone(grandchild) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_TRUE(process_gone(grandchild));
}

// The background sleep inherits the output pipes and keeps them open for 60 seconds. Waiting for
// end of file would take that long, so the result has to come from the end of the shell itself.
TEST(ChildProcess, FinishedChildDoesNotWaitForABackgroundHolderOfItsPipes) {
  const auto start = std::chrono::steady_clock::now();
  const ChildResult result = run_child({"/bin/sh", "-c", "sleep 60 & echo quick"}, {}, seconds(30));
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "quick\n");
  EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(10));
}

TEST(ChildProcess, MissingProgramIsAStartError) {
  try {
    run_child({"/nonexistent/vemora_cli", "--number", "1"}, {}, seconds(5));
    // Reached only if nothing was thrown; FAIL records the failure and returns from the test.
    FAIL() << "expected ChildStartError";
  } catch (const ChildStartError& e) {
    EXPECT_STREQ(e.what(), "could not start /nonexistent/vemora_cli: No such file or directory");
  }
}

TEST(ChildProcess, MissingWorkingFolderIsAStartError) {
  try {
    run_child({"/bin/true"}, "/nonexistent/folder", seconds(5));
    FAIL() << "expected ChildStartError";
  } catch (const ChildStartError& e) {
    // The message names the program even when it is the folder that does not exist.
    EXPECT_STREQ(e.what(), "could not start /bin/true: No such file or directory");
  }
}

}  // namespace
}  // namespace vemora::compare
