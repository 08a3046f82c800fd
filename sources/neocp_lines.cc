// SPDX-License-Identifier: BSD-3-Clause
#include <algorithm>
#include <unordered_set>

#include "base/ascii_text.h"
#include "base/utf8.h"
#include "engine/formats/obs80.h"
#include "net/html_text.h"
#include "sources/neocp.h"
#include "sources/neocp_index.h"

namespace vemora {
namespace {

using ascii::is_alnum;
using ascii::is_alpha;
using ascii::is_digit;
using ascii::is_space;
using ascii::trim_space;
// Picks the observation lines of one object out of page or file text and brings them to
// 80-character records. A line belongs to the object when one of the spellings read from its start
// equals the name key, which is upper case and holds no blanks. A matching line is tried first as
// a rebuild from its tokens, then as a cut behind its magnitude, then as a plain 80-byte window;
// the first result that passes the shared shape test is kept. With an index that knows the name,
// the lines are reached by byte offset instead of by stripping the whole page. No state is kept
// between calls.
bool is_name_char(char c) {
  return is_alnum(c) || c == '~' || c == '.' || c == '_' || c == '+' || c == '*' || c == '/' || c == '-';
}
// Lower-case letters fail here although is_name_char takes them, so a character has to be
// upper-cased before this test, as upper_clean does.
bool is_clean_char(char c) { return is_digit(c) || (c >= 'A' && c <= 'Z') || (is_name_char(c) && !is_alpha(c)); }


// The tokens are views into `s` and last no longer than its text. Once `limit` tokens are found
// the rest of the line is dropped, not returned as a last long token.
std::vector<std::string_view> split_ws(std::string_view s, std::size_t limit = SIZE_MAX) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < s.size() && tokens.size() < limit) {
    while (i < s.size() && is_space(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !is_space(s[i])) ++i;
    if (i > start) tokens.push_back(s.substr(start, i - start));
  }
  return tokens;
}

// Blanks and punctuation outside the name characters vanish, so "p11 abc:" becomes "P11ABC".
std::string upper_clean(std::string_view s) {
  std::string out;
  for (char c : s) {
    c = ascii::to_upper(c);
    if (is_clean_char(c)) out += c;
  }
  return out;
}

std::string_view rstrip_star(std::string_view s) {
  while (!s.empty() && s.back() == '*') s.remove_suffix(1);
  return s;
}

// The length is tested first, so an `i` near the end gives false instead of reading past the text.
bool is_year(std::string_view s, std::size_t i) {
  return i + 4 <= s.size() && std::all_of(s.begin() + i, s.begin() + i + 4, is_digit) &&
         (s.substr(i, 2) == "18" || s.substr(i, 2) == "19" || s.substr(i, 2) == "20");
}

std::size_t skip_ws(std::string_view s, std::size_t i) {
  while (i < s.size() && is_space(s[i])) ++i;
  return i;
}

// dd ws dd ws dd at i (the first pair already checked by the caller's shape).
bool three_pairs(std::string_view s, std::size_t i) {
  for (int k = 0; k < 3; ++k) {
    if (i + 2 > s.size() || !is_digit(s[i]) || !is_digit(s[i + 1])) return false;
    i += 2;
    if (k < 2) {
      const std::size_t j = skip_ws(s, i);
      if (j == i) return false;
      i = j;
    }
  }
  return true;
}

// Looks for yyyy, blanks, dd, blanks, dd anywhere. Nothing is asked of the characters around it,
// so "C2024 03 15.123" counts, with its note letter in front and its day fraction behind.
bool has_date(std::string_view s) {
  for (std::size_t i = 0; i + 4 <= s.size(); ++i) {
    // A failed spot moves the search on by one character: digits in a name may look like a year
    // before the real date comes.
    if (!is_year(s, i)) continue;
    const std::size_t j = skip_ws(s, i + 4);
    if (j == i + 4) continue;
    if (j + 2 > s.size() || !is_digit(s[j]) || !is_digit(s[j + 1])) continue;
    const std::size_t k = skip_ws(s, j + 2);
    if (k == j + 2 || k + 2 > s.size() || !is_digit(s[k]) || !is_digit(s[k + 1])) continue;
    return true;
  }
  return false;
}

// The sign has to touch the first digit pair: "+12 34 56.7" counts, "+ 12 34 56" does not.
bool has_signed_declination(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((s[i] == '+' || s[i] == '-') && three_pairs(s, i + 1)) return true;
  }
  return false;
}

