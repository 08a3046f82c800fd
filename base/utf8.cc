// SPDX-License-Identifier: BSD-3-Clause
#include "base/utf8.h"

#include <cstdint>
#include <cstring>

namespace vemora {
namespace {

// Length of the well-formed sequence at text[i], with its code point; 0 when
// the byte there starts no well-formed sequence.
std::size_t decode_one(std::string_view text, std::size_t i, char32_t& out) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  // The caller guarantees i < text.size(); each branch below checks this count before it reads
  // further bytes.
  const std::size_t left = text.size() - i;
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  // C0 and C1 are left out because they could only spell values below 0x80, which have a one-byte
  // form.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (left < 2 || (byte(i + 1) & 0xC0) != 0x80) return 0;
    // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    out = (char32_t(b0 & 0x1F) << 6) | (byte(i + 1) & 0x3F);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3) return 0;
    const unsigned char b1 = byte(i + 1);
    // The second byte's range rules out bad values before decoding: after E0 anything below A0
    // would be an overlong form of a value under 0x800, and after ED anything above 9F would be a
    // surrogate.
    const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
    if (b1 < lo || b1 > hi || (byte(i + 2) & 0xC0) != 0x80) return 0;
    out = (char32_t(b0 & 0x0F) << 12) | (char32_t(b1 & 0x3F) << 6) | (byte(i + 2) & 0x3F);
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left < 4) return 0;
    const unsigned char b1 = byte(i + 1);
    // F0 90 starts at U+10000, the first value that needs four bytes, and F4 8F ends at U+10FFFF.
    const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (b1 < lo || b1 > hi || (byte(i + 2) & 0xC0) != 0x80 || (byte(i + 3) & 0xC0) != 0x80) return 0;
    out = (char32_t(b0 & 0x07) << 18) | (char32_t(b1 & 0x3F) << 12) | (char32_t(byte(i + 2) & 0x3F) << 6) |
          (byte(i + 3) & 0x3F);
    return 4;
  }
  // Reached by stray continuation bytes (80 to BF) and by C0, C1 and F5 to FF; out is left
  // untouched.
  return 0;
}

}  // namespace

bool is_ascii(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  while (n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    // The mask picks the top bit of each of the eight bytes, so byte order doesn't matter; memcpy
    // allows any alignment.
    if (word & 0x8080808080808080ULL) return false;
    p += 8;
    n -= 8;
  }
  for (; n > 0; --n, ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  }
  return true;
}

std::u32string utf8_decode(std::string_view text) {
  std::u32string out;
  // Enough without regrowth, since each code point uses up at least one byte.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    const std::size_t n = decode_one(text, i, cp);
    if (n == 0) {
      out.push_back(UTF8_REPLACEMENT_CHARACTER);
      // Only one byte is skipped, so the next is tried as a start of its own: E2 82 41 gives two
      // replacements and then "A".
      ++i;
    } else {
      out.push_back(cp);
      i += n;
    }
  }
  return out;
}

void utf8_append(std::string& out, char32_t cp) {
  // Values UTF-8 can't carry are swapped first, so whatever is appended is well-formed.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = UTF8_REPLACEMENT_CHARACTER;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // U+20AC is written as E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string utf8_encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) utf8_append(out, cp);
  return out;
}

std::string utf8_sanitize(std::string_view text) {
  if (is_ascii(text)) return std::string(text);
  std::string out;
  // A bad byte grows to three in the output; the slack covers eight of them before the string may
  // have to grow.
  out.reserve(text.size() + 16);
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    const std::size_t n = decode_one(text, i, cp);
    if (n == 0) {
      utf8_append(out, UTF8_REPLACEMENT_CHARACTER);
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // ASCII 32 bytes at a time, the rest one sequence at a time.
    if (text.size() - i >= 32) {
      std::uint64_t words[4];
      std::memcpy(words, text.data() + i, 32);
      // OR-ing the four words lets one test cover all 32 bytes. A block that fails is walked one
      // sequence at a time, and the block test is tried again at each new position.
      if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0) {
        i += 32;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t n = decode_one(text, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::size_t utf8_length(std::string_view text) {
  if (is_ascii(text)) return text.size();
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    const std::size_t n = decode_one(text, i, cp);
    // Steps exactly as utf8_decode does, so the count equals the size of its result.
    i += n == 0 ? 1 : n;
    ++count;
  }
  return count;
}

std::string utf8_decode_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const std::string replacement = "\xEF\xBF\xBD";
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < bytes.size()) {
    unsigned char b = at(i);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Each maximal ill-formed subpart becomes one replacement character.
    std::size_t length = 0;
    // Range allowed for the second byte, narrowed below for the same leads as in decode_one; later
    // bytes take the full 80 to BF.
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    }
    if (length == 0) {
      out += replacement;
      ++i;
      continue;
    }
    // k counts the lead byte and the continuation bytes accepted so far, and stops at the first
    // unfit byte or the end of input.
    std::size_t k = 1;
    for (; k < length && i + k < bytes.size(); ++k) {
      unsigned char c = at(i + k);
      unsigned char lo = k == 1 ? low : 0x80;
      unsigned char hi = k == 1 ? high : 0xBF;
      if (c < lo || c > hi) break;
    }
    if (k == length) {
      out.append(bytes.substr(i, length));
    } else {
      out += replacement;
    }
    // The byte that broke the sequence isn't consumed and is read afresh. For E2 82 41, k is 2, so
    // one replacement and then "A" come out, where utf8_decode gives two replacements.
    i += k;
  }
  return out;
}

std::string utf8_trim(std::string_view valid_utf8) {
  // Trimming works on code points because many spaces take several bytes, such as U+00A0 as C2 A0.
  std::u32string cps = utf8_decode(valid_utf8);
  std::size_t begin = 0;
  std::size_t end = cps.size();
  while (begin < end && is_unicode_space(cps[begin])) ++begin;
  while (end > begin && is_unicode_space(cps[end - 1])) --end;
  // Text made up only of spaces leaves begin equal to end, which gives an empty string.
  return utf8_encode(std::u32string_view(cps).substr(begin, end - begin));
}

}  // namespace vemora
