// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vemora::inspector {

inline constexpr const char* DEFAULT_WINDOW_GEOMETRY = "1460x900";
inline constexpr int MIN_WINDOW_WIDTH = 1180;
inline constexpr int MIN_WINDOW_HEIGHT = 820;

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Rect&) const = default;
};

// A geometry text "WxH" optionally followed by a signed x and y, as in
// "1460x900+10+40" or "800x600+-8+0". Only the leading part is read; a text
// without a position reads as position 0, 0 with has_position false.
struct GeometryText {
  int w = 0;
  int h = 0;
  int x = 0;
  int y = 0;
  bool has_position = false;
};

std::optional<GeometryText> parse_geometry(std::string_view text);
std::string format_geometry(int w, int h, int x, int y);
std::string format_size(int w, int h);

// Keeps a main-window geometry on a screen of the given size. An unreadable
// text, a size that is not positive or an unknown screen give `fallback`
// (or the default geometry when the fallback is empty).
std::string clamp_geometry_to_screen(std::string_view geometry, std::string_view fallback,
                                     std::optional<int> screen_w, std::optional<int> screen_h);

}  // namespace vemora::inspector
