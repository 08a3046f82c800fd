// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "audit/backward_audit_cli.h"

namespace vemora::audit {

// The audit's window is a program of its own, so that the audit itself runs
// headless on a machine without Qt: vemora_backward_audit_gui hands a run
// without --headless over to this program beside it (package vemora-gui).
inline constexpr const char* WINDOW_PROGRAM_NAME = "vemora_backward_audit_window";

// Replaces this process by `program`, started with `arguments` (the program
// name first). Returns only when that cannot be done, with the reason on
// standard error: EXIT_AUDIT_USAGE when there is no such program (use
// --headless), EXIT_AUDIT_ERROR when it cannot be started.
int hand_over_to_window(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// The window of a program built without Qt: hands over to the window program
// beside the executable, with the arguments this process was started with.
WindowFn window_handoff();

}  // namespace vemora::audit
