// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/context/settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <unordered_set>

#include "base/ascii_text.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/core/text/ui_texts.h"
#include "sources/mpc_loader.h"

namespace vemora::inspector {
namespace {

// Cleans the entries of the number, file and MPEC histories and checks table filter modes.
// add_history_entry puts the new value in front and hands the list to clean_history_list, which
// passes each item through clean_history_entry and drops empty results and repeats. There, files
// take the path rules, while the other kinds are joined into one line and may become a canonical
// MPEC entry. No state is kept between calls.
std::string collapse(std::string_view s) { return collapse_white_space(s); }

// Empty parts are kept: "a||b" gives three parts and an empty text gives one. join_unique drops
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
  std::unordered_set<std::string> seen;
  std::string out;
  for (const auto& part : parts) {
    std::string p = collapse(part);
    if (p.empty()) continue;
    // Only the key is lowered, so the first spelling survives: "Ceres" followed by "CERES" leaves
    // "Ceres".
    if (!seen.insert(ascii::lower(p)).second) continue;
    if (!out.empty()) out += glue;
    out += p;
  }
  return out;
}

std::string normalize_file_path(std::string s) {
  s = trim_text(s);
  if (s.empty()) return s;
  while (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = trim_text(s.substr(1, s.size() - 2));
  // Only drive-letter paths are reduced. A network path such as "\\server\share" needs its leading
  // pair of backslashes and stays as it is.
  bool drive = s.size() >= 3 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':' && s[2] == '\\';
  if (drive) {
    // The search restarts at the front after each erase, so a run of three or more backslashes
    // also shrinks to one.
    size_t pos;
    while ((pos = s.find("\\\\")) != std::string::npos) s.erase(pos, 1);
  }
  return s;
}

// The text after "Object:" or "Objekt:" (any case, blanks before the colon)
// up to the next "|", collapsed; nothing when absent or empty.
std::optional<std::string> object_part(std::string_view text) {
  // Positions found in the lowered copy are used to cut the original text, so both must have the
  // same length.
  const std::string lowered = ascii::lower(std::string(text));
  for (size_t pos = lowered.find("obje"); pos != std::string::npos; pos = lowered.find("obje", pos + 1)) {
    size_t after = pos + 4;
    if (lowered.compare(after, 2, "ct") == 0) {
      after += 2;
    } else if (lowered.compare(after, 2, "kt") == 0) {
      after += 2;
    } else {
      continue;
    }
    while (after < lowered.size() && (lowered[after] == ' ' || lowered[after] == '\t')) ++after;
    // The word without a colon is no label; the search goes on to the next occurrence.
    if (after >= lowered.size() || lowered[after] != ':') continue;
    const size_t end = text.find('|', after + 1);
    std::string value = collapse(text.substr(after + 1, end == std::string_view::npos ? std::string_view::npos : end - after - 1));
    // A label with nothing after it ends the search, even if a filled one follows.
    if (value.empty()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

}  // namespace

// The match is exact, including case: "late" is a mode, "Late" is not.
bool is_table_filter_mode(std::string_view mode) {
  static constexpr std::array<std::string_view, 10> MODES{"all",      "late",        "comet",        "winner",
                                                           "problem",  "appended",    "close_loser",  "station_diff",
                                                           "appended_late", "changed"};
  return std::find(MODES.begin(), MODES.end(), mode) != MODES.end();
}

std::string canonical_mpec_history_value(std::string_view value) {
  std::string text = collapse(value);
  if (size_t bar = text.find('|'); bar != std::string::npos) text = trim_text(text.substr(0, bar));
  const std::string lowered = ascii::lower(text);
  // rfind with position 0 tests only the start of the text, so it works as a prefix check.
  if (lowered.rfind("http://", 0) == 0 || lowered.rfind("https://", 0) == 0) return text;
  if (lowered.rfind("mpec", 0) == 0) {
    // "MPEC2014-R71" keeps what follows the word: dropping the whole first
    // word would leave a bare "MPEC" that names no circular.
    const std::string rest = trim_text(text.substr(4));
    return rest.empty() ? std::string("MPEC") : "MPEC " + rest;
  }
  return text.empty() ? text : "MPEC " + text;
}

std::string normalize_file_path_input(std::string_view value) { return normalize_file_path(std::string(value)); }

std::string clean_history_entry(std::string_view kind, std::string_view value, std::string_view lang) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r') {
      text += '\n';
      // Skips the line feed of a CR LF pair, so the pair counts as one line break.
      if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else {
      text += value[i];
    }
  }
  text = trim_text(text);
  if (text.empty()) return text;
  if (kind == "file") return normalize_file_path(text);
  // The lines "a", "A" and "b" become "a b".
  text = join_unique(split(text, '\n'), " ");
  const bool number_or_mpec = kind == "number" || kind == "mpec";
  if (number_or_mpec && _looks_like_mpec_reference(text)) {
    std::string entry = canonical_mpec_history_value(text);
    // The object is read from text, because the canonical value has already lost everything after
    // the first "|".
    if (auto object = object_part(text)) entry += " | " + ui_text(lang, "mpec", "status_object", {{"object", *object}});
    return entry;
  }
  // "K1 | k1 | K2" becomes "K1 | K2".
  if (number_or_mpec && text.find('|') != std::string::npos) return join_unique(split(text, '|'), " | ");
  return text;
}

std::string object_word_in_language(std::string_view entry, std::string_view lang) {
  const std::string text(entry);
  if (!_looks_like_mpec_reference(text) || !object_part(text)) return text;
  // Cleaning again swaps the word because object_part accepts both spellings and the label is then
  // rebuilt from the texts of `lang`.
  return clean_history_entry("number", text, lang);
}

std::vector<std::string> clean_history_list(std::string_view kind, const std::vector<std::string>& items, int limit,
                                            std::string_view lang) {
  // A history restored from a layout file may hold hundreds of thousands of
  // entries: repeats are found through a set, and cleaning stops at the limit.
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  // A limit of 0 or below means no limit. Taking the smaller number also keeps a huge limit from
  // reserving memory for entries that do not exist.
  const size_t cap = limit > 0 ? std::min(static_cast<size_t>(limit), items.size()) : items.size();
  out.reserve(cap);
  seen.reserve(cap);
  for (const auto& item : items) {
    if (out.size() >= cap) break;
    std::string cleaned = clean_history_entry(kind, item, lang);
    // Repeats are compared after cleaning and with case, so "mpec 2014-R71" and "MPEC2014-R71"
    // merge in the number history, while two file paths differing in case both stay.
    if (cleaned.empty() || !seen.insert(cleaned).second) continue;
    out.push_back(std::move(cleaned));
  }
  return out;
}

std::vector<std::string> add_history_entry(std::string_view kind, const std::vector<std::string>& history,
                                           std::string_view value, int limit, std::string_view lang) {
  // In front, the new value wins over an equal older entry, and at the limit the last entry falls
  // out. A blank value is dropped in cleaning and adds nothing.
  std::vector<std::string> items{std::string(value)};
  items.insert(items.end(), history.begin(), history.end());
  return clean_history_list(kind, items, limit, lang);
}

}  // namespace vemora::inspector
