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

// The loaded lines and where they came from.
struct LoadedInput {
  std::vector<std::string> lines;
  std::string origin_kind;    // "file", "standard_input", "argument", "mpc", "mpec" or "neocp"
  std::string origin_source;  // the file name or the identifier given; empty for the others
};
LoadedInput load_input(const CliArguments& args);

// A read failure of an input file or of standard input, reported like any
// file error.
class InputFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No input is read past this size: /dev/zero or an endless pipe must end
// with a message, not with all of the memory. A hundred-thousand-line run is
// 8 MB of obs80 and an ADES file of that many records some 100 MB.
inline constexpr std::size_t MAX_INPUT_BYTES = std::size_t{128} << 20;
inline constexpr const char* MAX_INPUT_SIZE_TEXT = "128 MiB";

// The whole text of an input file, which must be UTF-8 and at most
// MAX_INPUT_BYTES; throws InputFileError.
std::string read_input_text(const std::string& path);
// The whole of standard input, under the same rules.
std::string read_standard_input();
// Either of them: standard input for "-", else the file. Every option that
// reads a file takes "-" through this.
std::string read_input_or_standard_input(const std::string& path);
// How messages name what read_input_or_standard_input reads.
std::string input_display_name(const std::string& path);

// A text split at LF, CR LF and CR; no empty line after a final break.
std::vector<std::string> split_text_lines(std::string_view text);

struct LoadFailure {
  int exit_code = 0;
  std::string message;  // for standard error
};

// The exit code and message of the exception in flight; call inside a catch.
LoadFailure classify_load_failure();

}  // namespace vemora::cli
