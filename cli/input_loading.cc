// SPDX-License-Identifier: BSD-3-Clause
#include "cli/input_loading.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "base/utf8.h"
#include "cli/exit_codes.h"
#include "net/http.h"

#include "sources/mpc_loader.h"
#include "sources/mpc_site.h"
#include "sources/neocp.h"

namespace vemora::cli {
namespace {

// Whole blocks at a time: a character iterator costs seconds on a large file.
// False when the stream holds more than MAX_INPUT_BYTES; what was read stays
// below that, so memory stays bounded whatever the stream is.
bool append_stream(std::FILE* in, std::string& text) {
  char block[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) {
    // Comparing with the room left, not with a sum, keeps the check free of overflow. The block
    // that would cross the limit is not appended.
    if (got > MAX_INPUT_BYTES - text.size()) return false;
    text.append(block, got);
  }
  return true;
}

std::string too_large(const std::string& what) {
  return what + " is larger than " + MAX_INPUT_SIZE_TEXT;
}

// Pure ASCII text passes without a copy. Other text is valid when sanitizing it changes nothing,
// at the price of a second string about as large as the first.
bool is_utf8(const std::string& text) { return is_ascii(text) || utf8_sanitize(text) == text; }

LoadedInput load_object(const std::string& value, std::chrono::milliseconds timeout) {
  // Outside the try block on purpose of control flow: a failure to load an MPEC goes straight to
  // the caller and never leads to the NEOCP attempt.
  if (_looks_like_mpec_reference(value)) return {_load_lines_from_mpec(value, timeout), "mpec", value};
  try {
    return {_load_lines_from_mpc(value, timeout), "mpc", value};
  } catch (const std::runtime_error& e) {
    const std::string_view message = e.what();
    // The string_view makes these comparisons go by characters; two plain C strings would be
    // compared by address.
    const bool nothing_at_mpc = message == MPC_NO_OBS80 || message == MPC_UNKNOWN_OBJECT;
    // Only a verdict that MPC has nothing, for a value that could be a NEOCP candidate, falls
    // through to the last return. The bare throw keeps the exception's own type, which
    // classify_load_failure sorts by.
    if (!nothing_at_mpc || !looks_like_neocp_pcpp_candidate(value)) throw;
  }
  // An exception from here replaces the MPC verdict, so the user sees the NEOCP failure.
  return {load_neocp_pcpp_lines(value, timeout).lines, "neocp", value};
}

}  // namespace

std::string read_input_text(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) throw InputFileError("input file not found: " + path);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) throw InputFileError("cannot read input file: " + path);
  std::string text;
  // Devices and pipes have no size; for them the bound is kept while reading.
  const std::uintmax_t size = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
  // Refuses an oversized regular file before any of it is read. The limit in append_stream still
  // matters, since a file can grow after its size was taken.
  if (!ec && size > MAX_INPUT_BYTES) throw InputFileError(too_large("input file") + ": " + path);
  if (!ec) text.reserve(static_cast<std::size_t>(size));
  if (!append_stream(in.get(), text)) throw InputFileError(too_large("input file") + ": " + path);
  // Comes before the UTF-8 check, because a read that broke off inside a character would otherwise
  // be reported as bad encoding.
  if (std::ferror(in.get())) throw InputFileError("cannot read input file: " + path);
  if (!is_utf8(text)) throw InputFileError("input file is not valid UTF-8: " + path);
  return text;
}

std::string read_standard_input() {
  std::string text;
  if (!append_stream(stdin, text)) throw InputFileError(too_large("standard input"));
  if (std::ferror(stdin)) throw InputFileError("cannot read standard input");
  if (!is_utf8(text)) throw InputFileError("standard input is not valid UTF-8");
  return text;
}

std::string read_input_or_standard_input(const std::string& path) {
  return path == STANDARD_STREAM ? read_standard_input() : read_input_text(path);
}

std::string input_display_name(const std::string& path) {
  return path == STANDARD_STREAM ? std::string("standard input") : path;
}

// Breaks between two others yield empty lines, so positions in the text are kept: "a\r\n\nb\n"
// gives "a", "" and "b". Empty text gives no lines at all.
std::vector<std::string> split_text_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair; otherwise each such pair would add an empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

LoadedInput load_input(const CliArguments& args) {
  // Widened before multiplying, as an int product would overflow from 2,147,484 seconds on.
  const auto timeout = std::chrono::milliseconds(static_cast<long long>(args.timeout) * 1000);
  if (!args.mpec.empty()) return {_load_lines_from_mpec(args.mpec, timeout), "mpec", args.mpec};
  if (!args.number.empty()) return load_object(args.number, timeout);
  if (args.input_file == STANDARD_STREAM) return {split_text_lines(read_standard_input()), "standard_input", ""};
  if (!args.input_file.empty()) return {split_text_lines(read_input_text(args.input_file)), "file", args.input_file};
  // The positional text is one line as it stands: it is not split, and an empty one still yields
  // one empty line.
  return {{args.obs80}, "argument", ""};
}

std::vector<std::string> _load_input_lines(const CliArguments& args) { return load_input(args).lines; }

// Rethrows the current exception to sort it by type. With no exception in flight the bare throw
// would end the program through std::terminate. Handlers are tried from top to bottom, so
// InputFileError and std::system_error, both derived from std::runtime_error, must stay above its
// handler.
LoadFailure classify_load_failure() {
  try {
    throw;
  } catch (const std::invalid_argument&) {
    return {EXIT_IDENTIFIER_INVALID, "Invalid object identifier."};
  } catch (const InputFileError& e) {
    return {EXIT_FETCH_ERROR, std::string("Input error: ") + e.what()};
  } catch (const std::system_error& e) {
    return {EXIT_FETCH_ERROR, std::string("Input error: ") + e.what()};
  } catch (const net::HttpError& e) {
    return {EXIT_FETCH_ERROR, std::string("Input error: ") + e.what()};
  } catch (const MpcPageError& e) {
    // An HTTP error status of a page is a network failure, not a loader verdict.
    return {EXIT_FETCH_ERROR, std::string("Input error: ") + e.what()};
  } catch (const std::runtime_error& e) {
    // The loaders' verdicts arrive as plain runtime errors, told apart only by an exact match of
    // the message. Any other text is reported as a load failure with EXIT_FETCH_ERROR.
    const std::string_view message = e.what();
    if (message == "MPC_UNKNOWN_OBJECT") return {EXIT_IDENTIFIER_UNKNOWN, "Unknown object."};
    if (message == "MPC_NO_OBS80") return {EXIT_NO_OBS80, "No MPC obs80 text found for object."};
    return {EXIT_FETCH_ERROR, std::string("Failed to load MPC object data: ") + e.what()};
  } catch (const std::exception& e) {
    // Reached by standard exceptions outside the runtime_error branch, such as std::bad_alloc.
    return {EXIT_FETCH_ERROR, std::string("Unhandled error: ") + e.what()};
  } catch (...) {
    return {EXIT_FETCH_ERROR, "Unhandled error: unknown error"};
  }
}

}  // namespace vemora::cli
