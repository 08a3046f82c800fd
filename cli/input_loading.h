#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"

namespace vemora::cli {

// Lines read from the first source option given: --mpec, --number,
// --input-file, else the positional line. Throws what the loaders throw.
std::vector<std::string> _load_input_lines(const CliArguments& args);

// A text split at LF, CR LF and CR; no empty line after a final break.
std::vector<std::string> split_text_lines(std::string_view text);

struct LoadFailure {
  int exit_code = 0;
  std::string message;  // for standard error
};

// The exit code and message of the exception in flight; call inside a catch.
LoadFailure classify_load_failure();

}  // namespace vemora::cli
