// SPDX-License-Identifier: BSD-3-Clause
#include "cli/identifier_loading.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "cli/input_loading.h"
#include "engine/formats/identifier_input.h"

namespace vemora::cli {
namespace {

void append_stream(std::FILE* in, std::string& text) {
  char block[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
}

}  // namespace

std::string read_identifier_bytes(const std::string& path) {
  std::string text;
  if (path == "-") {
    append_stream(stdin, text);
    if (std::ferror(stdin)) throw InputFileError("cannot read standard input");
    return text;
  }
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) throw InputFileError("input file not found: " + path);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) throw InputFileError("cannot read input file: " + path);
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec) text.reserve(static_cast<std::size_t>(size));
  append_stream(in.get(), text);
  if (std::ferror(in.get())) throw InputFileError("cannot read input file: " + path);
  return text;
}

WamoRunRequest _load_run_request(const CliArguments& args) {
  if (args.ids.empty()) {
    WamoRunRequest request;
    request.raw_lines = _load_input_lines(args);
    return request;
  }
  std::string bytes = read_identifier_bytes(args.ids);
  IdentifierList list = read_identifier_input(bytes);
  return run_request_from(std::move(list));
}

}  // namespace vemora::cli
