// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/label_layout.h"

#include <algorithm>

namespace vemora::timeline {

// Finds free spots for text labels and breaks text into lines, counting UTF-8 characters rather
// than bytes. place() makes up to three passes over place_at(): the offsets given, then sideways
// slides, then one spot per row clamped into the narrowed area. A box that fits is remembered, so
// later labels avoid it and the order of calls decides which label gets the better spot.
double text_width(const std::string& utf8_text, double char_width) {
  std::size_t chars = 0;
  for (unsigned char c : utf8_text) chars += (c & 0xC0) != 0x80;
  return static_cast<double>(chars) * char_width;
}

std::vector<std::string> wrap_words(const std::vector<std::string>& parts, std::size_t width, const std::string& joiner) {
  std::vector<std::string> lines;
  std::string line;
  for (const auto& part : parts) {
    const std::string candidate = line.empty() ? part : line + joiner + part;
    // The first part on a line skips the width test, so an overlong part is kept whole. With width
    // 6 and joiner ", ", the parts aa, bb, cc give "aa, bb" and "cc".
    if (!line.empty() && text_width(candidate, 1) > static_cast<double>(width)) {
      lines.push_back(line);
      line = part;
    } else {
      line = candidate;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::optional<Box> LabelLayout::place(double anchor_x, double anchor_y, double width,
                                      const std::vector<std::pair<double, double>>& offsets, const Box& within,
                                      bool may_slide) {
  if (auto box = place_at(anchor_x, anchor_y, width, offsets, within)) return box;
  if (!may_slide) return std::nullopt;
  // Crowded near the anchor: slide sideways along the same rows, a leader
  // line will lead back.
  std::vector<std::pair<double, double>> slid;
  for (int step = 1; step <= SLIDE_STEPS; ++step) {
    for (const auto& [dx, dy] : offsets) {
      slid.emplace_back(5 + SLIDE_PIXELS * step, dy);
      slid.emplace_back(-width - 5 - SLIDE_PIXELS * step, dy);
    }
  }
  if (auto box = place_at(anchor_x, anchor_y, width, slid, within)) return box;
  // Last, anywhere along the rows inside the narrowed area, as near the
  // anchor as that allows.
  const double left = std::max(within.x0 + 1, std::min(anchor_x - width / 2, within.x1 - width - 1));
  std::vector<std::pair<double, double>> clamped;
  for (const auto& [dx, dy] : offsets) clamped.emplace_back(left - anchor_x, dy);
  return place_at(anchor_x, anchor_y, width, clamped, within);
}

std::optional<Box> LabelLayout::place_at(double anchor_x, double anchor_y, double width,
                                         const std::vector<std::pair<double, double>>& offsets,
                                         const Box& within) {
  for (const auto& [dx, dy] : offsets) {
    const double left = anchor_x + dx;
    const double baseline = anchor_y + dy;
    // The box reaches from the ascent to a little below the baseline.
    const Box box{left - 1, baseline - FONT_SIZE + 1, left + width + 1, baseline + 3};
    if (!box.inside(area_) || !box.inside(within)) continue;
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
