// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Column and token scanners behind the obs80 functions. They are written once
// over a character type: pure-ASCII lines (nearly all of them) are scanned as
// bytes, any other line is decoded to code points first, so columns and
// lengths always count characters and both paths give the same answers.

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/time.h"
#include "base/utf8.h"

namespace vemora::obs80_detail {

// A view owns nothing: tokens and columns point into the scanned line, which has to outlive them.
template <class C>
using View = std::basic_string_view<C>;
template <class C>
using Text = std::basic_string<C>;

// The step through the unsigned type matters where char is signed: byte 0xE9 becomes 233, while a
// direct cast would sign-extend it to a huge code.
template <class C>
constexpr char32_t code_of(C c) {
  return static_cast<char32_t>(static_cast<std::make_unsigned_t<C>>(c));
}
template <class C>
constexpr bool is_space(C c) {
  return is_unicode_space(code_of(c));
}
// Filled at compile time from is_unicode_space, so the byte path and the code point path agree on
// what a blank is. Entries from 0x80 up stay false, as such a byte is no character by itself.
inline constexpr std::array<bool, 256> ASCII_SPACE = [] {
  std::array<bool, 256> table{};
  for (unsigned c = 0; c < 0x80; ++c) table[c] = is_unicode_space(c);
  return table;
}();
template <>
constexpr bool is_space<char>(char c) {
  // Only ASCII lines are scanned as bytes.
  return ASCII_SPACE[static_cast<unsigned char>(c)];
}
// Accepts ASCII digits only, even in decoded lines, so the many c - '0' computations below always
// yield 0 to 9.
template <class C>
constexpr bool is_digit(C c) {
  return c >= C('0') && c <= C('9');
}
template <class C>
constexpr bool is_alpha(C c) {
  return (c >= C('a') && c <= C('z')) || (c >= C('A') && c <= C('Z'));
}
template <class C>
constexpr C to_upper(C c) {
  return (c >= C('a') && c <= C('z')) ? C(c - C('a') + C('A')) : c;
}

template <class C>
View<C> strip_crlf(View<C> s) {
  while (!s.empty() && (s.back() == C('\r') || s.back() == C('\n'))) s.remove_suffix(1);
  return s;
}

template <class C>
View<C> trim(View<C> s) {
  std::size_t b = 0;
  while (b < s.size() && is_space(s[b])) ++b;
  std::size_t e = s.size();
  while (e > b && is_space(s[e - 1])) --e;
  return s.substr(b, e - b);
}

template <class C>
bool all_space(View<C> s) {
  for (C c : s) {
    if (!is_space(c)) return false;
  }
  return true;
}

// Both length bounds are inclusive, and with a min_len of 1 empty text is refused.
template <class C>
bool all_digits(View<C> s, std::size_t min_len, std::size_t max_len) {
  if (s.size() < min_len || s.size() > max_len) return false;
  for (C c : s) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// 1-based inclusive columns; clipped to the line.
template <class C>
View<C> columns(View<C> s, std::size_t first, std::size_t last) {
  // first must be at least 1, or first - 1 would wrap. Columns 24 to 32, for example, are nine
  // characters from offset 23; a line of 20 characters gives an empty view.
  if (first > s.size()) return {};
  const std::size_t end = last < s.size() ? last : s.size();
  return s.substr(first - 1, end - (first - 1));
}

// The tokens are views into s, not copies. canonical_query and is_rover subtract line.data() from
// a token's data(), so they need tokens cut from the very line they are given.
template <class C>
void tokenize(View<C> s, std::vector<View<C>>& out) {
  out.clear();
  const C* p = s.data();
  const C* const end = p + s.size();
  while (p != end) {
    if (is_space(*p)) {
      ++p;
      continue;
    }
    const C* const b = p;
    do {
      ++p;
    } while (p != end && !is_space(*p));
    out.emplace_back(b, static_cast<std::size_t>(p - b));
  }
}

template <class C>
View<C> first_token(View<C> s) {
  std::size_t i = 0;
  while (i < s.size() && is_space(s[i])) ++i;
  std::size_t e = i;
  while (e < s.size() && !is_space(s[e])) ++e;
  return s.substr(i, e - i);
}

// A plain decimal number: optional sign, digits with an optional point and
// decimals (either side may be empty, not both); commas count as points.
template <class C>
std::optional<double> read_number(View<C> s) {
  // Surrounding blanks are allowed, inner ones are not: they fall into the refusing branch of the
  // loop, as does a second point ("1.2.3") or an exponent.
  s = trim(s);
  if (s.empty()) return std::nullopt;
  std::size_t i = 0;
  bool negative = false;
  if (s[0] == C('+') || s[0] == C('-')) {
    negative = s[0] == C('-');
    ++i;
  }
  std::size_t int_digits = 0;
  std::size_t frac_digits = 0;
  bool point = false;
  std::uint64_t mantissa = 0;
  for (std::size_t k = i; k < s.size(); ++k) {
    const C c = s[k];
    if (is_digit(c)) {
      (point ? frac_digits : int_digits)++;
      mantissa = mantissa * 10 + std::uint64_t(c - C('0'));  // only used while short enough not to wrap
    } else if ((c == C('.') || c == C(',')) && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // Refuses a lone sign or point, such as "+" or "-.".
  if (int_digits + frac_digits == 0) return std::nullopt;
  // Up to 15 digits the mantissa and the power of ten are exact doubles, so
  // one division rounds correctly (the classic fast path); longer numbers go
  // through the full conversion.
  if (int_digits + frac_digits <= 15) {
    static constexpr double POW10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // For "-12,5" the mantissa is 125 with one decimal, so 125 / 10 gives 12.5 and the sign is put
    // back last.
    const double value = static_cast<double>(mantissa) / POW10[frac_digits];
    return negative ? -value : value;
  }
  // The sign is left out of the copy because from_chars does not accept a leading plus, and commas
  // become points because it knows no other separator. Text over 64 characters moves to the heap
  // buffer.
  std::array<char, 64> small{};
  std::string large;
  char* buf = small.data();
  const std::size_t len = s.size() - i;
  if (len > small.size()) {
    large.resize(len);
    buf = large.data();
  }
  for (std::size_t k = 0; k < len; ++k) {
    const C c = s[i + k];
    buf[k] = c == C(',') ? '.' : static_cast<char>(c);
  }
  double value = 0.0;
  const auto res = std::from_chars(buf, buf + len, value, std::chars_format::fixed);
  // A value outside the range of double is refused here, not turned into infinity.
  if (res.ec != std::errc() || res.ptr != buf + len) return std::nullopt;
  return negative ? -value : value;
}

// A year 18xx-20xx not glued to a digit or a point before it, nor to a digit
// after it.
template <class C>
std::optional<int> find_year(View<C> s) {
  if (s.size() < 4) return std::nullopt;
  for (std::size_t i = 0; i + 4 <= s.size(); ++i) {
    const C a = s[i];
    const C b = s[i + 1];
    const bool century = (a == C('1') && (b == C('8') || b == C('9'))) || (a == C('2') && b == C('0'));
    if (!century || !is_digit(s[i + 2]) || !is_digit(s[i + 3])) continue;
    // A letter in front is fine, so "C2019" gives 2019, while "12019" and ".2019" give nothing. A
    // point after the year does no harm: "2019.5" gives 2019.
    if (i > 0 && (is_digit(s[i - 1]) || s[i - 1] == C('.'))) continue;
    if (i + 4 < s.size() && is_digit(s[i + 4])) continue;
    return (a - C('0')) * 1000 + (b - C('0')) * 100 + (s[i + 2] - C('0')) * 10 + (s[i + 3] - C('0'));
  }
  return std::nullopt;
}

// The first "dddd<blanks>m[m]<blank>" of the line (an optional letter before
// the year changes nothing about where that is found).
template <class C>
std::optional<int> find_month_after_year(View<C> s) {
  const std::size_t n = s.size();
  std::size_t run = 0;  // digits ending at i-1
  for (std::size_t i = 0; i < n; ++i) {
    if (is_digit(s[i])) {
      ++run;
      continue;
    }
    // "2019 07 25" gives 7. Up to three digits are read after the blanks so that a longer number
    // shows itself: in "2019 123 " the count is 3 and the search goes on. The month needs a blank
    // behind it and is not range-checked here; parse_datetime does that.
    if (run >= 4 && is_space(s[i])) {
      std::size_t j = i;
      while (j < n && is_space(s[j])) ++j;
      std::size_t k = j;
      while (k < n && k - j < 3 && is_digit(s[k])) ++k;
      const std::size_t digits = k - j;
      if ((digits == 1 || digits == 2) && k < n && is_space(s[k])) {
        return digits == 1 ? int(s[j] - C('0')) : int(s[j] - C('0')) * 10 + int(s[j + 1] - C('0'));
      }
      i = j - 1;  // the blanks are spent; the next year must start after them
    }
    run = 0;
  }
  return std::nullopt;
}

struct DayValue {
  int day = 0;
  std::int64_t fraction_us = 0;  // rounded to the nearest microsecond, may be a whole day
};

// Exact decimal digits of a fraction of a day to microseconds, halves to even.
template <class C>
std::int64_t fraction_digits_to_us(View<C> digits) {
  // Eighteen digits keep the numerator below 10^18, which fits 64 bits, and its product with the
  // 86400000000 microseconds of a day fits 128 bits. Dropped digits only leave a trace in sticky,
  // which turns an apparent tie into rounding up.
  constexpr std::size_t MAX_DIGITS = 18;
  std::uint64_t numerator = 0;
  std::size_t used = 0;
  bool sticky = false;
  for (C c : digits) {
    if (used < MAX_DIGITS) {
      numerator = numerator * 10 + std::uint64_t(c - C('0'));
      ++used;
    } else if (c != C('0')) {
      sticky = true;
    }
  }
  unsigned __int128 denominator = 1;
  for (std::size_t k = 0; k < used; ++k) denominator *= 10;
  const unsigned __int128 scaled = static_cast<unsigned __int128>(numerator) * 86400000000ULL;
  // Digits "12345" give 12345 * 86400000000 / 100000 = 10666080000 microseconds, or 02:57:46.08.
  // Twelve nines fall 0.0864 microseconds short of a full day and round up to exactly 86400000000.
  auto quotient = static_cast<std::uint64_t>(scaled / denominator);
  const unsigned __int128 twice_rest = (scaled % denominator) * 2;
  if (twice_rest > denominator || (twice_rest == denominator && (sticky || (quotient & 1U)))) ++quotient;
  return static_cast<std::int64_t>(quotient);
}

// "25.12345", "7", or the day and its fraction split by blanks ("25 12345").
template <class C>
std::optional<DayValue> read_day(View<C> s, std::string* dotted = nullptr) {
  s = trim(s);
  if (s.empty()) return std::nullopt;
  // Looking at up to three digits exposes a day that is too long: "125" stops at i = 3 and is
  // refused. The value itself is not checked, so 0 and 99 pass and the caller must judge them.
  std::size_t i = 0;
  while (i < s.size() && i < 3 && is_digit(s[i])) ++i;
  if (i == 0 || i > 2) return std::nullopt;
  const View<C> whole = s.substr(0, i);
  View<C> fraction;
  if (i < s.size()) {
    std::size_t j = i;
    if (s[i] == C('.')) {
      ++j;
    } else if (is_space(s[i])) {
      while (j < s.size() && is_space(s[j])) ++j;
    } else {
      return std::nullopt;
    }
    fraction = s.substr(j);
    // A point needs digits after it, so "25." is refused, and so is anything but digits in the
    // fraction.
    if (fraction.empty() || !all_digits(fraction, 1, fraction.size())) return std::nullopt;
  }
  DayValue v;
  v.day = whole.size() == 1 ? int(whole[0] - C('0')) : int(whole[0] - C('0')) * 10 + int(whole[1] - C('0'));
  v.fraction_us = fraction.empty() ? 0 : fraction_digits_to_us(fraction);
  // The normalized text is written only on success: "25 12345" becomes "25.12345" and "7" becomes
  // "7.0". On failure the caller's string keeps its old content.
  if (dotted) {
    dotted->clear();
    for (C c : whole) dotted->push_back(static_cast<char>(c));
    dotted->push_back('.');
    for (C c : fraction) dotted->push_back(static_cast<char>(c));
    if (fraction.empty()) dotted->push_back('0');
  }
  return v;
}

// Finds the year first, because its token anchors the month (next token) and the day (the one
// after). Any part that cannot be found or is out of range makes the whole result empty; no
// partial date is returned.
template <class C>
std::optional<UtcTime> parse_datetime(const std::vector<View<C>>& tokens, View<C> line) {
  if (line.empty()) return std::nullopt;
  std::optional<int> year;
  std::optional<std::size_t> year_index;
  for (std::size_t k = 1; k <= tokens.size() && !year; ++k) {
    // Tokens are tried from the second to the last and the first one at the very end, so year-like
    // digits in the first token count only when no later token holds a year.
    const std::size_t idx = k == tokens.size() ? 0 : k;
    if (idx >= tokens.size()) break;
    if (auto y = find_year(tokens[idx])) {
      year = y;
      year_index = idx;
    }
  }
  if (!year) year = find_year(line);
  if (!year) return std::nullopt;

  const std::size_t month_index = year_index ? *year_index + 1 : 2;
  std::optional<int> month;
  if (month_index < tokens.size()) {
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined. Values that truncate to 0 still pass here and go to the search through the line
    // below.
    if (auto m = read_number(tokens[month_index]); m && *m > -1.0 && *m < 13.0) month = static_cast<int>(*m);
  }
  if (!month || *month < 1 || *month > 12) month = find_month_after_year(line);
  if (!month || *month < 1 || *month > 12) return std::nullopt;

  std::optional<DayValue> day;
  // The fixed day columns win over the tokens; a line under 32 characters, or one whose columns do
  // not read as a day, falls back to them.
  if (line.size() >= 32) day = read_day(columns(line, 24, 32));
  if (!day) {
    const std::size_t day_index = year_index ? *year_index + 2 : 3;
    if (day_index < tokens.size()) {
      const View<C> tok = tokens[day_index];
      // Handles a day and fraction split into two tokens: "25" and "12345" are joined to "25
      // 12345", which read_day takes as 25.12345.
      if (all_digits(tok, 1, 2) && day_index + 1 < tokens.size() && all_digits(tokens[day_index + 1], 1, 6)) {
        Text<C> joined(tok);
        joined.push_back(C(' '));
        joined.append(tokens[day_index + 1]);
        day = read_day(View<C>(joined));
      } else {
        day = read_day(tok);
      }
    }
  }
  if (!day || day->day < 1) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(unsigned(*month)),
                                         std::chrono::day(unsigned(day->day))};
  // Catches days that the month lacks, such as 30 February, or 29 February in 2023.
  if (!date.ok()) return std::nullopt;
  // The fraction is added as a duration, so one that rounded to a whole day rolls over correctly,
  // even from 31 December to 1 January.
  return UtcTime(std::chrono::sys_days(date)) + std::chrono::microseconds(day->fraction_us);
}

// Cuts at the first semicolon, then to three characters, so " g96;x" gives "G96". The result can
// be shorter than three or empty; callers that need a full code check its length.
template <class C>
Text<C> normalize_station(View<C> code) {
  code = trim(code);
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (code[i] == C(';')) {
      code = trim(code.substr(0, i));
      break;
    }
  }
  Text<C> out(code.substr(0, 3));
  for (C& c : out) c = to_upper(c);
  return out;
}

template <class C>
Text<C> station(View<C> line, const std::vector<View<C>>& tokens) {
  // Columns 78 to 80 decide when they hold a code; a shorter line, or one blank there, uses its
  // last token.
  if (line.size() >= 80) {
    Text<C> s = normalize_station(columns(line, 78, 80));
    if (!s.empty()) return s;
  }
  if (tokens.empty()) return {};
  return normalize_station(tokens.back());
}

// A line whose coordinate columns both hold something is taken as written.
template <class C>
bool in_fixed_columns(View<C> line) {
  return line.size() >= 56 && !all_space(columns(line, 33, 44)) && !all_space(columns(line, 45, 56));
}

// Changes only lines without fixed coordinates whose day and fraction are separate tokens. The
// blanks between tokens 3 and 4 become one point, so "15 51234" turns into "15.51234"; a wider gap
// shortens the line. All other text is kept as it is.
template <class C>
Text<C> canonical_query(View<C> line, const std::vector<View<C>>& tokens) {
  if (line.empty() || in_fixed_columns(line)) return Text<C>(line);
  if (tokens.size() >= 5 && all_digits(tokens[3], 1, 2) && all_digits(tokens[4], 1, 6)) {
    const std::size_t gap_begin = static_cast<std::size_t>(tokens[3].data() + tokens[3].size() - line.data());
    const std::size_t gap_end = static_cast<std::size_t>(tokens[4].data() - line.data());
    Text<C> out(line.substr(0, gap_begin));
    out.push_back(C('.'));
    out.append(line.substr(gap_end));
    return out;
  }
  return Text<C>(line);
}

template <class C>
void strip_internal_designation(Text<C>& line) {
  // Works on columns 57 to 63, offsets 56 to 62. They are overwritten with blanks, not erased, so
  // that later columns, the station among them, stay where they are.
  if (line.size() <= 56) return;
  const std::size_t end = line.size() < 63 ? line.size() : 63;
  bool blank = true;
  for (std::size_t i = 56; i < end; ++i) blank = blank && is_space(line[i]);
  if (blank) return;
  for (std::size_t i = 56; i < end; ++i) line[i] = C(' ');
}

using DegreePair = std::pair<double, double>;

// Only the leading declination value may be negative; minutes and seconds have to lie in 0 to
// below 60. Hours stop below 24, while 90 degrees is included.
inline bool in_ranges(double h_or_d, double m, double s, bool is_dec) {
  const bool first_ok = is_dec ? (std::abs(h_or_d) <= 90.0) : (h_or_d >= 0.0 && h_or_d < 24.0);
  return first_ok && m >= 0.0 && m < 60.0 && s >= 0.0 && s < 60.0;
}

// Exactly three whitespace-separated parts, without allocating.
template <class C>
bool split_three(View<C> s, std::array<View<C>, 3>& parts) {
  std::size_t count = 0;
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    while (i < n && is_space(s[i])) ++i;
    if (i == n) break;
    const std::size_t b = i;
    while (i < n && !is_space(s[i])) ++i;
    // A fourth part is refused before it could be stored past the end of the array.
    if (count == 3) return false;
    parts[count++] = s.substr(b, i - b);
  }
  return count == 3;
}

template <class C>
std::optional<DegreePair> convert_ra_dec(View<C> ra_text, View<C> dec_text) {
  std::array<View<C>, 3> ra_parts;
  std::array<View<C>, 3> dec_parts;
  if (!split_three(ra_text, ra_parts) || !split_three(dec_text, dec_parts)) return std::nullopt;
  std::array<double, 6> v{};
  for (std::size_t i = 0; i < 6; ++i) {
    auto x = read_number(i < 3 ? ra_parts[i] : dec_parts[i - 3]);
    if (!x) return std::nullopt;
    v[i] = *x;
  }
  if (!in_ranges(v[0], v[1], v[2], false) || !in_ranges(v[3], v[4], v[5], true)) return std::nullopt;
  // Hours become degrees at 15 per hour: "12 30 00" is 12.5 hours and gives 187.5.
  double ra = std::fmod((v[0] + v[1] / 60.0 + v[2] / 3600.0) * 15.0, 360.0);
  if (ra < 0.0) ra += 360.0;
  if (ra >= 360.0) ra = 0.0;
  ra += 0.0;  // no negative zero
  // The sign is read from the text because the number cannot carry it reliably: "-00" compares
  // equal to zero. Thus "-00 30 00" gives -0.5 degrees; a test for v[3] below zero would give
  // +0.5.
  const double sign = dec_parts[0].front() == C('-') ? -1.0 : 1.0;
  const double dec = sign * (std::abs(v[3]) + v[4] / 60.0 + v[5] / 3600.0);
  return DegreePair{ra, dec};
}

template <class C>
using TextPair = std::pair<Text<C>, Text<C>>;

// Expects two groups of one or two digits, each followed by exactly one plain blank, then seconds
// with optional decimals. Doubled blanks fail, so fixed_ra_dec runs collapse_blanks first. "12 34
// 56." is refused, as is a decimal comma, although read_number would take one.
template <class C>
bool sexagesimal_shape(View<C> s, bool allow_sign) {
  std::size_t i = 0;
  if (allow_sign && i < s.size() && (s[i] == C('+') || s[i] == C('-'))) ++i;
  for (int part = 0; part < 2; ++part) {
    std::size_t d = 0;
    while (i < s.size() && is_digit(s[i]) && d < 3) ++i, ++d;
    if (d == 0 || d > 2 || i >= s.size() || s[i] != C(' ')) return false;
    ++i;
  }
  std::size_t d = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++d;
  if (d == 0) return false;
  if (i == s.size()) return true;
  if (s[i] != C('.')) return false;
  ++i;
  if (i == s.size()) return false;
  while (i < s.size() && is_digit(s[i])) ++i;
  return i == s.size();
}

template <class C>
Text<C> collapse_blanks(View<C> s) {
  // Text is plain when each blank is an ordinary space with a non-blank after it, and is then
  // copied unchanged. Otherwise runs are squeezed, so "12  34\t56" becomes "12 34 56". The input
  // is expected to be trimmed already.
  bool plain = true;
  for (std::size_t i = 0; i < s.size() && plain; ++i) {
    if (is_space(s[i])) plain = s[i] == C(' ') && i + 1 < s.size() && !is_space(s[i + 1]);
  }
  if (plain) return Text<C>(s);
  Text<C> out;
  out.reserve(s.size());
  bool in_space = false;
  for (C c : s) {
    if (is_space(c)) {
      in_space = true;
      continue;
    }
    if (in_space && !out.empty()) out.push_back(C(' '));
    in_space = false;
    out.push_back(c);
  }
  return out;
}

template <class C>
std::optional<TextPair<C>> fixed_ra_dec(View<C> line) {
  if (line.size() < 56) return std::nullopt;
  const View<C> ra = trim(columns(line, 33, 44));
  const View<C> dec = trim(columns(line, 45, 56));
  if (ra.empty() || dec.empty()) return std::nullopt;
  TextPair<C> out{collapse_blanks(ra), collapse_blanks(dec)};
  if (!sexagesimal_shape(View<C>(out.first), false) || !sexagesimal_shape(View<C>(out.second), true)) {
    return std::nullopt;
  }
  return out;
}

template <class C>
std::optional<TextPair<C>> token_ra_dec(const std::vector<View<C>>& tokens) {
  if (tokens.size() < 10) return std::nullopt;
  // The coordinates start at token 4 when the day is one token, and at 5 when its fraction stands
  // apart. In the second case a fraction such as 51234 at token 4 fails the limit of 24 hours,
  // which moves the search on to 5.
  for (std::size_t start : {std::size_t{4}, std::size_t{5}}) {
    if (start + 5 >= tokens.size()) continue;
    std::array<double, 6> v{};
    bool ok = true;
    for (std::size_t i = 0; i < 6 && ok; ++i) {
      auto x = read_number(tokens[start + i]);
      ok = x.has_value();
      if (ok) v[i] = *x;
    }
    if (!ok || !in_ranges(v[0], v[1], v[2], false) || !in_ranges(v[3], v[4], v[5], true)) continue;
    TextPair<C> out;
    // The tokens are joined as written, not rebuilt from the numbers, so their precision and a
    // "-00" survive for convert_ra_dec.
    for (std::size_t i = 0; i < 3; ++i) {
      if (i) out.first.push_back(C(' '));
      out.first.append(tokens[start + i]);
      if (i) out.second.push_back(C(' '));
      out.second.append(tokens[start + 3 + i]);
    }
    return out;
  }
  return std::nullopt;
}

// Fixed columns first; when they are missing or do not convert, the tokens.
template <class C>
bool coordinates_convert(View<C> line, const std::vector<View<C>>& tokens) {
  if (auto fixed = fixed_ra_dec(line)) {
    if (convert_ra_dec(View<C>(fixed->first), View<C>(fixed->second))) return true;
  }
  if (auto tok = token_ra_dec(tokens)) {
    return convert_ra_dec(View<C>(tok->first), View<C>(tok->second)).has_value();
  }
  return false;
}

// A whole token: the letter, then a year 18xx, 19xx or 20xx.
template <class C>
bool is_marker_token(View<C> token, char upper, bool lower_only) {
  if (token.size() != 5) return false;
  const C c = token[0];
  // upper has to be an ASCII capital, from which the small letter is derived: 'R' gives 'r', so
  // "R2020" and "r1999" both match unless lower_only is set.
  const C lower = C(upper - 'A' + 'a');
  if (lower_only ? c != lower : (c != lower && c != C(upper))) return false;
  const C a = token[1];
  const C b = token[2];
  const bool century = (a == C('1') && (b == C('8') || b == C('9'))) || (a == C('2') && b == C('0'));
  return century && is_digit(token[3]) && is_digit(token[4]);
}

template <class C>
bool marker_in_first_five(const std::vector<View<C>>& tokens, char upper, bool lower_only) {
  const std::size_t n = tokens.size() < 5 ? tokens.size() : 5;
  for (std::size_t i = 0; i < n; ++i) {
    if (is_marker_token(tokens[i], upper, lower_only)) return true;
  }
  return false;
}

template <class C>
bool is_rover(View<C> line, const std::vector<View<C>>& tokens) {
  if (marker_in_first_five(tokens, 'R', false)) return true;
  // Beyond the first five tokens a marker alone is not enough: a token of one or two digits has to
  // follow it, with at least one more character of the line behind that.
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (!is_marker_token(tokens[i], 'R', false) || !all_digits(tokens[i + 1], 1, 2)) continue;
    const std::size_t after = static_cast<std::size_t>(tokens[i + 1].data() + tokens[i + 1].size() - line.data());
    if (after < line.size()) return true;
  }
  return false;
}

