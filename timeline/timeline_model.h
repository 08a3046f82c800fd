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
#include "timeline/decisive_panel.h"
#include "timeline/delay_histogram.h"
#include "timeline/label_layout.h"
#include "timeline/mark_kind.h"
#include "timeline/opposition_summary.h"
#include "timeline/time_axis.h"
#include "timeline/timeline_texts.h"

// The discovery timeline as positions, colours and texts: which opposition
// became two-night-ready first and which observation was submitted first, at
// a glance. Everything a picture needs is decided here; renderers only draw.
namespace vemora::timeline {

// One row: its observation on the lane's upper track and, when it has one,
// a delay line down to its submission on the lower track.
struct TimelineMark {
  std::size_t row = 0;  // position in the run's rows
  MarkKind kind = MarkKind::candidate;
  std::size_t lane = 0;
  double x = 0;
  double y = 0;
  std::optional<double> submission_x;
  double submission_y = 0;
  std::string_view colour;
};

// The observations of one station-local night, as a band across the lane.
struct NightBand {
  double x0 = 0;
  double x1 = 0;
  std::string night;
};

struct ReadyMarker {
  double x = 0;
  UtcTime time{};
};

struct TimelineLane {
  std::string title;               // "Opposition #1", "opposition unknown", or the apart lane's
  std::vector<std::string> notes;  // lines under the title
  std::string_view colour;
  std::optional<int> opposition_no;
  bool apart = false;      // rows without WAMO match or without submission time
  bool discovery = false;  // the winner's opposition
  double y0 = 0;
  double y1 = 0;
  double observation_y = 0;
  double submission_y = 0;
  std::vector<NightBand> nights;
  std::optional<ReadyMarker> ready;
};

enum class LabelRole { winner, ready, decisive_night, close_loser, night };

struct TimelineLabel {
  std::string text;
  double x = 0;  // left end of the baseline
  double y = 0;
  Box box;
  std::string_view colour;
  LabelRole role = LabelRole::night;
  // The point the label speaks of, when the label had to move away from it.
  std::optional<std::pair<double, double>> leader_to;
};

struct TimelinePanel {
  std::string object;  // designation as the table writes it
  int object_index = 0;
  std::string_view colour;
  std::vector<std::string> headline;  // first line names the object's winner
  double y0 = 0;
  double y1 = 0;
  double plot_x0 = 0;
  double plot_x1 = 0;
  TimeAxis axis;
  double axis_y = 0;
  std::vector<TimelineLane> lanes;
  std::vector<TimelineMark> marks;  // in drawing order, the winner last
  std::vector<TimelineLabel> labels;
  std::vector<std::string> notes;  // rows that have no place on the axis
  double notes_y = 0;
  std::optional<std::size_t> winner_row;
  std::vector<OppositionSummary> summary;
  // With details: the decisive window magnified below the overview, and the
  // submission delays per station below that.
  std::optional<DecisivePanel> decisive;
  std::optional<DelayHistogram> delays;
};

struct LegendItem {
  std::string kind;  // "observation", "delay", "night", "ready", or a mark kind's name
  double x = 0;
  double y = 0;
  std::string text;
};

struct Timeline {
  Language language = Language::english;
  double width = 0;
  double height = 0;
  std::vector<LegendItem> legend;
  std::vector<TimelinePanel> panels;
};

struct TimelineOptions {
  double width = 1200;
  // Only this object's panel (a key as row_object_key gives it); empty for
  // every object. Colours still count every object, as the table does.
  std::string object_key;
  Language language = Language::english;
  // The decisive window of each object with a winner and the delay
  // histogram under its panel.
  bool details = false;
};

// One panel per object of the rows (objects as the table tells them apart),
// objects with a winner first, then in order of appearance.
Timeline build_timeline(std::span<const WamoMatchRow> rows, const TimelineOptions& options = {});

}  // namespace vemora::timeline
