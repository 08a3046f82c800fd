// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/workspace/geometry.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "base/ascii_text.h"

namespace vemora::inspector {
namespace {

// Reads digits at `pos`; false when there are none. Values are capped so a
// hostile text cannot overflow.
bool read_number(std::string_view text, size_t& pos, int& value) {
  size_t start = pos;
  long long v = 0;
  while (pos < text.size() && ascii::is_digit(text[pos])) {
    // Once the value reaches 1,000,000,000 further digits are no longer added but are still
    // consumed, so `pos` ends after the whole number and the next separator is looked for in the
    // right place.
    if (v < 1'000'000'000) v = v * 10 + (text[pos] - '0');
    ++pos;
  }
  if (pos == start) return false;
  // The ceiling of a quarter of the int range leaves room for callers to add a position and a size
  // without overflowing.
  value = static_cast<int>(std::min<long long>(v, std::numeric_limits<int>::max() / 4));
  return true;
}

// A coordinate as the toolkit writes it: "+12", "-5" or "+-5".
bool read_signed(std::string_view text, size_t& pos, int& value) {
  if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
  bool negative = text[pos] == '-';
  ++pos;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    // A second minus flips the first sign: "+-5" gives -5 and "--5" gives 5.
    negative = negative != (text[pos] == '-');
    ++pos;
  }
  int v = 0;
  if (!read_number(text, pos, v)) return false;
  value = negative ? -v : v;
  return true;
}

}  // namespace

std::optional<GeometryText> parse_geometry(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  GeometryText g;
  if (!read_number(text, pos, g.w)) return std::nullopt;
  if (pos >= text.size() || text[pos] != 'x') return std::nullopt;
  ++pos;
  if (!read_number(text, pos, g.h)) return std::nullopt;
  size_t after_size = pos;
  int x = 0;
  int y = 0;
  // Both coordinates must be readable. They go through locals first, so a text like "800x600+10"
  // keeps position 0, 0 rather than a half-filled one.
  if (read_signed(text, pos, x) && read_signed(text, pos, y)) {
    g.x = x;
    g.y = y;
    g.has_position = true;
  } else {
    pos = after_size;
  }
  return g;
}

std::string format_geometry(int w, int h, int x, int y) {
  return fmt::format("{}x{}{}{}{}{}", w, h, x < 0 ? "-" : "+", std::abs(x), y < 0 ? "-" : "+", std::abs(y));
}

std::string format_size(int w, int h) { return fmt::format("{}x{}", w, h); }

std::string clamp_geometry_to_screen(std::string_view geometry, std::string_view fallback,
                                     std::optional<int> screen_w, std::optional<int> screen_h) {
  std::string fb = fallback.empty() ? std::string(DEFAULT_WINDOW_GEOMETRY) : std::string(fallback);
  auto g = parse_geometry(geometry);
  // The fallback is returned as it stands, without being fitted to the screen.
  if (!g || g->w <= 0 || g->h <= 0 || !screen_w || !screen_h || *screen_w <= 0 || *screen_h <= 0) return fb;
  // Size is settled before position, because the room left for x and y depends on it.
  // "1460x900+600+40" on a 1280x800 screen becomes "1280x800+0+0". The floors of 400 and 220 win
  // over a smaller screen, and the inner max then keeps the position at 0.
  int w = std::max(400, std::min(g->w, *screen_w));
  int h = std::max(220, std::min(g->h, *screen_h));
  int x = std::max(0, std::min(g->x, std::max(0, *screen_w - w)));
  int y = std::max(0, std::min(g->y, std::max(0, *screen_h - h)));
  return format_geometry(w, h, x, y);
}

}  // namespace vemora::inspector
