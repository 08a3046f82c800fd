// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Character and number helpers shared by the ADES readers and line writers.
// Lengths are counted in UTF-8 characters where obs80 columns are filled,
// since the upload test counts characters, not bytes.

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/ascii_text.h"

namespace vemora::ades_detail {

using ascii::is_digit;
using ascii::is_space;
using ascii::trim_space;

inline bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The two texts are equal; quicker than memcmp for the short names and
// values of ADES records.
inline bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

inline std::size_t char_count(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += is_continuation_byte(c) ? 0 : 1;
  return n;
}

// The byte length of the first `chars` characters of s.
inline std::size_t prefix_bytes(std::string_view s, std::size_t chars) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < s.size(); ++i) {
    if (!is_continuation_byte(s[i])) {
      if (seen == chars) break;
      ++seen;
    }
  }
  return i;
}

inline void append_left(std::string& out, std::string_view s, std::size_t width) {
  out += s;
  for (std::size_t n = char_count(s); n < width; ++n) out += ' ';
}

inline void append_right(std::string& out, std::string_view s, std::size_t width) {
  for (std::size_t n = char_count(s); n < width; ++n) out += ' ';
  out += s;
}

// printf's %0<width>lld.
inline void append_int(std::string& out, long long value, int width) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
  const int length = static_cast<int>(end - digits) + (value < 0 ? 1 : 0);
  if (value < 0) out += '-';
  for (int n = length; n < width; ++n) out += '0';
  out.append(digits, end);
}

// printf's %0<width>.<precision>f for finite values, with the same exact
// decimal rounding.
inline void append_fixed(std::string& out, double value, int precision, int width) {
  char digits[400];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
  if (ec != std::errc()) return;
  const char* begin = digits;
  if (*begin == '-') {
    out += '-';
    ++begin;
  }
  for (int n = static_cast<int>(end - digits); n < width; ++n) out += '0';
  out.append(begin, static_cast<std::size_t>(end - begin));
}

// The whole text as a decimal number the way users write them: optional
// sign, digits with an optional point, optional exponent; inf and nan too.
std::optional<double> read_number(std::string_view s);
// The value cut to an integer, or none when it is not finite or too large.
std::optional<long long> truncated(std::optional<double> value);

}  // namespace vemora::ades_detail
