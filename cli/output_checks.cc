// SPDX-License-Identifier: BSD-3-Clause
#include "cli/output_checks.h"

#include <system_error>
#include <utility>

namespace vemora::cli {
namespace {

// The outputs that name a file, in option order.
std::vector<std::pair<std::string, std::string>> file_outputs(const CliArguments& args) {
  return {{"--output", args.output},
          {"--table-output", args.table_output},
          {"--rows-json", args.rows_json},
          {"--timeline", args.timeline}};
}

bool is_file_name(const std::string& value) { return !value.empty() && value != STANDARD_STREAM; }

// Whether two names lead to one file; none when that cannot be told.
std::optional<bool> names_one_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  // Each path has its own error code: a filesystem call that succeeds clears the code it is given,
  // so a shared one would let b's success hide a's failure.
  std::error_code ec_a;
  std::error_code ec_b;
  // weakly_canonical resolves the part of the path that exists and tidies the rest by its text, so
  // "out.txt" and "./out.txt" compare equal even before the file is there.
  const auto canonical_a = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec_a), ec_a);
  const auto canonical_b = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec_b), ec_b);
  if (ec_a || ec_b) return std::nullopt;
  if (canonical_a == canonical_b) return true;
  std::error_code ec;
  // Two hard links to one file have different canonical paths, so the files themselves are
  // compared; when that fails, as for files that do not exist, the answer is false.
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::vector<std::string> standard_output_users(const CliArguments& args) {
  std::vector<std::string> users;
  for (const auto& [option, value] : file_outputs(args)) {
    if (value == STANDARD_STREAM) users.push_back(option + " -");
  }
  if (args.json_summary) users.emplace_back("--json-summary");
  return users;
}

std::optional<std::string> standard_output_conflict(const CliArguments& args) {
  const std::vector<std::string> users = standard_output_users(args);
  if (users.size() < 2) return std::nullopt;
  // Only the first two are named: with three users the third shows up on the next try, if two are
  // still left.
  return users[0] + " and " + users[1] + " both write to standard output; send one of them to a file";
}

std::optional<std::string> output_overwrites_input(const CliArguments& args) {
  const auto outputs = file_outputs(args);
  for (const std::string& input : {args.input_file, args.ids}) {
    if (!is_file_name(input)) continue;
    for (const auto& [option, value] : outputs) {
      // equivalent needs files that exist, which is enough here, since an input that does not
      // exist cannot be overwritten.
      std::error_code ec;
      if (is_file_name(value) && std::filesystem::equivalent(input, value, ec) && !ec) {
        return option + " " + value + " would overwrite the input file " + input;
      }
    }
  }
  // Outputs may not exist yet, so this goes through names_one_file; a pair that cannot be told
  // apart is not reported.
  if (is_file_name(args.rows_json)) {
    for (const auto& [option, value] : outputs) {
      if (option != "--rows-json" && is_file_name(value) && names_one_file(args.rows_json, value).value_or(false)) {
        return "--rows-json and " + option + " name the same file " + args.rows_json;
      }
    }
  }
  return std::nullopt;
}

// Takes an unsure answer as true, the opposite of the check in output_overwrites_input.
bool same_output_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  return names_one_file(a, b).value_or(true);  // unsure: the safe order
}

}  // namespace vemora::cli
