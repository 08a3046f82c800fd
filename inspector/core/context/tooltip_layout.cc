// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/context/tooltip_layout.h"

#include <algorithm>
#include <numeric>

namespace vemora::inspector {
namespace {

// Fills columns of at most `cap` pixels in order; the column starts.
std::vector<std::size_t> split(const std::vector<int>& heights, int cap) {
  std::vector<std::size_t> starts{0};
  int used = 0;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    if (used > 0 && used + heights[i] > cap) {
      starts.push_back(i);
      used = 0;
    }
    used += heights[i];
  }
  return starts;
}

}  // namespace

TooltipPlan plan_tooltip(const std::vector<int>& line_heights, int column_width, int chrome, int screen_width,
                         int screen_height) {
  const int room = screen_height - chrome;
  const int total = std::accumulate(line_heights.begin(), line_heights.end(), 0);
  if (total <= room || line_heights.size() < 2) return {{0}, total > room};
  const int tallest = *std::max_element(line_heights.begin(), line_heights.end());
  const std::size_t widest = static_cast<std::size_t>(std::max(1, screen_width / (column_width + chrome)));
  if (tallest <= room) {
    // As few columns as the screen's height asks for, balanced so the last
    // one is not a stub: the lowest column height that still needs no more
    // columns (fewer lines per column never means fewer columns).
    const std::size_t needed = split(line_heights, room).size();
    if (needed <= widest) {
      int low = std::max(tallest, total / static_cast<int>(needed));
      int high = room;
      while (low < high) {
        const int mid = low + (high - low) / 2;
        if (split(line_heights, mid).size() <= needed) {
          high = mid;
        } else {
          low = mid + 1;
        }
      }
      return {split(line_heights, low), false};
    }
  }
  return {{0}, true};
}

}  // namespace vemora::inspector