// Trimming the last three characters shortens them if a blank stands at either edge, so a size of
// 3 proves that the code fills all three places.
bool station_at_end(std::string_view line) {
  if (line.size() < 3) return false;
  std::string_view last = trim_space(line.substr(line.size() - 3));
  return last.size() == 3 && std::all_of(last.begin(), last.end(), is_alnum);
}

// One or two digits, a dot and one to three digits: "19.5" and "8.25" pass, "123.4", "19." and
// "15.12345" do not.
bool is_magnitude(std::string_view t) {
  const std::size_t dot = t.find('.');
  if (dot == std::string_view::npos || dot < 1 || dot > 2) return false;
  const std::size_t frac = t.size() - dot - 1;
  return frac >= 1 && frac <= 3 && std::all_of(t.begin(), t.begin() + dot, is_digit) &&
         std::all_of(t.begin() + dot + 1, t.end(), is_digit);
}

std::optional<std::string> token_form(std::string_view line) {
  const auto tokens = split_ws(line);
  if (tokens.size() < 11) return std::nullopt;
  const auto object = tokens[0];
  if (object.size() < 3 || object.size() > 12 || !std::all_of(object.begin(), object.end(), is_name_char))
    return std::nullopt;
  std::string_view date = tokens[1];
  {
    // The date token is an optional '*', up to two letters and a four-digit year, as in "*KC2024"
    // or "C2024". The year is checked from the end, so the letters in front may be missing.
    std::string_view d = date;
    if (!d.empty() && d.front() == '*') d.remove_prefix(1);
    if (d.size() < 4 || d.size() > 6 || !is_year(d, d.size() - 4) ||
        !std::all_of(d.begin(), d.end() - 4, is_alpha))
      return std::nullopt;
  }
  const auto station = tokens.back();
  if (station.size() != 3 || !std::all_of(station.begin(), station.end(), is_alnum)) return std::nullopt;
  std::size_t mag = 0;
  // The letter required at the start of the next token keeps other decimals out: in "56.78 +12"
  // the seconds have the form of a magnitude, but a sign follows. Index 0 is the object name, so
  // `mag` can use 0 for "none found".
  for (std::size_t i = 2; i + 1 < tokens.size(); ++i) {
    if (is_magnitude(tokens[i]) && is_alpha(tokens[i + 1][0])) {
      mag = i;
      break;
    }
  }
  if (mag == 0 || mag - 2 < 6) return std::nullopt;
  // Right-aligns the name in 12 columns. The subtraction is unsigned and relies on the size limit
  // of 12 checked above.
  std::string out(12 - object.size(), ' ');
  out.append(object);
  // A date token with a leading '*' fills the thirteenth column itself; otherwise that column is
  // left blank.
  if (date.front() != '*') out += ' ';
  out.append(date);
  out += ' ';
  for (std::size_t i = 2; i < 8; ++i) {
    if (i > 2) out += ' ';
    out.append(tokens[i]);
  }
  out.append(9, ' ');
  out.append(tokens[mag]);
  out += ' ';
  out += tokens[mag + 1][0];
  out.append(6, ' ');
  out.append(station);
  out = _fit_width(out, 80);
  if (!_looks_like_obs80(out)) return std::nullopt;
  return out;
}

