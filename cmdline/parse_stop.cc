// SPDX-License-Identifier: BSD-3-Clause
#include "cmdline/parse_stop.h"

#include <vector>

#include "cmdline/option_suggestion.h"
#include "cmdline/version.h"

namespace vemora::cmdline {
namespace {

// Turns the exception that ends a CLI11 parse into an exit status and the text for each stream,
// and words the errors. A leftover argument that looks like an option is compared with the app's
// visible long names to offer a suggestion. Both ways in share that wording:
// reject_leftover_arguments throws it after a parse that went through, and parse_stop builds it
// again from app.remaining() when it finds a mistyped option there.
bool looks_like_option(std::string_view argument) {
  if (argument.size() < 2 || argument.front() != '-') return false;
  // A negative number is a value, not an option.
  const char second = argument[1];
  return !(second >= '0' && second <= '9') && second != '.';
}

std::vector<std::string> long_names(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    // Hidden options are not offered.
    if (option->get_group().empty()) continue;
    // CLI11 keeps long names without their dashes, while nearest_option expects them.
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

}  // namespace

void add_version_flag(CLI::App& app) {
  // The name is read here, so the app must already have it.
  app.set_version_flag("--version", version_text(app.get_name()), "print the program's name, version and commit");
}

std::string leftover_problem(const CLI::App& app, std::string_view argument) {
  if (!looks_like_option(argument)) return "unexpected argument: " + std::string(argument);
  std::string problem = "unknown option " + std::string(argument);
  const std::vector<std::string> names = long_names(app);
  const std::string nearest = nearest_option(argument, names);
  if (!nearest.empty()) problem += "; did you mean " + nearest + "?";
  return problem;
}

void reject_leftover_arguments(const CLI::App& app) {
  const std::vector<std::string> left = app.remaining();
  if (!left.empty()) throw CLI::ExtrasError(leftover_problem(app, left.front()), CLI::ExitCodes::ExtrasError);
}

std::string argument_error_text(std::string_view program, std::string_view problem) {
  std::string text(program);
  text += ": error: ";
  text += problem;
  text += '\n';
  text += MORE_INFORMATION;
  text += '\n';
  return text;
}

ParseStop parse_stop(const CLI::App& app, const CLI::Error& error) {
  // CLI11 throws for help and version too, so these two are picked out before what() is taken as a
  // problem.
  if (dynamic_cast<const CLI::CallForHelp*>(&error) != nullptr) return {0, app.help(), ""};
  if (dynamic_cast<const CLI::CallForVersion*>(&error) != nullptr) return {0, std::string(error.what()) + "\n", ""};
  std::string problem = error.what();
  // With "x --inptu" left over, the error thrown names x, but this loop replaces it with the one
  // for --inptu. A leftover -5 counts as a value and changes nothing.
  for (const std::string& argument : app.remaining()) {
    if (looks_like_option(argument)) {
      problem = leftover_problem(app, argument);
      break;
    }
  }
  return {EXIT_ARGUMENT_ERROR, "", argument_error_text(app.get_name(), problem)};
}

}  // namespace vemora::cmdline
