// SPDX-License-Identifier: BSD-3-Clause
#include "engine/rows/wamo_text.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <vector>

#include "base/ascii_text.h"
#include "engine/formats/obs80.h"

namespace vemora {
namespace {

using std::string_view;

using ascii::is_alpha;
using ascii::is_digit;
using ascii::is_space;
using ascii::trim_space;

// Bytes of multi-byte UTF-8 characters count as word characters: in WAMO's
// texts they are letters of names, never punctuation.
bool is_word(char c) {
  return is_digit(c) || is_alpha(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
// A dot counts as a code character, so a code at the end of a sentence is cut out together with
// its full stop; _normalize_token_value takes that off again. Blanks, parentheses, commas, colons
// and semicolons end a run.
bool is_code_char(char c) {
  return is_digit(c) || is_alpha(c) || c == '~' || c == '.' || c == '_' || c == '+' || c == '*' ||
         c == '/' || c == '-';
}
// Word boundary in the regular-expression sense, at position p of s.
bool boundary_at(string_view s, std::size_t p) {
  // The space before the first and after the last character counts as no word character, so a word
  // at either end of the text has its boundary there.
  bool before = p > 0 && is_word(s[p - 1]);
  bool after = p < s.size() && is_word(s[p]);
  return before != after;
}

// The length is checked before any character is read, so callers may probe at positions past the
// end and simply get false.
bool digits_at(string_view s, std::size_t pos, std::size_t count) {
  if (pos + count > s.size()) return false;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (!is_digit(s[i])) return false;
  }
  return true;
}

// Checks nothing itself: the caller must have seen digits_at succeed for the same range. The
// callers here read four digits at most, which an int holds.
int number_at(string_view s, std::size_t pos, std::size_t count) {
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) value = value * 10 + (s[i] - '0');
  return value;
}

// Turns fields already read as digits into a UTC time, or gives none when they name no real
// moment. Fractions and offsets are applied after the checks, so an offset may move the result to
// another day.
std::optional<UtcTime> make_time(int y, int mo, int d, int h, int mi, int s, long long micros,
                                 long long offset_seconds = 0) {
  using namespace std::chrono;
  // Month and day are left to date.ok() below, which knows the month lengths: 2023-02-29 is
  // refused there. A leap second written as 60 is refused here.
  if (y < 1 || y > 9999 || h > 23 || mi > 59 || s > 59) return std::nullopt;
  year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (!date.ok()) return std::nullopt;
  UtcTime t = sys_days{date};
  t += hours{h} + minutes{mi} + seconds{s} + microseconds{micros};
  // The fields are local to the offset, so it is subtracted: 12:00 at +02:00 (7200 seconds)
  // becomes 10:00 UTC.
  t -= seconds{offset_seconds};
  return t;
}

// YYYY-MM-DD, then 'T' or a blank, then HH:MM:SS, with a 19xx or 20xx year.
bool stamp_at(string_view s, std::size_t i, char separator_a, char separator_b) {
  // This one check covers the fixed positions up to i + 18 that are read below.
  if (i + 19 > s.size()) return false;
  if (!((s[i] == '1' && s[i + 1] == '9') || (s[i] == '2' && s[i + 1] == '0'))) return false;
  // Only the shape is tested. Month 13 passes here and is turned down by make_time once stamp_time
  // reads the fields.
  return digits_at(s, i, 4) && s[i + 4] == '-' && digits_at(s, i + 5, 2) && s[i + 7] == '-' &&
         digits_at(s, i + 8, 2) && (s[i + 10] == separator_a || s[i + 10] == separator_b) &&
         digits_at(s, i + 11, 2) && s[i + 13] == ':' && digits_at(s, i + 14, 2) &&
         s[i + 16] == ':' && digits_at(s, i + 17, 2);
}

// Needs stamp_at to have matched at i, since the fixed offsets are read unchecked.
std::optional<UtcTime> stamp_time(string_view s, std::size_t i) {
  return make_time(number_at(s, i, 4), number_at(s, i + 5, 2), number_at(s, i + 8, 2),
                   number_at(s, i + 11, 2), number_at(s, i + 14, 2), number_at(s, i + 17, 2), 0);
}

// The same fields without separators: 20240131123000 is 2024-01-31 12:30:00. The caller must have
// seen fourteen digits from i on.
std::optional<UtcTime> fourteen_digit_time(string_view s, std::size_t i) {
  return make_time(number_at(s, i, 4), number_at(s, i + 4, 2), number_at(s, i + 6, 2),
                   number_at(s, i + 8, 2), number_at(s, i + 10, 2), number_at(s, i + 12, 2), 0);
}

// ISO 8601 date or date-time, extended or basic form, with an optional zone
// (Z or an offset); without zone the time is UTC.
std::optional<UtcTime> parse_iso(string_view t) {
  std::size_t n = t.size();
  std::size_t p = 0;
  if (!digits_at(t, 0, 4)) return std::nullopt;
  int y = number_at(t, 0, 4);
  int mo = 0;
  int d = 0;
  p = 4;
  // A hyphen after the year selects the extended form for the whole date; the two forms cannot be
  // mixed within it.
  bool extended = p < n && t[p] == '-';
  if (extended) {
    // With p at 4, p + 3 < n makes t[7] readable; the digits_at calls check their own ranges.
    if (!(digits_at(t, 5, 2) && p + 3 < n && t[7] == '-' && digits_at(t, 8, 2))) return std::nullopt;
    mo = number_at(t, 5, 2);
    d = number_at(t, 8, 2);
    p = 10;
  } else {
    if (!digits_at(t, 4, 4)) return std::nullopt;
    mo = number_at(t, 4, 2);
    d = number_at(t, 6, 2);
    p = 8;
  }
  // A date alone stands for midnight UTC.
  if (p == n) return make_time(y, mo, d, 0, 0, 0, 0);
  if (!(t[p] == 'T' || t[p] == 't' || t[p] == ' ')) return std::nullopt;
  ++p;
  if (!digits_at(t, p, 2)) return std::nullopt;
  int h = number_at(t, p, 2);
  int mi = 0;
  int s = 0;
  long long micros = 0;
  p += 2;
  // A colon after the hour is then demanded before the seconds too. In "12:3045" the seconds are
  // not read, and the leftover "45" makes the whole text fail at the end.
  bool time_extended = p < n && t[p] == ':';
  // Moves p only when the part was read. Minutes and seconds are thus optional: after a failed
  // part p still stands where a zone may begin.
  auto read_part = [&](int& out) {
    std::size_t q = p + (time_extended ? 1 : 0);
    if (time_extended && (p >= n || t[p] != ':')) return false;
    if (!digits_at(t, q, 2)) return false;
    out = number_at(t, q, 2);
    p = q + 2;
    return true;
  };
  bool has_minutes = read_part(mi);
  bool has_seconds = has_minutes && read_part(s);
  if (has_seconds && p < n && (t[p] == '.' || t[p] == ',')) {
    std::size_t q = p + 1;
    std::size_t start = q;
    // The first fraction digit is worth 100000 microseconds, so ".5" gives 500000. After six
    // digits scale is 0, and further digits are passed over without rounding.
    long long scale = 100000;
    while (q < n && is_digit(t[q])) {
      if (scale > 0) {
        micros += (t[q] - '0') * scale;
        scale /= 10;
      }
      ++q;
    }
    // A point or comma without a digit after it is no fraction, and the text is refused.
    if (q == start) return std::nullopt;
    p = q;
  }
  if (time_extended && !has_minutes) return std::nullopt;
  long long offset = 0;
  if (p < n && (t[p] == 'Z' || t[p] == 'z')) {
    ++p;
  } else if (p < n && (t[p] == '+' || t[p] == '-')) {
    int sign = t[p] == '-' ? -1 : 1;
    ++p;
    if (!digits_at(t, p, 2)) return std::nullopt;
    int oh = number_at(t, p, 2);
    int om = 0;
    p += 2;
    // The colon and the minutes of an offset are optional: "+02", "+0200" and "+02:00" all give
    // 7200 seconds.
    if (p < n && t[p] == ':') ++p;
    if (p < n) {
      if (!digits_at(t, p, 2)) return std::nullopt;
      om = number_at(t, p, 2);
      p += 2;
    }
    if (oh > 23 || om > 59) return std::nullopt;
    // "-05:30" gives -19800; make_time subtracts it, which moves the time five and a half hours
    // later.
    offset = sign * (oh * 3600LL + om * 60LL);
  }
  // The whole text must have been used up. A trailing word such as "UTC" fails here, which is why
  // _parse_submission_datetime cuts it off and asks again.
  if (p != n) return std::nullopt;
  return make_time(y, mo, d, h, mi, s, micros, offset);
}

// Calls visit(group) for each "(...)" without line break, left to right,
// until it returns true.
template <typename Visit>
bool for_each_group(string_view text, Visit visit) {
  std::size_t i = 0;
  std::size_t n = text.size();
  while (i < n) {
    std::size_t open = text.find('(', i);
    if (open == string_view::npos) return false;
    // The group ends at the first ")", without regard to nesting: for "((ab1)" the visitor gets
    // "(ab1", and normalizing takes the extra parenthesis off.
    std::size_t j = open + 1;
    while (j < n && text[j] != ')' && text[j] != '\n' && text[j] != '\r') ++j;
    // With neither ")" nor a line break up to the end, a later "(" would run to the end as well,
    // so the search can stop. This keeps it linear.
    if (j >= n) return false;
    if (text[j] != ')') {
      // Every "(" before this line break fails the same way.
      i = j + 1;
      continue;
    }
    if (visit(text.substr(open + 1, j - open - 1))) return true;
    i = j + 1;
  }
  return false;
}

// Runs of code characters, cut into pieces of at most 40, of at least
// min_length characters each.
template <typename Visit>
bool for_each_code_piece(string_view text, std::size_t min_length, Visit visit) {
  std::size_t i = 0;
  std::size_t n = text.size();
  while (i < n) {
    if (!is_code_char(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < n && is_code_char(text[end])) ++end;
    // A run of 90 characters gives pieces of 40, 40 and 10. Each piece is measured against
    // min_length by itself, so the last one may be dropped although its run was long.
    for (std::size_t start = i; start < end; start += 40) {
      std::size_t len = std::min<std::size_t>(40, end - start);
      if (len >= min_length && visit(text.substr(start, len))) return true;
    }
    i = end;
  }
  return false;
}

// A stamp YYYY-MM-DDTHH:MM:SS, optional fraction, optional "_" and suffix,
// that fills the whole token; or a token starting with 14 digits.
bool prefix_token_shape(string_view token) {
  // Whatever follows the fourteen digits is accepted here; whether they make a time is for
  // _looks_like_timetag_token to say.
  if (digits_at(token, 0, 14)) return true;
  if (token.size() < 19) return false;
  if (!(digits_at(token, 0, 4) && token[4] == '-' && digits_at(token, 5, 2) && token[7] == '-' &&
        digits_at(token, 8, 2) && token[10] == 'T' && digits_at(token, 11, 2) && token[13] == ':' &&
        digits_at(token, 14, 2) && token[16] == ':' && digits_at(token, 17, 2))) {
    return false;
  }
  std::size_t p = 19;
  // The point is consumed only with a digit behind it. Otherwise p stays on the point and the last
  // test refuses the token.
  if (p < token.size() && token[p] == '.' && p + 1 < token.size() && is_digit(token[p + 1])) {
    ++p;
    while (p < token.size() && is_digit(token[p])) ++p;
  }
  if (p == token.size()) return true;
  // The underscore needs at least one character after it.
  return token[p] == '_' && p + 1 < token.size();
}

// Tried in this order, not by their place in the text. The last one has no closing blank because a
// value cut off right after "from" has lost its trailing blank to trimming, so " from " cannot
// match it.
constexpr std::array<string_view, 6> IDENTIFIED_MARKERS = {" by ",   " via ",  " from ",
                                                           " at ",   " with ", " from"};

}  // namespace

// Removes an input line repeated at the start of an answer text, then one "|" that separated it
// from the rest.
std::string _strip_input_prefix(std::string_view text, std::string_view obs80_line) {
  string_view t = trim_space(text);
  string_view line = trim_space(obs80_line);
  // Both sides are trimmed, so blanks around the line do not prevent the match. substr stops at
  // the end of t, so a text shorter than the line just compares unequal.
  if (!t.empty() && !line.empty() && t.substr(0, line.size()) == line) {
    t = trim_space(t.substr(line.size()));
  }
  // Runs whether or not the line was found, and takes one bar only.
  if (!t.empty() && t.front() == '|') t = trim_space(t.substr(1));
  return std::string(t);
}

// Blanks and sentence punctuation are taken off both ends but left alone inside: "(ab 12)."
// becomes "ab 12". A value made only of such characters becomes empty.
std::string _normalize_token_value(std::string_view value) {
  auto strip_char = [](char c) {
    return c == '(' || c == ')' || c == ' ' || c == ',' || c == '.' || c == ';' || c == ':';
  };
  string_view t = trim_space(value);
  while (!t.empty() && strip_char(t.front())) t.remove_prefix(1);
  while (!t.empty() && strip_char(t.back())) t.remove_suffix(1);
  return std::string(t);
}

std::string _normalize_identified_value(std::string_view value) {
  std::string v = _normalize_token_value(value);
  // The lowered copy serves the search only. Its positions are used to cut v, so lowering must
  // keep the length.
  std::string low = ascii::lower(v);
  for (string_view marker : IDENTIFIED_MARKERS) {
    std::size_t at = low.find(marker);
    if (at != std::string::npos && at >= 1) {
      // Cuts at the first place of the marker: "2024 AB1 from X" gives "2024 AB1".
      return std::string(trim_space(string_view(v).substr(0, at)));
    }
  }
  return v;
}

bool _looks_like_timetag(std::string_view text) {
  std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    if (!is_word(text[i])) {
      ++i;
      continue;
    }
    // A maximal word run starts at i: either it is exactly 14 digits, or a
    // stamp may start here.
    std::size_t end = i;
    while (end < n && is_word(text[end])) ++end;
    // The run must be exactly fourteen digits. Letters, underscores and bytes of multi-byte
    // characters belong to a run, so digits joined to them do not count.
    if (end - i == 14 && digits_at(text, i, 14)) return true;
    if (stamp_at(text, i, 'T', 'T')) {
      std::size_t j = i + 19;
      // A letter or digit directly after the seconds spoils the match; an underscore gets its own
      // test below.
      if (j == n || !is_word(text[j])) return true;
      if (text[j] == '_') {
        std::size_t k = j + 1;
        std::size_t e = k;
        while (e < n && !is_space(text[e])) ++e;
        // The suffix needs at least one character and a word boundary after it: "_ab" has one at
        // its end, "_--" has none.
        for (std::size_t p = k + 1; p <= e; ++p) {
          if (boundary_at(text, p)) return true;
        }
      }
    }
    i = end;
  }
  string_view t = trim_space(text);
  // Catches digit strings longer than fourteen, which the run test above passes over, but only
  // when they are the whole text.
  if (t.size() >= 14) {
    bool all_digits = true;
    for (char c : t) all_digits = all_digits && is_digit(c);
    if (all_digits) return true;
  }
  return false;
}

bool _is_wamo_code(std::string_view value) {
  std::string v = _normalize_token_value(value);
  // Measured after normalizing, so enclosing parentheses and a final full stop do not count
  // towards the 6 to 40 characters.
  if (v.size() < 6 || v.size() > 40) return false;
  bool all_digits = true;
  bool all_letters = true;
  for (char c : v) {
    if (!is_code_char(c)) return false;
    all_digits = all_digits && is_digit(c);
    all_letters = all_letters && is_alpha(c);
  }
  // Plain numbers and plain words are ruled out, since sentences are full of them: "identified"
  // fails, "K19ab2C" passes.
  return !all_digits && !all_letters && !_looks_like_timetag(v);
}

// The looser counterpart of _is_wamo_code: one letter and one digit are enough, at any length and
// with any other characters between them, so "a1" passes.
bool _is_code_like_token(std::string_view value) {
  std::string v = _normalize_token_value(value);
  if (v.empty()) return false;
  bool letter = false;
  bool digit = false;
  for (char c : v) {
    letter = letter || is_alpha(c);
    digit = digit || is_digit(c);
  }
  return letter && digit && !_looks_like_timetag(v);
}

std::string _extract_wamo_code_from_text(std::string_view text) {
  std::string found;
  auto take = [&](string_view candidate) {
    if (!_is_wamo_code(candidate)) return false;
    found = _normalize_token_value(candidate);
    return true;
  };
  // Groups come first, so a code in parentheses wins over a bare one that stands earlier in the
  // text. take returns true to end the search with its value in found.
  if (for_each_group(text, take)) return found;
  // Six is the shortest length _is_wamo_code accepts, so shorter pieces need not be tried.
  if (for_each_code_piece(text, 6, take)) return found;
  return {};
}

std::string _extract_raw_wamo_code_from_text(std::string_view text) {
  std::string found;
  auto take = [&](string_view candidate) {
    if (!_is_code_like_token(candidate)) return false;
    found = _normalize_token_value(candidate);
    return true;
  };
  if (for_each_group(text, take)) return found;
  // Pieces of a single length are tried too, because _is_code_like_token sets no minimum.
  if (for_each_code_piece(text, 1, take)) return found;
  return {};
}

std::string _extract_identified_as_from_text(std::string_view text) {
  static constexpr string_view PHRASE = "identified as";
  // Found in the lowered copy but cut from text by the same positions, so the value keeps its
  // capitals.
  std::string low = ascii::lower(text);
  string_view l(low);
  auto is_stop = [](char c) { return c == ')' || c == ';' || c == ',' || c == '\n'; };
  // The first pass wants a value that is not empty before the next stop character: "identified as
  // (2024 AB1)" gives "2024 AB1". An occurrence without one is passed over for the next.
  for (std::size_t at = l.find(PHRASE); at != string_view::npos; at = l.find(PHRASE, at + 1)) {
    if (!boundary_at(text, at)) continue;
    std::size_t p = at + PHRASE.size();
    while (p < text.size() && is_space(text[p])) ++p;
    if (p < text.size() && text[p] == '(') ++p;
    while (p < text.size() && is_space(text[p])) ++p;
    std::size_t end = p;
    while (end < text.size() && !is_stop(text[end])) ++end;
    if (end > p) return _normalize_identified_value(text.substr(p, end - p));
  }
  // The second pass runs when no occurrence had such a value. It lets ")" stand in the value and
  // leaves it to the normalizing: "identified as ) 2024 AB" gives "2024 AB". It settles on the
  // first whole phrase, even if the result is empty.
  for (std::size_t at = l.find(PHRASE); at != string_view::npos; at = l.find(PHRASE, at + 1)) {
    std::size_t p = at + PHRASE.size();
    if (!boundary_at(text, at) || !boundary_at(text, p)) continue;
    while (p < text.size() && is_space(text[p])) ++p;
    if (p < text.size() && text[p] == '(') ++p;
    std::size_t end = p;
    while (end < text.size() && text[end] != ';' && text[end] != ',' && text[end] != '\n') ++end;
    return _normalize_identified_value(text.substr(p, end - p));
  }
  return {};
}

std::string _extract_mps_reference_from_text(std::string_view text) {
  auto is_ref_char = [](char c) { return is_alpha(c) || is_digit(c) || c == '-'; };
  std::string low = ascii::lower(text);
  string_view l(low);
  for (std::size_t at = l.find("mps"); at != string_view::npos; at = l.find("mps", at + 1)) {
    if (!boundary_at(text, at)) continue;
    std::size_t p = at + 3;
    while (p < text.size() && is_space(text[p])) ++p;
    std::size_t end = p;
    while (end < text.size() && is_ref_char(text[end])) ++end;
    // Steps back from the end of the run to the last word boundary: in "(MPS 123456-)" the hyphen
    // is left off and "MPS 123456" returned. As e stays above p, "MPS" without a reference gives
    // nothing.
    for (std::size_t e = end; e > p; --e) {
      if (boundary_at(text, e)) return std::string(trim_space(text.substr(at, e - at)));
    }
  }
  return {};
}

std::optional<UtcTime> _parse_submission_datetime(std::string_view value) {
  string_view t = trim_space(value);
  if (t.empty()) return std::nullopt;
  // The stamp may stand anywhere in the value, so a submission id with text around its time can be
  // read.
  for (std::size_t i = 0; i + 19 <= t.size(); ++i) {
    if (stamp_at(t, i, 'T', ' ')) {
      if (auto time = stamp_time(t, i)) return time;
      // Only the first stamp counts. If its fields name no real time, the readings below still get
      // their turn.
      break;
    }
  }
  if (auto time = parse_iso(t)) return time;
  // Parenthesized layers are peeled one after the other rather than by
  // recursion, so that deep nesting costs no stack.
  while (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    // t stays peeled, so the two readings after this loop also see the text without its outer
    // parentheses.
    t = trim_space(t.substr(1, t.size() - 2));
    if (auto time = parse_iso(t)) return time;
  }
  if (t.size() >= 3 && ascii::starts_with_ignoring_case(t.substr(t.size() - 3), "utc")) {
    if (auto time = parse_iso(trim_space(t.substr(0, t.size() - 3)))) return time;
  }
  std::size_t run = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    run = is_digit(t[i]) ? run + 1 : 0;
    // Takes the first fourteen digits of the first run that long, even when the run goes on or has
    // letters before it. If they are no real time the answer is none; later runs are not tried.
    if (run == 14) return fourteen_digit_time(t, i - 13);
  }
  return std::nullopt;
}