// Keeps the line's own spacing up to the magnitude's band letter, drops what stands between that
// letter and the station, and sets the station into the last three columns.
std::optional<std::string> station_form(std::string_view line) {
  if (line.size() < 20 || !station_at_end(line)) return std::nullopt;
  const std::string_view station = trim_space(line.substr(line.size() - 3));
  const std::string_view rest = ascii::trim_space_right(line.substr(0, line.size() - 3));
  std::size_t cut = std::string_view::npos;
  for (std::size_t p = 0; p < rest.size(); ++p) {
    // A magnitude may start only at the beginning of a token, so the "9.5" inside "19.5" is not
    // tried on its own.
    if (p > 0 && !is_space(rest[p - 1])) continue;
    std::size_t i = p;
    std::size_t d = 0;
    while (i < rest.size() && is_digit(rest[i]) && d < 3) ++i, ++d;
    if (d < 1 || d > 2 || i >= rest.size() || rest[i] != '.') continue;
    ++i;
    // Up to four digits are read although three are allowed, so that a fraction such as ".1234" is
    // recognised as too long and refused.
    std::size_t f = 0;
    while (i < rest.size() && is_digit(rest[i]) && f < 4) ++i, ++f;
    if (f < 1 || f > 3) continue;
    i = skip_ws(rest, i);
    // There is no break: a later match overwrites `cut`, so the last magnitude and letter in the
    // line decide. `cut` is the position just behind the letter.
    if (i < rest.size() && is_alpha(rest[i])) cut = i + 1;
  }
  if (cut == std::string_view::npos) return std::nullopt;
  // 77 columns plus the three of the station make 80.
  std::string out = _fit_width(ascii::trim_space_right(rest.substr(0, cut)), 77);
  out.append(station);
  if (!_looks_like_obs80(out)) return std::nullopt;
  return out;
}

std::optional<std::string> window_form(std::string_view line) {
  if (line.size() < 80) {
    std::string padded = _fit_width(line, 80);
    if (_looks_like_obs80(padded)) return padded;
    return std::nullopt;
  }
  // Every start that leaves 80 bytes is tried from the left, and the first fitting window wins. A
  // line of 83 bytes has the starts 0 to 3.
  for (std::size_t start = 0; start + 80 <= line.size(); ++start) {
    std::string_view window = line.substr(start, 80);
    if (_looks_like_obs80(window)) return _fit_width(window, 80);
  }
  return std::nullopt;
}

}  // namespace

// Cuts or pads with blanks to `width` characters. For text beyond ASCII these are code points, so
// the result may hold more than `width` bytes.
std::string _fit_width(std::string_view text, std::size_t width) {
  if (is_ascii(text)) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
  }
  std::u32string chars = utf8_decode(text);
  chars.resize(width, U' ');
  return utf8_encode(chars);
}

// Removes whitespace and upper-cases, but keeps every other character, unlike upper_clean. A name
// with a character that upper_clean drops therefore cannot equal any candidate of a line.
std::string _name_key(std::string_view name) {
  std::string key;
  for (char c : name) {
    if (!is_space(c)) key += ascii::to_upper(c);
  }
  return key;
}

// Collects the spellings under which a line may name its object. Duplicates can occur and do no
// harm, since the list is only searched.
std::vector<std::string> _line_name_candidates(std::string_view line) {
  std::vector<std::string> out;
  auto add = [&](std::string_view s) {
    if (!s.empty()) out.emplace_back(s);
  };
  // The first 12 columns are taken as one piece, so a name with a blank inside still gives one
  // candidate.
  std::string head(trim_space(line.substr(0, std::min<std::size_t>(line.size(), 12))));
  for (char& c : head) c = ascii::to_upper(c);
  add(upper_clean(rstrip_star(head)));
  for (auto token : split_ws(line, 4)) {
    const std::string cleaned = upper_clean(token);
    add(cleaned);
    add(rstrip_star(cleaned));
    // Covers a star that glues the name to the next field: "P11abc*C2024" also yields "P11ABC".
    add(std::string_view(cleaned).substr(0, cleaned.find('*')));
  }
  return out;
}

