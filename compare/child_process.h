// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vemora::compare {

// The program could not be started at all (missing, not executable, bad folder).
class ChildStartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ChildResult {
  bool timed_out = false;
  // The exit status, or minus the signal number when a signal ended it.
  int exit_code = 0;
  std::string out;
  std::string err;
};

// Runs argv[0] with the argument vector as given (no shell) in `work_dir`,
// stdin from /dev/null, both output streams captured. The child leads its own
// process group; at the time limit the whole group is killed (SIGKILL), so a
// grandchild cannot outlive the run, and the child is always reaped. Whatever
// the group left running once the child itself has ended is killed as well.
// Limits beyond LONGEST_TIME_LIMIT count as LONGEST_TIME_LIMIT.
ChildResult run_child(const std::vector<std::string>& argv, const std::filesystem::path& work_dir,
                      std::chrono::milliseconds time_limit);

// A century: no run meets it, and a deadline this far ahead still fits the
// steady clock's nanoseconds, where a limit typed as 10^15 seconds would wrap
// into the past and end every run at once as a time-out.
inline constexpr std::chrono::hours LONGEST_TIME_LIMIT{24 * 366 * 100};

// Starts a program that should outlive us (a browser opening a report): own
// session, output discarded, never killed. Waits up to `settle` for it to
// finish; a non-zero exit within that time throws ChildStartError
// "{program} exited with code {n}", as does a failed start.
void start_detached(const std::vector<std::string>& argv, std::chrono::milliseconds settle);

// The program's path: as given when it holds a "/", else searched in PATH;
// empty when not found.
std::filesystem::path find_program(const std::string& name);

}  // namespace vemora::compare
