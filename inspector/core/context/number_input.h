// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vemora::inspector {

// What a number field of the window makes of the typed text, whatever the
// system's locale: one point or one comma is the decimal separator, so
// "2,5" and "2.5" are both 2.5. A text that could mean two numbers (two
// separators, as in "1.234,5" or "1,000,000") is refused rather than read
// one way, as is anything that is not a plain decimal number.
struct NumberInput {
  std::optional<double> value;
  // The message the field shows when the value is refused, in the window's language.
  std::string error;
};

// `minimum` and `maximum` bound the value; the message names the bound.
NumberInput read_decimal_input(std::string_view text, double minimum, double maximum, std::string_view lang);

// The text a number field starts with: the shortest form that reads back as
// the value, with a point (10, 2.5, 0.000001).
std::string decimal_field_text(double value);

}  // namespace vemora::inspector
