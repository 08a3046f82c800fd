// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/designation.h"

#include <cstddef>
#include <string>

#include "base/ascii_text.h"

namespace vemora {
namespace {

using ascii::is_alnum;
using ascii::is_alpha;
using ascii::is_digit;
using ascii::is_lower;
using ascii::is_space;
using ascii::is_upper;
using ascii::to_upper;
using ascii::upper;

bool is_half_month_letter(char c) {
  c = to_upper(c);
  return c >= 'A' && c <= 'Y' && c != 'I';
}
// Unlike the half-month letter this one may be Z, so 25 letters pass.
bool is_second_letter(char c) {
  c = to_upper(c);
  return is_upper(c) && c != 'I';
}

// Digits give 0 to 9, capitals 10 to 35 and small letters 36 to 61, so case changes the value.
// Other characters give 0, which callers can't tell from a real '0'; they check the character
// class first where that matters.
int base62_value(char c) {
  if (is_digit(c)) return c - '0';
  if (is_upper(c)) return c - 'A' + 10;
  if (is_lower(c)) return c - 'a' + 36;
  return 0;
}

// Keeps the last two decimal digits of a non-negative value: 7 gives "07".
std::string two_digits(int value) {
  std::string out(2, '0');
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
  return out;
}

std::string collapse_whitespace(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  bool in_space = false;
  for (char c : value) {
    if (is_space(c)) {
      in_space = true;
      continue;
    }
    // A run of whitespace is written only when a later character follows it, so trailing blanks
    // vanish; the test on `out` drops leading ones.
    if (in_space && !out.empty()) out += ' ';
    in_space = false;
    out += c;
  }
  return out;
}

// Returns i unchanged when there is no blank, which callers compare against to see whether a
// separator was present. Only ' ' counts, so tabs must already have been collapsed.
std::size_t skip_blanks(std::string_view s, std::size_t i) {
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}

// J or K, two digits, a letter, two to four digits and an optional letter,
// starting at i; the length matched, or 0.
std::size_t match_packed_mpec_code(std::string_view s, std::size_t i) {
  const std::size_t start = i;
  if (i >= s.size() || (to_upper(s[i]) != 'J' && to_upper(s[i]) != 'K')) return 0;
  ++i;
  if (i + 2 > s.size() || !is_digit(s[i]) || !is_digit(s[i + 1])) return 0;
  i += 2;
  if (i >= s.size() || !is_alpha(s[i])) return 0;
  ++i;
  std::size_t digits = 0;
  // Stops after four digits. A fifth stays unmatched, so a caller comparing the length with the
  // whole text then sees a mismatch.
  while (i < s.size() && is_digit(s[i]) && digits < 4) {
    ++i;
    ++digits;
  }
  if (digits < 2) return 0;
  if (i < s.size() && is_alpha(s[i])) ++i;
  return i - start;
}

// Tests only the beginning, for text such as "C/2023 A3": type letter, slash, year from 18xx to
// 20xx, blank, letter, digit. Blanks around the slash are optional.
bool starts_with_comet_designation(std::string_view s) {
  std::size_t i = 0;
  if (s.empty()) return false;
  const char type = to_upper(s[0]);
  if (type != 'A' && type != 'C' && type != 'P' && type != 'D') return false;
  i = skip_blanks(s, 1);
  if (i >= s.size() || s[i] != '/') return false;
  i = skip_blanks(s, i + 1);
  if (i + 4 > s.size()) return false;
  const bool century_ok = (s[i] == '1' && s[i + 1] == '8') || (s[i] == '1' && s[i + 1] == '9') ||
                          (s[i] == '2' && s[i + 1] == '0');
  if (!century_ok || !is_digit(s[i + 2]) || !is_digit(s[i + 3])) return false;
  i += 4;
  const std::size_t after_year = i;
  i = skip_blanks(s, i);
  // The blank after the year is required: "C/2023A3" does not count.
  if (i == after_year) return false;
  if (i >= s.size() || !is_alpha(s[i])) return false;
  ++i;
  return i < s.size() && is_digit(s[i]);
}

// Looks for "/MPEC/", a folder such as "K24/", then a packed code and its extension, in any case.
// "/mpec/K24/K24A12.html" gives "K24A12". A slash that fails any step is passed over and the
// search resumes at the next one.
std::string mpec_code_from_address(std::string_view s) {
  for (std::size_t at = s.find('/'); at != std::string_view::npos; at = s.find('/', at + 1)) {
    // Later slashes stand even nearer the end, so none of them could fit either.
    if (at + 6 > s.size()) break;
    if (upper(s.substr(at, 6)) != "/MPEC/") continue;
    std::size_t i = at + 6;
    if (i + 4 > s.size()) continue;
    const char folder = to_upper(s[i]);
    if ((folder != 'J' && folder != 'K') || !is_digit(s[i + 1]) || !is_digit(s[i + 2]) || s[i + 3] != '/') {
      continue;
    }
    i += 4;
    const std::size_t length = match_packed_mpec_code(s, i);
    if (length == 0) continue;
    const std::string_view code = s.substr(i, length);
    // Only four characters are compared, so ".html" passes as ".HTM".
    const std::string extension = upper(s.substr(i + length, 4));
    if (extension == ".HTM" || extension == ".TXT") return upper(code);
  }
  return {};
}

// MPEC, a year 19xx or 20xx, a separator, a half-month letter and a number,
// anywhere in the text; the leftmost match wins.
std::string mpec_code_from_reference(std::string_view s) {
  // The loop bound guarantees four readable characters at `start`, which the year test relies on.
  for (std::size_t start = 0; start + 4 <= s.size(); ++start) {
    std::size_t i = start;
    const bool century_ok = (s[i] == '1' && s[i + 1] == '9') || (s[i] == '2' && s[i + 1] == '0');
    if (!century_ok || !is_digit(s[i + 2]) || !is_digit(s[i + 3])) continue;
    const int year = (s[i] - '0') * 1000 + (s[i + 1] - '0') * 100 + (s[i + 2] - '0') * 10 + (s[i + 3] - '0');
    i += 4;
    // Whitespace is collapsed, so the separator is a blank, or a dash with
    // optional blanks around it.
    std::size_t j = skip_blanks(s, i);
    if (j < s.size() && s[j] == '-') {
      j = skip_blanks(s, j + 1);
    } else if (j == i) {
      // A year run straight into a letter, as in "2024A12", has no separator and is skipped.
      continue;
    }
    if (j >= s.size() || !is_alpha(s[j])) continue;
    const char letter = to_upper(s[j]);
    j = skip_blanks(s, j + 1);
    if (j < s.size() && s[j] == '-') j = skip_blanks(s, j + 1);
    const std::size_t digits_start = j;
    while (j < s.size() && is_digit(s[j]) && j - digits_start < 4) ++j;
    if (j == digits_start) continue;
    const std::string_view number = s.substr(digits_start, j - digits_start);
    std::string code;
    code += year >= 2000 ? 'K' : 'J';
    code += two_digits(year % 100);
    code += letter;
    // The packed form has at least two digits, so "2024-A5" becomes "K24A05"; longer numbers are
    // copied unchanged.
    if (number.size() < 2) code += '0';
    code += number;
    if (j < s.size() && is_alpha(s[j])) code += to_upper(s[j]);
    return code;
  }
  return {};
}

}  // namespace

// Packs a number into five characters, with or without enclosing parentheses. Up to 99999 it is
// zero-padded, so "(433)" gives "00433"; zero, non-digits and numbers above 619999 give nullopt.
std::optional<std::string> _pack_ades_permanent_id(std::string_view value) {
  std::string_view text = ascii::trim_space(value);
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    text = ascii::trim_space(text.substr(1, text.size() - 2));
  }
  // Six digits at most also keeps `number` from overflowing an int.
  if (text.empty() || text.size() > 6) return std::nullopt;
  int number = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number >= 1 && number <= 99999) {
    std::string out(5, '0');
    for (int i = 4, n = number; i >= 0; --i, n /= 10) out[i] = static_cast<char>('0' + n % 10);
    return out;
  }
  if (number >= 100000 && number <= 619999) {
    std::string out(5, '0');
    // The first character stands for the ten-thousands, less 10: 123456 takes index 2 and then
    // "3456". The upper limit 619999 gives index 51, the last one used.
    out[0] = PACKED_PERMANENT_CHARS[static_cast<std::size_t>(number / 10000 - 10)];
    for (int i = 4, n = number % 10000; i >= 1; --i, n /= 10) out[i] = static_cast<char>('0' + n % 10);
    return out;
  }
  return std::nullopt;
}

