// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "engine/rows/match_row.h"
#include "timeline/label_layout.h"
#include "timeline/mark_kind.h"
#include "timeline/time_axis.h"
#include "timeline/timeline_texts.h"

// The decisive window of an object magnified: from the first observation
// that competed in the discovery opposition to the moment that opposition
// became two-night-ready, one line per station, so every night and every
// line from an observation to its submission can be read. Positions,
// colours and texts only; renderers draw them.
namespace vemora::timeline {

// A station's observations of one station-local night.
struct WindowNight {
  double x0 = 0;
  double x1 = 0;
  std::string night;
};

struct WindowStation {
  std::string station;  // as the table shows it
  std::string detail;   // "4 obs. · winner"
  bool winner = false;
  bool ready = false;  // its submission made the opposition two-night-ready
  double y0 = 0;       // the station's band
  double y1 = 0;
  double observation_y = 0;
  double submission_y = 0;
  std::vector<WindowNight> nights;
  // Its first submission after the window, written in the column beside it.
  std::string later;
};

struct WindowMark {
  std::size_t row = 0;      // position in the run's rows
  std::size_t station = 0;  // index into the stations
  MarkKind kind{};
  double x = 0;
  double y = 0;
  std::optional<double> submission_x;  // absent without a submission time
  double submission_y = 0;
  bool submitted_later = false;  // the line runs on to the window's right edge
  std::string_view colour;
};

struct WindowLabel {
  std::string text;
  double x = 0;  // left end of the baseline
  double y = 0;
  Box box;
  std::string_view colour;
  // The point the label speaks of, joined by a leader line.
  std::optional<std::pair<double, double>> leader_to;
};

struct DecisivePanel {
  std::optional<int> opposition_no;
  UtcTime begin{};
  UtcTime end{};
  std::vector<std::string> title;  // lines
  std::string_view colour;          // the opposition's
  double y0 = 0;  // the whole block, title to axis
  double y1 = 0;
  double plot_x0 = 0;  // the magnified stretch of time
  double plot_x1 = 0;
  double later_x = 0;  // the column of later submissions
  double later_width = 0;  // from plot_x1 to the column's right end
  std::string later_heading;
  double labels_y0 = 0;  // the labels' strip, down to rows_y0
  double rows_y0 = 0;    // the station bands
  double rows_y1 = 0;
  TimeAxis axis;
  double axis_y = 0;
  std::vector<WindowStation> stations;
  std::vector<WindowMark> marks;  // drawing order, the winner last
  double ready_x = 0;
  std::vector<WindowLabel> labels;
  std::string note;  // stations left out for room; empty when all are shown
  // Its place in the overview: the stretch of the overview's axis it
  // magnifies, joined to the plot's top corners.
  double overview_x0 = 0;
  double overview_x1 = 0;
  double overview_y = 0;
};

struct DecisivePanelPlace {
  double x0 = 0;  // left end of the title and the station names
  double plot_x0 = 0;
  double plot_x1 = 0;  // the later column included
  double y0 = 0;
  const TimeAxis* overview_axis = nullptr;
  double overview_axis_y = 0;
};

inline constexpr std::size_t MAX_WINDOW_STATIONS = 24;
// Quiet stretches longer than this inside the window are cut out.
inline constexpr long long WINDOW_BREAK_GAP_DAYS = 5;

// None when the object has no winner.
std::optional<DecisivePanel> build_decisive_panel(std::span<const WamoMatchRow> rows,
                                                  std::span<const std::size_t> object_rows,
                                                  const DecisivePanelPlace& place, Language language);

}  // namespace vemora::timeline
