#include "timeline/label_layout.h"

namespace vemora::timeline {

double text_width(const std::string& utf8_text, double char_width) {
  std::size_t chars = 0;
  for (unsigned char c : utf8_text) chars += (c & 0xC0) != 0x80;
  return static_cast<double>(chars) * char_width;
}

std::optional<Box> LabelLayout::place(double anchor_x, double anchor_y, double width,
                                      const std::vector<std::pair<double, double>>& offsets) {
  for (const auto& [dx, dy] : offsets) {
    const double left = anchor_x + dx;
    const double baseline = anchor_y + dy;
    // The box reaches from the ascent to a little below the baseline.
    const Box box{left - 1, baseline - FONT_SIZE + 1, left + width + 1, baseline + 3};
    if (!box.inside(area_)) continue;
    bool clear = true;
    for (const Box& other : placed_) {
      if (box.overlaps(other)) {
        clear = false;
        break;
      }
    }
    if (!clear) continue;
    placed_.push_back(box);
    return box;
  }
  return std::nullopt;
}

}  // namespace vemora::timeline
