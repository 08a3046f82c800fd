// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/input/input_source.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/ascii_text.h"
#include "base/utf8.h"
#include "engine/formats/obs80.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

std::string strip_enclosing_quotes(std::string text) {
  while (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = trim_text(text.substr(1, text.size() - 2));
  return text;
}

std::string with_slashes(std::string_view value) {
  std::string out(value);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// Letters, digits, dots and hyphens, a dot somewhere, ending in a dot and 2 to 63 letters.
bool is_host_name(std::string_view host) {
  // With no dot, rfind below would return npos and the part after the last dot could not be taken.
  if (host.find('.') == std::string_view::npos) return false;
  for (char c : host)
    if (!ascii::is_alnum(c) && c != '.' && c != '-') return false;
  const size_t dot = host.rfind('.');
  const std::string_view top = host.substr(dot + 1);
  if (top.size() < 2 || top.size() > 63) return false;
  for (char c : top)
    if (!ascii::is_alpha(c)) return false;
  return true;
}

}  // namespace

bool is_explicit_internet_source(std::string_view value) {
  const std::string text = trim_text(value);
  return ascii::starts_with_ignoring_case(text, "http://") || ascii::starts_with_ignoring_case(text, "https://") ||
         ascii::starts_with_ignoring_case(text, "ftp://");
}

bool looks_like_schemaless_internet_source(std::string_view value) {
  const std::string text = strip_enclosing_quotes(trim_text(value));
  if (text.empty() || is_explicit_internet_source(text)) return false;
  const bool drive_path = text.size() >= 3 && ascii::is_alpha(text[0]) && text[1] == ':' &&
                          (text[2] == '/' || text[2] == '\\');
  if (drive_path) return false;
  if (text[0] == '\\' || text[0] == '/' || text[0] == '.' || text[0] == '~') return false;
  for (char c : text)
    if (ascii::is_space(c)) return false;
  const std::string slashed = with_slashes(text);
  // A bare name such as "obs.txt" has no slash and neither prefix, so it stays a file name;
  // "example.org/obs.txt" goes on to the host check.
  if (slashed.find('/') == std::string::npos && !ascii::starts_with_ignoring_case(slashed, "www.") &&
      !ascii::starts_with_ignoring_case(slashed, "ftp."))
    return false;
  std::string_view host(slashed);
  // The path is cut first, then the port: "example.org:8080/a" becomes "example.org:8080" and then
  // "example.org".
  host = host.substr(0, host.find('/'));
  host = host.substr(0, host.find(':'));
  return is_host_name(host);
}

std::vector<std::string> internet_source_candidates(std::string_view value) {
  const std::string text = trim_text(value);
  if (is_explicit_internet_source(text)) return {text};
  if (!looks_like_schemaless_internet_source(text)) return {};
  const std::string address = with_slashes(strip_enclosing_quotes(text));
  if (ascii::starts_with_ignoring_case(address, "ftp."))
    return {"ftp://" + address, "https://" + address, "http://" + address};
  return {"https://" + address, "http://" + address};
}

std::string local_path_of(std::string_view value) {
  if (!ascii::starts_with_ignoring_case(value, "file://")) return std::string(value);
  std::string_view rest = value.substr(7);
  // file://localhost/path and file:///path both name /path.
  if (ascii::starts_with_ignoring_case(rest, "localhost/")) rest.remove_prefix(9);
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    // Both digits must exist and be hexadecimal; otherwise the percent sign is kept as an ordinary
    // character, as in "100%".
    if (rest[i] == '%' && i + 2 < rest.size() && hex(rest[i + 1]) >= 0 && hex(rest[i + 2]) >= 0) {
      // "%20" gives 2 * 16 + 0 = 32, a blank.
      path += static_cast<char>(hex(rest[i + 1]) * 16 + hex(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

std::string decode_utf8_text(std::string_view bytes) {
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF && static_cast<unsigned char>(bytes[1]) == 0xBB &&
      static_cast<unsigned char>(bytes[2]) == 0xBF)
    bytes.remove_prefix(3);
  return utf8_decode_lossy(bytes);
}

std::string read_local_text_file(const std::filesystem::path& path) {
  std::error_code ec;
  // On POSIX systems opening a folder for reading can succeed and fail only later, so folders are
  // refused up front with a fitting error.
  if (std::filesystem::is_directory(path, ec))
    throw std::filesystem::filesystem_error("cannot read a folder", path, std::make_error_code(std::errc::is_a_directory));
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // The stream need not set errno, and a code of zero would read as success, so ENOENT stands
    // in.
    const int error = errno != 0 ? errno : ENOENT;
    throw std::filesystem::filesystem_error("cannot open file", path, std::error_code(error, std::generic_category()));
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    throw std::filesystem::filesystem_error("cannot read file", path, std::make_error_code(std::errc::io_error));
  return decode_utf8_text(bytes);
}

RoverFilterResult filter_rover_observation_content(std::string_view content) {
  RoverFilterResult result;
  const std::vector<std::string_view> lines = split_lines(content);
  std::string kept;
  kept.reserve(content.size());
  int remaining = 0;
  for (std::string_view line : lines) {
    if (is_rover_observation_line(line)) {
      ++result.dropped;
      continue;
    }
    // The break goes before every kept line but the first. Counting lines, not testing whether the
    // text is empty, keeps the break after a leading blank line.
    if (remaining > 0) kept += '\n';
    kept += line;
    ++remaining;
  }
  // With nothing dropped the input is returned byte for byte, so its own line breaks survive; the
  // rebuilt text has line feeds only.
  if (result.dropped == 0) {
    result.content = std::string(content);
    return result;
  }
  const bool ended_with_break = !content.empty() && (content.back() == '\n' || content.back() == '\r');
  if (ended_with_break && remaining > 0) kept += '\n';
  result.content = std::move(kept);
  return result;
}

std::string ades_conversion_report_text(std::string_view path, std::size_t converted,
                                        const std::vector<std::string>& notes, std::string_view lang) {
  const std::string title = ui_text(lang, "reports", "ades_report_title");
  // The underline is measured in characters, not bytes, so a title with umlauts is not underlined
  // too far.
  std::string text = title + "\n" + std::string(utf8_length(title), '=') + "\n\n";
  text += ui_text(lang, "reports", "ades_report_head",
                  {{"path", std::string(path)}, {"n", std::to_string(converted)}});
  if (notes.empty()) text += ui_text(lang, "reports", "ades_report_no_notes");
  for (const auto& note : notes) text += "\n" + note;
  return text;
}

}  // namespace vemora::inspector
