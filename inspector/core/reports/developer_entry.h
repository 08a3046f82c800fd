// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspector/core/reports/report_message.h"

namespace vemora::inspector {

inline constexpr std::string_view RELEASE_PROBLEM_CASES_SCRIPT = "vemora_release_problem_cases";

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
// The process environment.
EnvironmentLookup process_environment();

// Whether the Help menu offers "Run release problem cases": WAMO_DEVELOPER or
// WAMO_SHOW_RELEASE_CASES, trimmed and lower-cased, is "1", "ja", "yes" or
// "true". Linux has no maker's development folder to recognise.
bool _show_developer_release_problem_cases(const EnvironmentLookup& environment);

// The argument vector that runs the script with "--run" in a new terminal
// window; started without a shell, in the program root.
std::vector<std::string> release_problem_cases_command(const std::filesystem::path& script);

MessageText problem_case_script_missing_message(const std::filesystem::path& script, std::string_view lang);
MessageText problem_case_start_failed_message(std::string_view error, std::string_view lang);

}  // namespace vemora::inspector
