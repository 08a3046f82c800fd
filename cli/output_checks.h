// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace vemora::cli {

// The options whose output goes to standard output, by their names ("--output"
// for "--output -", "--json-summary"), in option order.
std::vector<std::string> standard_output_users(const CliArguments& args);

// Two outputs on standard output could not be told apart: the problem, or
// nothing when at most one output goes there.
std::optional<std::string> standard_output_conflict(const CliArguments& args);

// An output that would replace the input file (under any name, also through a
// link), or the rows file sharing a file with another output: the problem,
// or nothing.
std::optional<std::string> output_overwrites_input(const CliArguments& args);

// Whether two output names lead to one file, also through links or when
// neither exists yet; true when that cannot be told.
bool same_output_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace vemora::cli