bool _looks_like_timetag_token(std::string_view text) {
  string_view t = trim_space(text);
  if (t.empty()) return false;
  if (_parse_submission_datetime(t)) return true;
  if (digits_at(t, 0, 14) && fourteen_digit_time(t, 0)) return true;
  // Accepts the mere shape as well: fourteen digits that name no real time still count as a time
  // tag.
  return _looks_like_timetag(t);
}

std::string _strip_timetag_prefix(std::string_view value) {
  string_view t = trim_space(value);
  auto drop_bar = [&]() {
    t = ascii::trim_space_left(t);
    if (!t.empty() && t.front() == '|') t.remove_prefix(1);
    t = trim_space(t);
  };
  // Takes off time tags as long as the text starts with one, each with a bar after it:
  // "(2024-01-31T12:30:00) | K19ab2C" leaves "K19ab2C". Each round removes at least one character,
  // so the loop ends.
  while (!t.empty()) {
    if (t.front() == '(') {
      // Both parentheses must lie within the first 162 characters, which allows 160 between them.
      std::size_t limit = std::min<std::size_t>(t.size(), 162);
      std::size_t close = t.substr(0, limit).find(')');
      if (close != string_view::npos && close >= 2) {
        if (!_looks_like_timetag_token(t.substr(1, close - 1))) break;
        t.remove_prefix(close + 1);
        drop_bar();
        continue;
      }
      break;
    }
    std::size_t end = 0;
    while (end < t.size() && !is_space(t[end])) ++end;
    string_view token = t.substr(0, end);
    // The shape test is needed because _looks_like_timetag_token is content with a time anywhere
    // in the token; a code that merely contains one must stay.
    if (!prefix_token_shape(token) || !_looks_like_timetag_token(token)) break;
    t.remove_prefix(end);
    drop_bar();
  }
  return std::string(t);
}

