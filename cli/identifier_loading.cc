// SPDX-License-Identifier: BSD-3-Clause
#include "cli/identifier_loading.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/formats/identifier_input.h"

namespace vemora::cli {
namespace {

// False when the stream holds more than MAX_INPUT_BYTES.
bool append_stream(std::FILE* in, std::string& text) {
  char block[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) {
    // `text` never grows past MAX_INPUT_BYTES, so this unsigned subtraction cannot wrap. At
    // exactly 128 MiB the difference is 0 and one more byte fails.
    if (got > MAX_INPUT_BYTES - text.size()) return false;
    text.append(block, got);
  }
  return true;
}

std::string too_large(const std::string& what) { return what + " is larger than " + MAX_INPUT_SIZE_TEXT; }

}  // namespace

std::string read_identifier_bytes(const std::string& path) {
  std::string text;
  if (path == STANDARD_STREAM) {
    if (!append_stream(stdin, text)) throw InputFileError(too_large("standard input"));
    // fread returns 0 at the end and on an error alike; without this check a list cut short by an
    // error would pass as complete.
    if (std::ferror(stdin)) throw InputFileError("cannot read standard input");
    return text;
  }
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) throw InputFileError("input file not found: " + path);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) throw InputFileError("cannot read input file: " + path);
  // A pipe or device counts as size 0, which leaves the limit to append_stream. When file_size
  // fails it returns the largest value, so both uses of `size` below first look at `ec`.
  const std::uintmax_t size = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
  if (!ec && size > MAX_INPUT_BYTES) throw InputFileError(too_large("input file") + ": " + path);
  if (!ec) text.reserve(static_cast<std::size_t>(size));
  if (!append_stream(in.get(), text)) throw InputFileError(too_large("input file") + ": " + path);
  if (std::ferror(in.get())) throw InputFileError("cannot read input file: " + path);
  return text;
}

LoadedInput load_input_or_identifiers(const CliArguments& args, IdentifierList& identifiers) {
  if (args.ids.empty()) return load_input(args);
  // Reading and parsing finish before the assignment, so the caller's list stays as it was when
  // either throws, and also when --ids is not given.
  identifiers = read_identifier_input(read_identifier_bytes(args.ids));
  if (args.ids == STANDARD_STREAM) return {{}, "standard_input", ""};
  return {{}, "file", args.ids};
}

}  // namespace vemora::cli
