// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "base/time.h"

namespace vemora::timeline {

// A stretch of time drawn linearly between two x positions.
struct AxisSegment {
  UtcTime begin{};
  UtcTime end{};
  double x0 = 0;
  double x1 = 0;
  std::string caption;  // the stretch's dates, written under its ticks
};

struct AxisTick {
  double x = 0;
  std::string label;
};

// A gap in time the axis skips, drawn as a break between two segments.
struct AxisBreak {
  double x0 = 0;
  double x1 = 0;
};

inline constexpr double AXIS_BREAK_WIDTH = 18.0;
// A quiet stretch longer than this between observations becomes a break.
inline constexpr long long AXIS_BREAK_GAP_DAYS = 60;
inline constexpr double AXIS_MIN_SEGMENT_WIDTH = 80.0;
// A stretch that holds only minor times (submissions years later) is shown,
// but narrow, and such stretches closer than this join.
inline constexpr double AXIS_MINOR_SEGMENT_WIDTH = 66.0;
inline constexpr long long AXIS_MINOR_JOIN_DAYS = 730;

// Time to x for one panel: a night, a season or decades all fill the width;
// long quiet stretches are cut out so every season keeps readable room.
class TimeAxis {
 public:
  TimeAxis() = default;
  // `times` in any order; the axis spans them and `minor_times`, but only
  // stretches with `times` in them get room by their length. `char_width`
  // sizes the tick labels so that none overlaps another. A quiet stretch
  // longer than `break_gap` is cut out.
  static TimeAxis fit(std::vector<UtcTime> times, double x0, double x1, double char_width,
                      std::vector<UtcTime> minor_times = {},
                      UtcTime::duration break_gap = std::chrono::days(AXIS_BREAK_GAP_DAYS));

  double x(UtcTime time) const;
  bool empty() const { return segments_.empty(); }
  const std::vector<AxisSegment>& segments() const { return segments_; }
  const std::vector<AxisTick>& ticks() const { return ticks_; }
  const std::vector<AxisBreak>& breaks() const { return breaks_; }

 private:
  void place_ticks(double char_width);

  std::vector<AxisSegment> segments_;
  std::vector<AxisTick> ticks_;
  std::vector<AxisBreak> breaks_;
};

}  // namespace vemora::timeline
