// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <vector>

namespace vemora::inspector {

// Where the lines of a tooltip go when the popup must fit the screen. The
// popup shows its lines in one column; a text taller than the screen (the
// station list of a run with many stations, at a large font) is set in
// several columns side by side, each line whole in one column, and only
// when even those would be wider than the screen does the popup scroll.
struct TooltipPlan {
  // The index of the first line of each column; {0} for one column.
  std::vector<std::size_t> column_starts{0};
  // True when the text is shown in one column that scrolls.
  bool scrolls = false;
};

// `line_heights` are the heights of the lines at `column_width` (a line
// longer than the column wraps and is taller); `chrome` is what the popup
// adds to a column (border and padding) in either direction.
TooltipPlan plan_tooltip(const std::vector<int>& line_heights, int column_width, int chrome, int screen_width,
                         int screen_height);

}  // namespace vemora::inspector
