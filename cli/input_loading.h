// SPDX-License-Identifier: BSD-3-Clause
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

// A read failure of an input file or of standard input, reported like any
// file error.
class InputFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole text of an input file, which must be UTF-8; throws InputFileError.
std::string read_input_text(const std::string& path);
// The whole of standard input, which must be UTF-8; throws InputFileError.
std::string read_standard_input();

// A text split at LF, CR LF and CR; no empty line after a final break.
std::vector<std::string> split_text_lines(std::string_view text);

struct LoadFailure {
  int exit_code = 0;
  std::string message;  // for standard error
};

// The exit code and message of the exception in flight; call inside a catch.
LoadFailure classify_load_failure();

}  // namespace vemora::cli
