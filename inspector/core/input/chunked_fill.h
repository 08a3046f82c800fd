// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

namespace vemora::inspector {

inline constexpr int CHUNK_LINES = 800;
inline constexpr int LARGE_CHUNK_LINES = 2000;
inline constexpr int LARGE_INPUT_LINES = 10000;
inline constexpr int CHUNK_TIME_LIMIT_MS = 50;
inline constexpr int DEFAULT_PROGRESS_THRESHOLD = 1000;

// Lines per chunk when filling `total` lines into the input text.
int chunk_line_limit(int total);

// The progress window shows for any lines when the threshold is 0, else from
// the threshold on; a negative (unreadable) threshold counts as the default.
bool shows_progress_window(int total, int threshold);

// round(current / total x 100) within 0..100; 100 when total <= 0.
int progress_percent(int current, int total);
// "{pct}% ({current}/{total})".
std::string progress_text(int current, int total);

}  // namespace vemora::inspector
