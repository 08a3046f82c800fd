// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <initializer_list>
#include <string>
#include <utility>

#include "base/time.h"

namespace vemora::testing_support {

// An 80-column line built from (first column, text) pieces, columns 1-based.
inline std::string columns_line(std::initializer_list<std::pair<int, std::string>> pieces, std::size_t width = 80) {
  std::string line(width, ' ');
  // Column 6 is offset 5. Each piece overwrites as many blanks as it is long, so the width holds
  // while pieces end inside it; later pieces win where they overlap.
  for (const auto& [column, text] : pieces) line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return line;
}

// "C" in column 15 touches the year in column 16, so the two form the single token C2019.
inline std::string reference_line() {
  return columns_line({{6, "K19Y01A"},
                       {15, "C"},
                       {16, "2019 12 25.12345"},
                       {33, "12 34 56.78"},
                       {45, "+12 34 56.7"},
                       {66, "18.5 V"},
                       {78, "F51"}});
}

// The reference observation without its column layout, with a blank in place of the day's decimal
// point.
inline constexpr const char* COLLAPSED_LINE = "K19Y01A C2019 12 25 12345 12 34 56.78 +12 34 56.7 F51";

inline UtcTime utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, long long us = 0) {
  using namespace std::chrono;
  return UtcTime(sys_days(year_month_day{year(y), month(mo), day(d)})) + hours(h) + minutes(mi) + seconds(s) +
         microseconds(us);
}

}  // namespace vemora::testing_support
