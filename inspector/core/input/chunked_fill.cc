// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/input/chunked_fill.h"

#include <algorithm>
#include <cmath>

namespace vemora::inspector {

// Holds the arithmetic for filling the input in chunks: lines per chunk, whether progress is
// shown, and its text. The large chunk starts above the limit, so 10000 lines still use chunks of
// 800.
int chunk_line_limit(int total) { return total > LARGE_INPUT_LINES ? LARGE_CHUNK_LINES : CHUNK_LINES; }

bool shows_progress_window(int total, int threshold) {
  if (threshold < 0) threshold = DEFAULT_PROGRESS_THRESHOLD;
  return total > 0 && (threshold == 0 || total >= threshold);
}

int progress_percent(int current, int total) {
  if (total <= 0) return 100;
  // Rounding can reach 100 early: 999 of 1000 is 99.9 and shows as 100.
  const double pct = std::round(static_cast<double>(current) / total * 100.0);
  return static_cast<int>(std::clamp(pct, 0.0, 100.0));
}

std::string progress_text(int current, int total) {
  return std::to_string(progress_percent(current, total)) + "% (" + std::to_string(current) + "/" +
         std::to_string(total) + ")";
}

}  // namespace vemora::inspector
