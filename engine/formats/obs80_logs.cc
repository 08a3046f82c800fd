// SPDX-License-Identifier: BSD-3-Clause
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_set>

#include "base/atomic_file.h"
#include "base/program_root.h"
#include "base/time.h"
#include "base/utf8.h"
#include "engine/formats/obs80.h"
#include "engine/formats/obs80_scan.h"

namespace vemora {
namespace {

// Both logs live in this one folder below program_root(); the two path functions further down
// differ only in the file name they add.
constexpr const char* REPORTS_FOLDER = "reports";
constexpr const char* FUTURE_LOG_NAME = "wamo_future_observations.txt";
constexpr const char* XYYYY_LOG_NAME = "wamo_xyyyy_observations.txt";

// An existing log's bytes; a missing or unreadable file reads as empty,
// since the logs only ever serve to avoid writing a line twice.
std::string read_log(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Brings stored bytes into the form of ParsedObs80::raw, since callers compare the two by exact
// equality: the byte order mark goes, invalid UTF-8 is sanitized and trailing CRs are cut. The
// last newline adds no empty line, so "a\nb\n" gives "a" and "b".
std::vector<std::string> log_lines(std::string_view stored) {
  std::string content(stored);
  if (content.starts_with("\xEF\xBB\xBF")) content.erase(0, 3);
  content = utf8_sanitize(content);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string_view line(content.data() + start, end - start);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

bool is_blank(std::string_view s) { return obs80_detail::with_chars(s, [](auto c) { return obs80_detail::all_space(c); }); }

// The log with the new lines after the old ones, replaced as a whole: a run
// that dies while writing leaves the log as it was before.
void append_to_log(const std::filesystem::path& path, std::string stored, std::string_view added) {
  // With nothing new the file is neither rewritten nor created.
  if (added.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  stored += added;
  write_file_atomically(path, stored);
}

}  // namespace

std::filesystem::path future_observation_log_path() { return program_root() / REPORTS_FOLDER / FUTURE_LOG_NAME; }

std::filesystem::path xyyyy_observation_log_path() { return program_root() / REPORTS_FOLDER / XYYYY_LOG_NAME; }

bool _is_future_observation_line(const ParsedObs80& parsed) { return _is_future_observation_line(parsed, utc_now()); }

bool _is_future_observation_line(const ParsedObs80& parsed, UtcTime now) {
  if (!parsed.observation_datetime) return false;
  // The margin is strict: with now at noon on 1 March, an observation at noon on 2 March is not
  // yet future, one a second later is.
  return *parsed.observation_datetime > now + std::chrono::hours(24);
}

// Does not judge the lines itself; the caller passes those it already found to be in the future.
// The path comes back even when nothing was added or the write failed, and is empty only if
// building it threw.
std::filesystem::path _record_future_observation_lines(const std::vector<ParsedObs80>& parsed_lines) {
  std::filesystem::path path;
  try {
    path = future_observation_log_path();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::string stored = read_log(path);
    std::unordered_set<std::string> logged;
    for (const auto& line : log_lines(stored)) {
      // Entries are written below as time, tab, raw line, so the key is what follows the last tab.
      // A line without a tab is its own key.
      if (auto tab = line.rfind('\t'); tab != std::string::npos) {
        logged.insert(line.substr(tab + 1));
      } else if (!is_blank(line)) {
        logged.insert(line);
      }
    }
    std::string added;
    for (const auto& parsed : parsed_lines) {
      if (parsed.raw.empty() || logged.contains(parsed.raw)) continue;
      // An absent instant gives empty text, so that entry starts with the tab and still splits
      // correctly on the next run.
      added += _format_time_iso(parsed.observation_datetime);
      added += '\t';
      added += parsed.raw;
      added += '\n';
      // Remembering the line at once keeps a repeat within the same batch from being written
      // twice.
      logged.insert(parsed.raw);
    }
    append_to_log(path, std::move(stored), added);
  } catch (...) {
    // A log that cannot be written must never stop a run.
  }
  return path;
}

// This log stores bare lines without a time, so the whole line is the key. If all lines are blank,
// it returns before reading the file.
void _record_xyyyy_observation_lines(const std::vector<ParsedObs80>& parsed_lines) {
  try {
    std::vector<const std::string*> candidates;
    for (const auto& parsed : parsed_lines) {
      if (!is_blank(parsed.raw)) candidates.push_back(&parsed.raw);
    }
    if (candidates.empty()) return;
    const auto path = xyyyy_observation_log_path();
    std::string stored = read_log(path);
    std::unordered_set<std::string> logged;
    for (const auto& line : log_lines(stored)) {
      if (!is_blank(line)) logged.insert(line);
    }
    std::string added;
    for (const std::string* raw : candidates) {
      if (logged.contains(*raw)) continue;
      added += *raw;
      added += '\n';
      logged.insert(*raw);
    }
    append_to_log(path, std::move(stored), added);
  } catch (...) {
    // As above: set-aside lines are reported on a best-effort basis.
  }
}

}  // namespace vemora