// Compares whole names, so the key "P11" does not match a line of "P11ABC". The key has to come in
// the form _name_key gives.
bool _line_matches_name(std::string_view line, std::string_view name_key) {
  if (name_key.empty()) return false;
  const auto candidates = _line_name_candidates(line);
  return std::find(candidates.begin(), candidates.end(), name_key) != candidates.end();
}

std::vector<std::string> _filter_lines_for_name(const std::vector<std::string>& lines, std::string_view name_key) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    if (_line_matches_name(line, name_key)) out.push_back(_fit_width(line, 80));
  }
  return out;
}

// The common gate for all three line forms. The length is a minimum in bytes; bringing a line to
// 80 columns is left to the callers.
bool _looks_like_obs80(std::string_view line) {
  return line.size() >= 60 && station_at_end(line) && has_date(line) && has_signed_declination(line);
}

std::optional<std::string> _candidate_obs80_from_line(std::string_view raw) {
  // Trailing blanks have to go first, because the station is looked for in the very last three
  // characters.
  std::string line(ascii::trim_space_right(raw));
  if (line.empty()) return std::nullopt;
  std::replace(line.begin(), line.end(), '\t', ' ');
  if (auto out = token_form(line)) return out;
  if (auto out = station_form(line)) return out;
  return window_form(line);
}

// The name is tested on the line as the page has it, before reshaping, so lines of other objects
// cost no reshaping.
std::vector<std::string> _extract_obs80_lines(std::string_view page, std::string_view name_key) {
  std::vector<std::string> out;
  for (const auto& line : net::strip_html_to_lines(page)) {
    if (!_line_matches_name(line, name_key)) continue;
    if (auto obs = _candidate_obs80_from_line(line)) out.push_back(std::move(*obs));
  }
  return out;
}

std::vector<std::string> _extract_with_index(std::string_view text, const FirstTokenIndex& index,
                                             std::string_view name_key) {
  std::vector<std::string> out;
  // The offsets fit only the text the index was built from. A hit settles the matter: the result
  // is returned even if none of its lines could be read as an observation.
  if (const auto* offsets = index.find(name_key)) {
    for (auto offset : *offsets) {
      if (auto obs = _candidate_obs80_from_line(line_at(text, offset))) out.push_back(std::move(*obs));
    }
    return out;
  }
  // A name that is not a first token, for example inside a longer token or
  // after a note: one pass over the text, and the slow page extraction only
  // when the name stands there on its own.
  std::string squeezed;
  squeezed.reserve(text.size());
  for (char c : text) {
    if (c != ' ') squeezed += ascii::to_upper(c);
  }
  std::size_t at = squeezed.find(name_key);
  while (at != std::string::npos) {
    const bool left_ok = at == 0 || !is_clean_char(squeezed[at - 1]);
    const std::size_t end = at + name_key.size();
    const bool right_ok = end >= squeezed.size() || !is_clean_char(squeezed[end]);
    if (left_ok && right_ok) return _extract_obs80_lines(text, name_key);
    at = squeezed.find(name_key, at + 1);
  }
  return out;
}

// Keeps the first line of each key, in input order. Lines are reshaped before they are compared,
// so two spacings of one observation can meet under the same key.
std::vector<std::string> _dedupe_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const auto& line : lines) {
    std::string obs = _candidate_obs80_from_line(line).value_or(_fit_width(line, 80));
    std::u32string chars = utf8_decode(obs);
    // The key is characters 0 to 55 and 64 to 79, counted from zero. Lines that differ only in 56
    // to 63 count as the same.
    std::u32string key_chars = chars.substr(0, 56);
    if (chars.size() > 64) key_chars += chars.substr(64, 16);
    if (seen.insert(utf8_encode(key_chars)).second) out.push_back(std::move(obs));
  }
  return out;
}

std::vector<std::string> _uploadable_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  // The list is a temporary that lives until the loop ends, so its lines can be moved out instead
  // of copied.
  for (auto& line : _dedupe_lines(lines)) {
    if (is_likely_upload_obs80_line(line)) out.push_back(std::move(line));
  }
  return out;
}

}  // namespace vemora
