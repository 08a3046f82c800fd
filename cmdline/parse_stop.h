// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace vemora::cmdline {

inline constexpr int EXIT_ARGUMENT_ERROR = 2;
inline constexpr std::string_view MORE_INFORMATION = "Run with --help for more information.";

// How a parse that stopped the program ends: the help or version text for
// standard output with status 0, or an argument error for standard error
// with status 2.
struct ParseStop {
  int status = 0;
  std::string out;
  std::string err;
};

// Adds --version to a program's option table; the text is version_text(name).
void add_version_flag(CLI::App& app);

// For an app that allows extras (so that a mistyped option is kept aside
// instead of ending the parse with a list): throws when any argument was left
// over, naming the first one.
void reject_leftover_arguments(const CLI::App& app);

// The end of a parse that threw. A mistyped option is reported before any
// other problem, since that problem is often its consequence (a value taken
// as the positional argument). An argument error is two lines:
//   "{program}: error: {problem}" and MORE_INFORMATION.
ParseStop parse_stop(const CLI::App& app, const CLI::Error& error);

// The error text of a problem, for checks made after the parse.
std::string argument_error_text(std::string_view program, std::string_view problem);

// "unknown option --inptu-file; did you mean --input-file?", or
// "unexpected argument: x" for what is no option.
std::string leftover_problem(const CLI::App& app, std::string_view argument);

}  // namespace vemora::cmdline
