/*
 * Checks table filter names and keeps the input histories tidy. A new input enters through
 * add_history_entry, which puts it in front of the old entries and passes the whole list to
 * clean_history_list; there each item goes through clean_history_entry, duplicates are dropped and
 * the length is cut. File entries are treated as paths, while other kinds are treated as lists of
 * parts split at '|' or at line breaks. The functions keep no state and return new values.
 */
#include "inspector/core/settings.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vemora::inspector {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string trim(std::string_view s) {
  size_t a = 0;
  size_t b = s.size();
  while (a < b && is_space(s[a])) ++a;
  while (b > a && is_space(s[b - 1])) --b;
  return std::string(s.substr(a, b - a));
}

// A run of blanks is only noted in `pending` and written as one space before the next character.
// Leading blanks are never noted and trailing ones never written: "  a \t b " gives "a b".
std::string collapse(std::string_view s) {
  std::string out;
  bool pending = false;
  for (char c : s) {
    if (is_space(c)) {
      pending = !out.empty();
      continue;
    }
    if (pending) out += ' ';
    pending = false;
    out += c;
  }
  return out;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Keeps empty parts, so "a||b" gives three parts and an empty text gives one; join_unique drops
// them later.
std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t pos = s.find(sep, start);
    parts.emplace_back(s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return parts;
}

// Collapsed, non-empty parts, each once ignoring case.
std::string join_unique(const std::vector<std::string>& parts, std::string_view glue) {
  // Holds lower-case keys for comparison only; the output keeps the spelling seen first, so "Eros"
  // and "EROS" leave "Eros".
  std::vector<std::string> seen;
  std::string out;
  for (const auto& part : parts) {
    std::string p = collapse(part);
    if (p.empty()) continue;
    std::string key = lower(p);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    if (!out.empty()) out += glue;
    out += p;
  }
  return out;
}

std::string normalize_file_path(std::string s) {
  s = trim(s);
  while (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = trim(s.substr(1, s.size() - 2));
  // Doubled backslashes are reduced only behind a drive letter. A network path starts with two
  // backslashes that it needs, so it is left alone.
  bool drive = s.size() >= 3 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':' && s[2] == '\\';
  if (drive) {
    size_t pos;
    while ((pos = s.find("\\\\")) != std::string::npos) s.erase(pos, 1);
  }
  return s;
}

}  // namespace

// The match is exact and case-sensitive. The array size has to equal the number of names: a larger
// one would add empty views and make an empty mode valid.
bool is_table_filter_mode(std::string_view mode) {
  static constexpr std::array<std::string_view, 9> MODES{"all",     "late",        "comet",        "winner",       "problem",
                                                          "appended", "close_loser", "station_diff", "appended_late"};
  return std::find(MODES.begin(), MODES.end(), mode) != MODES.end();
}

std::string clean_history_entry(std::string_view kind, std::string_view value) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r') {
      text += '\n';
      if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else {
      text += value[i];
    }
  }
  text = trim(text);
  if (text.empty()) return text;
  // Decided before the split at '|' and line breaks, so a path is never taken apart or joined
  // again.
  if (kind == "file") return normalize_file_path(text);
  if (text.find('|') != std::string::npos) return join_unique(split(text, '|'), " | ");
  return join_unique(split(text, '\n'), " ");
}

// The first of equal entries wins, and here case counts. The limit is applied last, so duplicates
// and blank items use up no places; 0 or less means no limit.
std::vector<std::string> clean_history_list(std::string_view kind, const std::vector<std::string>& items, int limit) {
  std::vector<std::string> out;
  for (const auto& item : items) {
    std::string cleaned = clean_history_entry(kind, item);
    if (cleaned.empty() || std::find(out.begin(), out.end(), cleaned) != out.end()) continue;
    out.push_back(std::move(cleaned));
  }
  if (limit > 0 && out.size() > static_cast<size_t>(limit)) out.resize(limit);
  return out;
}

// Entering an old value again moves it to the front: history A, B with new value B and limit 2
// gives B, A. A blank value is cleaned away and adds nothing.
std::vector<std::string> add_history_entry(std::string_view kind, const std::vector<std::string>& history,
                                           std::string_view value, int limit) {
  std::vector<std::string> items{std::string(value)};
  items.insert(items.end(), history.begin(), history.end());
  return clean_history_list(kind, items, limit);
}

}  // namespace vemora::inspector