// Takes either an already packed designation or a written one, after dropping separators. "2024
// AB12" becomes "K24A12B": the second letter moves to the end, behind the count.
std::optional<std::string> _pack_ades_provisional_id(std::string_view value) {
  const std::string_view text = ascii::trim_space(value);
  if (text.empty()) return std::nullopt;
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (is_space(c) || c == '_' || c == '.' || c == '/' || c == '(' || c == ')' || c == '-') continue;
    compact += c;
  }
  const std::string_view s = compact;

  // Text made only of separators leaves `s` empty, so the first character can't be read
  // unconditionally.
  const char century = s.empty() ? '\0' : to_upper(s[0]);
  const bool century_letter = century == 'I' || century == 'J' || century == 'K' || century == 'L';
  if (s.size() == 7 && century_letter && is_digit(s[1]) && is_digit(s[2]) && is_half_month_letter(s[3]) &&
      is_alnum(s[4]) && is_digit(s[5]) && is_second_letter(s[6])) {
    std::string out(s);
    // The letters at 0, 3 and 6 are normalised, but s[4] keeps its case because there it is part
    // of the number: 'A' means 10 and 'a' means 36.
    out[0] = to_upper(out[0]);
    out[3] = to_upper(out[3]);
    out[6] = to_upper(out[6]);
    return out;
  }

  if (s.size() < 6 || (s[0] != '1' && s[0] != '2') || !is_digit(s[1]) || !is_digit(s[2]) || !is_digit(s[3]) ||
      !is_half_month_letter(s[4]) || !is_second_letter(s[5])) {
    return std::nullopt;
  }
  long count = 0;
  for (std::size_t i = 6; i < s.size(); ++i) {
    if (!is_digit(s[i])) return std::nullopt;
    // Anything past 619 cannot pack; stop growing before it could overflow.
    if (count < 100000) count = count * 10 + (s[i] - '0');
  }
  const int year = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
  char century_out = '\0';
  switch (year / 100) {
    case 18: century_out = 'I'; break;
    case 19: century_out = 'J'; break;
    case 20: century_out = 'K'; break;
    case 21: century_out = 'L'; break;
    default: return std::nullopt;
  }
  std::string out;
  out += century_out;
  out += two_digits(year % 100);
  out += to_upper(s[4]);
  if (count <= 99) {
    out += two_digits(static_cast<int>(count));
  } else {
    // From 100 on, tens go into one character: 123 takes index 2 followed by '3'. 619 gives index
    // 51, and 620 gives 52 and is refused.
    const long index = count / 10 - 10;
    if (index < 0 || index > 51) return std::nullopt;
    out += PACKED_PERMANENT_CHARS[static_cast<std::size_t>(index)];
    out += static_cast<char>('0' + count % 10);
  }
  out += to_upper(s[5]);
  return out;
}

