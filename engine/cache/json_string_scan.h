// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vemora {

// Bytes a string holds as they are: printable ASCII but the quote and the
// backslash. One table look-up per byte instead of four comparisons.
inline constexpr std::array<bool, 256> PLAIN_JSON_STRING_BYTE = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

// The first byte at or after `p` that a JSON string cannot hold as it is:
// the quote, the backslash, a control byte or a byte from 0x80 up (the
// readers of cached answers take UTF-8 and escapes apart from plain runs).
// Sixteen bytes a step: the texts of a cached answer are most of its bytes.
inline const char* skip_plain_json_string_bytes(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(' ');
  while (end - p >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // As signed bytes, those from 0x80 up are below the space too, so one
    // comparison finds control and non-ASCII bytes.
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                                       _mm_cmplt_epi8(chunk, space));
    const int mask = _mm_movemask_epi8(stops);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p != end && PLAIN_JSON_STRING_BYTE[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

}  // namespace vemora
