// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

namespace vemora::cmdline {

// What a program whose own option parser comes late shows for --help.
struct EarlyHelp {
  std::string_view program;
  std::string_view description;
  std::string_view footer;  // after the option list; may be empty
};

// Answers -h, --help and --version before anything else starts (the window
// needs a display before it can parse its options): prints the help or the
// version line to `out` and gives status 0; otherwise gives nothing and the
// program goes on. The first of them among the arguments counts.
std::optional<int> answer_help_or_version(int argc, const char* const* argv, const EarlyHelp& help,
                                          std::ostream& out);

}  // namespace vemora::cmdline
