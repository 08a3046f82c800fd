// SPDX-License-Identifier: BSD-3-Clause
#include "cli/quoted_text.h"

#include <cstdio>

#include "base/utf8.h"

namespace vemora::cli {
namespace {

// Controls, separators and format characters that a terminal would not show.
bool is_unprintable(char32_t c) {
  if (c < 0x20 || c == 0x7F) return true;
  // The rest of ASCII prints, so the tests below deal only with code points from 0x80 up.
  if (c < 0x80) return false;
  if (c <= 0xA0 || c == 0xAD) return true;
  if (c >= 0x2000 && c <= 0x200F) return c != 0x2010 && (c >= 0x200B || c <= 0x200A);
  if (c >= 0x2028 && c <= 0x202F) return true;
  if (c >= 0x205F && c <= 0x206F) return true;
  if (c == 0x1680 || c == 0x3000 || c == 0xFEFF) return true;
  if (c >= 0xD800 && c <= 0xDFFF) return true;
  if (c >= 0xE000 && c <= 0xF8FF) return true;
  if (c >= 0xFFF9 && c <= 0xFFFB) return true;
  return false;
}

void append_escape(std::string& out, char32_t c) {
  // The longest form, a backslash, U and eight digits, needs 11 bytes with its terminator.
  char buf[16];
  if (c == '\t') {
    out += "\\t";
  } else if (c == '\n') {
    out += "\\n";
  } else if (c == '\r') {
    out += "\\r";
  } else if (c < 0x100) {
    std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
    out += buf;
  } else if (c < 0x10000) {
    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
    out += buf;
  } else {
    std::snprintf(buf, sizeof buf, "\\U%08x", static_cast<unsigned>(c));
    out += buf;
  }
}

}  // namespace

std::string quoted_text(std::string_view text) {
  const bool has_single = text.find('\'') != std::string_view::npos;
  const bool has_double = text.find('"') != std::string_view::npos;
  // The text it's comes out as "it's" with nothing escaped. A text with both kinds of quote gets
  // single quotes, and its own single quotes are escaped below.
  const char quote = has_single && !has_double ? '"' : '\'';
  std::string out(1, quote);
  for (char32_t c : utf8_decode(text)) {
    // The quote that does not enclose the text passes through unescaped. Both characters matched
    // here are ASCII, so the cast to char loses nothing.
    if (c == '\\' || c == static_cast<char32_t>(quote)) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (is_unprintable(c)) {
      append_escape(out, c);
    } else {
      utf8_append(out, c);
    }
  }
  out += quote;
  return out;
}

}  // namespace vemora::cli
