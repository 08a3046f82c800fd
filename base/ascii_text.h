// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

// Byte-wise ASCII classification, case mapping and trimming. Every function
// looks at single bytes and leaves bytes above 0x7F alone, whatever the
// locale: the observation formats, the MPC's pages and HTTP are ASCII where
// these are used, and a UTF-8 name must come through unchanged.
//
// Whitespace differs between callers on purpose, so each trim names its set:
//   space             C's isspace in the "C" locale: ' ' \t \n \v \f \r
//   space_or_tab      ' ' and \t, the blanks of HTTP header fields
//   space_or_separator  space plus the information separators \x1c-\x1f,
//                     the set by which designations are split into words
//   any_of(set)       exactly the bytes listed, for the rare one-off sets
namespace vemora::ascii {

constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
constexpr bool is_space_or_separator(char c) { return is_space(c) || (c >= '\x1c' && c <= '\x1f'); }

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_alpha(char c) { return is_upper(c) || is_lower(c); }
constexpr bool is_alnum(char c) { return is_digit(c) || is_alpha(c); }

constexpr char to_lower(char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char to_upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = to_lower(c);
  return out;
}

inline std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = to_upper(c);
  return out;
}

constexpr bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower(a[i]) != to_lower(b[i])) return false;
  }
  return true;
}

constexpr bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equals_ignoring_case(text.substr(0, prefix.size()), prefix);
}

template <class IsWhite>
constexpr std::string_view trim_left_if(std::string_view text, IsWhite is_white) {
  while (!text.empty() && is_white(text.front())) text.remove_prefix(1);
  return text;
}

template <class IsWhite>
constexpr std::string_view trim_right_if(std::string_view text, IsWhite is_white) {
  while (!text.empty() && is_white(text.back())) text.remove_suffix(1);
  return text;
}

template <class IsWhite>
constexpr std::string_view trim_if(std::string_view text, IsWhite is_white) {
  return trim_right_if(trim_left_if(text, is_white), is_white);
}

constexpr std::string_view trim_space(std::string_view text) { return trim_if(text, is_space); }
constexpr std::string_view trim_space_left(std::string_view text) { return trim_left_if(text, is_space); }
constexpr std::string_view trim_space_right(std::string_view text) { return trim_right_if(text, is_space); }

constexpr std::string_view trim_space_or_tab(std::string_view text) { return trim_if(text, is_space_or_tab); }

constexpr std::string_view trim_space_or_separator(std::string_view text) {
  return trim_if(text, is_space_or_separator);
}

constexpr std::string_view trim_any_of(std::string_view text, std::string_view set) {
  return trim_if(text, [set](char c) { return set.find(c) != std::string_view::npos; });
}

// Whether the text is empty or holds only `space` bytes.
constexpr bool is_all_space(std::string_view text) { return trim_space_left(text).empty(); }

}  // namespace vemora::ascii