template <class C>
bool is_upload_line(View<C> line, const std::vector<View<C>>& tokens) {
  // The line must be exactly 80 characters, so CR and LF have to be stripped beforehand. Cheap
  // checks come first; date and coordinates are parsed only for lines that pass them.
  if (line.size() != 80 || tokens.empty()) return false;
  const Text<C> st = station(line, tokens);
  if (st.size() != 3) return false;
  for (C c : st) {
    if (!is_digit(c) && !is_alpha(c)) return false;
  }
  if (!parse_datetime(tokens, line)) return false;
  return coordinates_convert(line, tokens);
}

inline std::string to_utf8(View<char> s) { return std::string(s); }
inline std::string to_utf8(View<char32_t> s) { return utf8_encode(s); }
// Taking the text by rvalue lets a byte result be moved out without a copy, while code points are
// encoded either way.
inline std::string to_utf8(Text<char>&& s) { return std::move(s); }
inline std::string to_utf8(Text<char32_t>&& s) { return utf8_encode(s); }

// Runs f on the line as bytes when it is pure ASCII, else on its code points.
template <class F>
decltype(auto) with_chars(std::string_view line, F&& f) {
  // f is instantiated for both character types and has to return the same type from each, or the
  // deduced return type does not compile.
  if (is_ascii(line)) return f(line);
  // The decoded text dies when this function returns, so f must not keep views into it; results
  // have to be values or owned strings.
  const std::u32string decoded = utf8_decode(line);
  return f(View<char32_t>(decoded));
}

}  // namespace vemora::obs80_detail
