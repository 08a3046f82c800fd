// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audit/backward_audit.h"

namespace vemora::audit {

inline constexpr int EXIT_AUDIT_OK = 0;
inline constexpr int EXIT_AUDIT_ERROR = 1;
inline constexpr int EXIT_AUDIT_USAGE = 2;

struct AuditArguments {
  AuditSettings settings;
  bool headless = false;
  // Window only, for the screenshot script and process tests: press Start as
  // soon as the window shows; save pictures of the running and the finished
  // audit in this folder, then close.
  bool autostart = false;
  std::string screenshot_dir;
};

struct ParseOutcome {
  AuditArguments arguments;
  std::optional<int> exit_status;  // set: print the texts below and end with it
  std::string out_text;            // the help text
  std::string error_text;          // usage and the error line
};

// The arguments without the program name.
ParseOutcome parse_args(const std::vector<std::string>& arguments);

// Prints the text and a line break and flushes; a closed or failing output
// stream is ignored, so a vanished console never ends an audit.
void safe_print(std::string_view text);

// The audit on this thread with every progress text on its own line and the
// REPORT=, START=/CHECKED= and FIRST_DIFFERENCE/NO_DIFFERENCE lines at the end.
int run_headless(const AuditSettings& settings, const AuditHooks& hooks);

// The window of this build: its fields start with the given settings.
using WindowFn = std::function<int(const AuditArguments& arguments, const AuditHooks& hooks)>;

// What a build without the window answers.
int window_not_built(const AuditArguments& arguments, const AuditHooks& hooks);

// The whole program: parse, then the headless run or the window.
int backward_audit_main(const std::vector<std::string>& arguments, const AuditHooks& hooks,
                        const WindowFn& window = window_not_built);

}  // namespace vemora::audit