// Goes backwards through the tab-separated fields and returns the last that is not blank: the
// fields "a", "b" and a blank one give "b".
std::string _status_decoded_last_tab(std::string_view value) {
  std::size_t end = value.size();
  while (true) {
    // With end at 0, end - 1 would wrap around and search the whole value again.
    std::size_t tab = end == 0 ? string_view::npos : value.rfind('\t', end - 1);
    std::size_t start = tab == string_view::npos ? 0 : tab + 1;
    string_view part = trim_space(value.substr(start, end - start));
    if (!part.empty()) return std::string(part);
    if (tab == string_view::npos) break;
    end = tab;
  }
  return std::string(trim_space(value));
}

std::string _extract_station_from_submission_id(std::string_view submission_id) {
  if (submission_id.find('_') == string_view::npos) return {};
  std::vector<string_view> pieces;
  std::size_t start = 0;
  while (start <= submission_id.size()) {
    std::size_t cut = submission_id.find('_', start);
    if (cut == string_view::npos) cut = submission_id.size();
    // Empty pieces from doubled, leading or trailing underscores are left out, so they do not
    // shift the count below.
    if (cut > start) pieces.push_back(submission_id.substr(start, cut - start));
    start = cut + 1;
  }
  if (pieces.empty()) return {};
  // The last but one of three or more pieces, else the last: "a_b_W84_x" and "a_W84" both pick
  // "W84".
  string_view piece = pieces.size() >= 3 ? pieces[pieces.size() - 2] : pieces.back();
  return _normalize_station_code(piece);
}

}  // namespace vemora
