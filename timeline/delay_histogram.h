// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rows/match_row.h"
#include "timeline/timeline_texts.h"

// How long each station of an object took from observation to submission: a
// small histogram per station on one set of bins, the stations of the
// decisive window first. Positions and texts only; renderers draw them.
namespace vemora::timeline {

struct DelayBin {
  double lower_seconds = 0;
  std::optional<double> upper_seconds;  // absent for the last bin
  std::string label;
  double x0 = 0;  // its column
  double x1 = 0;
};

struct DelayBar {
  std::size_t bin = 0;
  std::size_t count = 0;
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

struct DelayRow {
  std::string station;  // or "32 more stations"
  bool others = false;  // the stations without a row of their own, summed
  std::size_t delays = 0;
  std::optional<double> median_seconds;
  std::string detail;  // "7 obs., median 1.5 h"
  std::vector<std::size_t> counts;  // per bin
  double y0 = 0;
  double y1 = 0;
  std::vector<DelayBar> bars;  // bins with a count, as tall as their share of the row's largest
};

struct DelayHistogram {
  std::vector<std::string> title;  // lines
  double y0 = 0;
  double y1 = 0;
  double header_y = 0;  // baseline of the bin labels
  double x0 = 0;        // left end of the station names
  std::vector<DelayBin> bins;
  std::vector<DelayRow> rows;
};

struct DelayHistogramPlace {
  double x0 = 0;
  double plot_x0 = 0;
  double plot_x1 = 0;
  double y0 = 0;
};

inline constexpr std::size_t MAX_DELAY_ROWS = 16;

// Observation to submission, in seconds, of the object's found rows that
// have both times (a submission copied from the observation time does not
// count); 0 for a submission before its observation.
std::optional<double> row_delay_seconds(const WamoMatchRow& row);

// With `first_stations` (the decisive window's, in its order) those get a
// row each and every other station shares one row after them; without, the
// stations follow by their first submission while there is room and the rest
// share the last row. None when no row of the object has a delay.
std::optional<DelayHistogram> build_delay_histogram(std::span<const WamoMatchRow> rows,
                                                    std::span<const std::size_t> object_rows,
                                                    std::span<const std::string> first_stations,
                                                    const DelayHistogramPlace& place, Language language);

}  // namespace vemora::timeline
