// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/reports/developer_entry.h"

#include <cstdlib>

#include "base/ascii_text.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {

EnvironmentLookup process_environment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    // An unset variable must be told apart here, since a std::string cannot be built from a null
    // pointer. A variable set to nothing gives an empty string instead.
    if (value == nullptr) return std::nullopt;
    // The copy keeps the result valid even if the environment is changed later.
    return std::string(value);
  };
}

bool _show_developer_release_problem_cases(const EnvironmentLookup& environment) {
  // Either variable is enough: a "0" in the first does not stop a " Yes " in the second, which
  // trims and lowers to "yes", from switching the entry on.
  for (const char* name : {"WAMO_DEVELOPER", "WAMO_SHOW_RELEASE_CASES"}) {
    const auto value = environment(name);
    if (!value) continue;
    const std::string flag = ascii::lower(trim_text(*value));
    if (flag == "1" || flag == "ja" || flag == "yes" || flag == "true") return true;
  }
  return false;
}

std::vector<std::string> release_problem_cases_command(const std::filesystem::path& script) {
  // The terminal's -e takes the program and its arguments as separate words,
  // so no shell ever reads the path, whatever characters it holds.
  return {"x-terminal-emulator", "-e", script.string(), "--run"};
}

MessageText problem_case_script_missing_message(const std::filesystem::path& script, std::string_view lang) {
  return {ui_text(lang, "dialogs", "io_error_title"),
          ui_text(lang, "reports", "problem_case_list_missing", {{"path", script.string()}})};
}

MessageText problem_case_start_failed_message(std::string_view error, std::string_view lang) {
  // The error text is shown as it came; only the title follows the language.
  return {ui_text(lang, "dialogs", "io_error_title"), std::string(error)};
}

}  // namespace vemora::inspector
