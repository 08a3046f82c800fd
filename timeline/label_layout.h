// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vemora::timeline {

struct Box {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  bool overlaps(const Box& other) const {
    return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
  }
  bool inside(const Box& area) const { return x0 >= area.x0 && x1 <= area.x1 && y0 >= area.y0 && y1 <= area.y1; }
};

// Monospace text: every character is as wide as the next, so the layout's
// sizes hold in every renderer that uses the same font size.
inline constexpr double FONT_SIZE = 11.0;
inline constexpr double GLYPH_WIDTH = FONT_SIZE * 0.6;
inline constexpr double LINE_HEIGHT = 13.0;

double text_width(const std::string& utf8_text, double char_width = GLYPH_WIDTH);

// The parts joined into lines of at most `width` characters; a part longer
// than that stands on a line of its own.
std::vector<std::string> wrap_words(const std::vector<std::string>& parts, std::size_t width, const std::string& joiner);

// Places labels one by one, most important first, each at the first of its
// candidate spots that stays inside the area and clear of everything placed
// before. A label that finds no spot is left out rather than drawn on top of
// another.
class LabelLayout {
 public:
  explicit LabelLayout(Box area) : area_(area) {}

  // Space that labels must keep clear of (lane titles, the axis).
  void block(const Box& box) { placed_.push_back(box); }

  // Offsets of the label's left end and baseline from the anchor; returns the
  // label's box when one fits. When none does, the label slides sideways
  // along the same rows, up to SLIDE_STEPS * SLIDE_PIXELS away.
  // `within` narrows the area for this label (the stretch of axis its anchor
  // is on, so no label reads as belonging across a break).
  std::optional<Box> place(double anchor_x, double anchor_y, double width,
                           const std::vector<std::pair<double, double>>& offsets, const Box& within,
                           bool may_slide = true);

  static constexpr int SLIDE_STEPS = 16;
  static constexpr double SLIDE_PIXELS = 24;

 private:
  std::optional<Box> place_at(double anchor_x, double anchor_y, double width,
                              const std::vector<std::pair<double, double>>& offsets, const Box& within);

  Box area_;
  std::vector<Box> placed_;
};

}  // namespace vemora::timeline
