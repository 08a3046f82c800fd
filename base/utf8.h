// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vemora {

inline constexpr char32_t UTF8_REPLACEMENT_CHARACTER = 0xFFFD;

// Nearly every input line is pure ASCII; callers test this first and keep
// working on the bytes, decoding only the rare line with other characters.
bool is_ascii(std::string_view text);

// Whether the text is well-formed UTF-8 by the rules of utf8_decode, so
// that utf8_sanitize would leave it as it is; without copying it.
bool is_valid_utf8(std::string_view text);

// Strict decoding (no overlong forms, no surrogates, nothing above U+10FFFF).
// Every byte that does not belong to a well-formed sequence becomes one
// U+FFFD, so a damaged line keeps its length in characters.
std::u32string utf8_decode(std::string_view text);

void utf8_append(std::string& out, char32_t code_point);
std::string utf8_encode(std::u32string_view text);

// The text as valid UTF-8: well-formed parts unchanged, each bad byte U+FFFD.
std::string utf8_sanitize(std::string_view text);

// Bytes from outside (web answers) as valid UTF-8, the way common decoders
// do it: each maximal ill-formed subpart becomes one U+FFFD.
std::string utf8_decode_lossy(std::string_view bytes);
// Leading and trailing Unicode White_Space removed from valid UTF-8.
std::string utf8_trim(std::string_view valid_utf8);

// Length in characters, each bad byte counting as one.
std::size_t utf8_length(std::string_view text);

// Unicode White_Space: what separates fields in pasted text, including the
// no-break spaces web pages put between columns.
constexpr bool is_unicode_space(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x85) return false;
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace vemora