// Reverses the two-character count: "12" is 12, "A1" is 10 * 10 + 1 = 101 and "z9" is 619. A wrong
// length gives 0, the same as "00".
int _decode_packed_sequence(std::string_view value) {
  if (value.size() != 2) return 0;
  if (is_digit(value[0]) && is_digit(value[1])) return (value[0] - '0') * 10 + (value[1] - '0');
  return base62_value(value[0]) * 10 + base62_value(value[1]);
}

// Turns "K24A12B" into "2024 AB12", putting the last letter back beside the half-month letter.
// Anything not of this shape gives an empty string, which callers use as "no match"; small letters
// are accepted only in the count.
std::string _unpack_minor_planet_designation(std::string_view packed) {
  if (packed.size() != 7) return {};
  const char century = packed[0];
  if ((century != 'I' && century != 'J' && century != 'K') || !is_digit(packed[1]) || !is_digit(packed[2]) ||
      !is_upper(packed[3]) || !is_alnum(packed[4]) || !is_alnum(packed[5]) || !is_upper(packed[6])) {
    return {};
  }
  // Relies on I, J and K being consecutive: 'K' - 'I' is 2, giving century 20.
  const int year = (18 + (century - 'I')) * 100 + (packed[1] - '0') * 10 + (packed[2] - '0');
  std::string out = std::to_string(year);
  out += ' ';
  out += packed[3];
  out += packed[6];
  const int count = _decode_packed_sequence(packed.substr(4, 2));
  // A zero count is left unwritten, so "J95X00A" reads "1995 XA".
  if (count != 0) out += std::to_string(count);
  return out;
}

std::string _unpack_comet_designation(std::string_view packed) {
  if (packed.size() != 8) return {};
  const char type = packed[0];
  const char century = packed[1];
  if ((type != 'A' && type != 'C' && type != 'P' && type != 'D') ||
      (century != 'I' && century != 'J' && century != 'K') || !is_digit(packed[2]) || !is_digit(packed[3]) ||
      !is_upper(packed[4]) || !is_alnum(packed[5]) || !is_alnum(packed[6]) || !is_alnum(packed[7])) {
    return {};
  }
  const int year = (18 + (century - 'I')) * 100 + (packed[2] - '0') * 10 + (packed[3] - '0');
  const int count = _decode_packed_sequence(packed.substr(5, 2));
  std::string out;
  out += type;
  out += '/';
  out += std::to_string(year);
  out += ' ';
  out += packed[4];
  if (count != 0) out += std::to_string(count);
  // '0' in the last place means nothing follows the count: "CK23A030" gives "C/2023 A3", while
  // "CK23A03b" gives "C/2023 A3b".
  if (packed[7] != '0') out += packed[7];
  return out;
}

std::string _unpack_obs80_designation(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  std::size_t i = 0;
  while (i < line.size() && is_space(line[i])) ++i;
  const std::string_view rest = line.substr(i);
  if (rest.size() >= 8) {
    // The two forms can't be confused, since a comet starts with A, C, P or D and a minor planet
    // with I, J or K.
    const std::string comet = _unpack_comet_designation(rest.substr(0, 8));
    if (!comet.empty()) return comet;
  }
  if (rest.size() >= 7) return _unpack_minor_planet_designation(rest.substr(0, 7));
  return {};
}

std::string _mpec_packed_code(std::string_view value) {
  const std::string text = collapse_whitespace(value);
  if (text.empty()) return {};
  // Must come before the reference search, which would read "C/2023 A3" as year, blank, letter and
  // number and return "K23A03".
  if (starts_with_comet_designation(text)) return {};
  std::string code = mpec_code_from_address(text);
  if (!code.empty()) return code;
  // The whole text has to match. It is not empty here, so a failed match of length 0 can't equal
  // its size.
  if (match_packed_mpec_code(text, 0) == text.size()) return upper(text);
  return mpec_code_from_reference(text);
}

}  // namespace vemora
