// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/context/number_input.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// Turns the typed text of a number field into a bounded double or a message, and formats doubles
// for such fields. read_decimal_input trims the text, rewrites it into a form from_chars accepts,
// parses it and then checks the bounds. Each refusal goes through refused, which leaves the value
// empty.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

NumberInput refused(std::string_view lang, const char* key, const std::map<std::string, std::string>& values = {}) {
  return {std::nullopt, ui_text(lang, "fields", key, values)};
}

// The typed text as the message quotes it: a long paste is cut, so the
// message stays a few lines long.
std::string quoted(std::string_view field) {
  constexpr std::size_t LONGEST = 24;
  if (field.size() <= LONGEST) return std::string(field);
  return std::string(field.substr(0, LONGEST - 3)) + "...";
}

}  // namespace

std::string decimal_field_text(double value) {
  // Large enough for the fixed form of every finite double: the largest has 309 digits, the
  // smallest 324 decimals.
  char buffer[400];
  auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  // 1e20 would take 21 characters in fixed form, so it is written as "1e+20".
  if (fixed.ec == std::errc() && fixed.ptr - buffer <= 17) return std::string(buffer, fixed.ptr);
  auto general = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
  return general.ec == std::errc() ? std::string(buffer, general.ptr) : std::string();
}

NumberInput read_decimal_input(std::string_view text, double minimum, double maximum, std::string_view lang) {
  const std::string_view field = trimmed(text);
  std::string number;
  int separators = 0;
  int digits = 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      number += c;
    } else if (c == '.' || c == ',') {
      ++separators;
      number += '.';
    } else if ((c == '+' || c == '-') && i == 0) {
      // from_chars accepts a minus but no plus, so "+2,5" is parsed as "2.5".
      if (c == '-') number += c;
    } else {
      return refused(lang, "number_expected");
    }
  }
  // Catches an empty field and a lone sign or separator. It comes before the separator count, so
  // ".." is called no number rather than ambiguous.
  if (digits == 0) return refused(lang, "number_expected");
  // "1.234,5" or "1,000": a thousands separator and a decimal separator
  // look alike, so which one was meant is not for the field to guess.
  if (separators > 1) return refused(lang, "number_ambiguous", {{"text", quoted(field)}});
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A number too large for a double makes from_chars report an error and ends here as well.
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
    return refused(lang, "number_expected");
  if (value < minimum) return refused(lang, "number_below_minimum", {{"minimum", decimal_field_text(minimum)}});
  if (value > maximum) return refused(lang, "number_above_maximum", {{"maximum", decimal_field_text(maximum)}});
  return {value, {}};
}

}  // namespace vemora::inspector
