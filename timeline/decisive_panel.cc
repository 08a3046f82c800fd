// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/decisive_panel.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "engine/discovery/decisive_window.h"
#include "engine/discovery/discovery.h"
#include "engine/formats/obs80.h"
#include "timeline/palette.h"
#include "timeline/row_values.h"

namespace vemora::timeline {
namespace {

// Turns the decisive window of one object into positions, colours and texts for drawing. The
// bounds of the window come first and decide which rows count; these are grouped by station,
// ordered as a race and capped in number. The layout then stacks title, label strip, station bands
// and axis downwards, and fits the time axis. Marks, labels and the link to the overview read that
// axis, so they have to come after it. The steps share the builder's members and fill one panel,
// which is moved out at the end.
constexpr double TITLE_LINE = 16;
constexpr double LABEL_STRIP = 32;  // two rows of labels
constexpr double ROW_HEIGHT = 22;
constexpr double OBSERVATION_OFFSET = 7;  // from the top of a station's band
constexpr double SUBMISSION_OFFSET = 16;
constexpr double AXIS_HEIGHT = 40;
constexpr double LATER_WIDTH = 130;
constexpr double LATER_GAP = 10;
// A night with a single observation has no width of its own and would be invisible without this.
constexpr double MIN_NIGHT_WIDTH = 4;
constexpr double MIN_BRACKET_WIDTH = 3;
constexpr std::string_view WINNER_TEXT_COLOUR = "#a06000";
constexpr std::string_view READY_COLOUR = "#000000";

// Drops fractions of a second by rounding down, which also holds for times before 1970.
std::string time_text(UtcTime t) { return _format_time_iso(std::chrono::floor<std::chrono::seconds>(t)); }

// "08-15 08:51" in the window's year, which the axis names; "2034-06-01"
// in another.
std::string later_text(UtcTime t, UtcTime window_end) {
  // Cut by position: from "2023-08-15 08:51:00", 11 characters from position 5 give "08-15 08:51",
  // and the first 10 give the date.
  const std::string text = time_text(t);
  if (text.substr(0, 4) != time_text(window_end).substr(0, 4)) return "\xe2\x86\x92 " + text.substr(0, 10);
  return "\xe2\x86\x92 " + text.substr(5, 11);
}

// The rows are positions in the run's rows. Both times are the earliest over those rows and may
// come from different ones; they serve to order the stations.
struct StationRows {
  std::string station;
  std::vector<std::size_t> rows;
  UtcTime first_time{};  // candidate time
  UtcTime first_observation{};
};

// Good for one build: the panel is moved out and the station list is not reset. It keeps views of
// the rows and a reference to the place, so both must outlive it.
class Builder {
 public:
  Builder(std::span<const WamoMatchRow> rows, std::span<const std::size_t> object_rows, const DecisivePanelPlace& place,
          Language language)
      : rows_(rows), object_rows_(object_rows), place_(place), t_(timeline_texts(language)) {}

  // The order of the steps matters: lay_out needs the final station list, place_marks needs the
  // axis and the bands, and place_labels looks for the winner among the finished marks.
  std::optional<DecisivePanel> build() {
    const auto bounds = decisive_window_bounds(rows_, object_rows_);
    if (!bounds) return std::nullopt;
    bounds_ = *bounds;
    winner_time_ = candidate_submission_time(rows_[bounds_.winner]);
    panel_.opposition_no = bounds_.opposition_no;
    panel_.begin = bounds_.begin;
    panel_.end = bounds_.end;
    panel_.colour = opposition_colour(bounds_.opposition_no);
    gather_stations();
    lay_out();
    place_marks();
    place_labels();
    link_to_overview();
    return std::move(panel_);
  }

 private:
  // A window may have no opposition number; the title then takes the text for an unknown one.
  std::string opposition_title() const {
    return bounds_.opposition_no ? std::string(t_.opposition) + std::to_string(*bounds_.opposition_no)
                                 : std::string(t_.opposition_unknown);
  }

  void gather_stations() {
    // Maps a station to its position in stations_. The positions hold until the sort below, after
    // which the map is no longer read.
    std::map<std::string, std::size_t> index;
    for (std::size_t i : object_rows_) {
      const WamoMatchRow& row = rows_[i];
      // Two absent opposition numbers compare equal, so a window without a number gathers the
      // found rows that have none either. The check for an observation time makes the dereferences
      // below valid.
      if (row.source != "found" || row.opposition_no != bounds_.opposition_no || !row.observation_datetime) continue;
      // Both ends belong to the window: an observation exactly at its begin or end is kept.
      if (*row.observation_datetime < bounds_.begin || *row.observation_datetime > bounds_.end) continue;
      const std::string station = table_station(row);
      auto [it, inserted] = index.try_emplace(station, stations_.size());
      // A row without a candidate time competes with its observation time, so that its station
      // still has a place in the order.
      const UtcTime time = candidate_submission_time(row).value_or(*row.observation_datetime);
      if (inserted) stations_.push_back({station, {}, time, *row.observation_datetime});
      StationRows& entry = stations_[it->second];
      entry.rows.push_back(i);
      entry.first_time = std::min(entry.first_time, time);
      entry.first_observation = std::min(entry.first_observation, *row.observation_datetime);
    }
    // The race's order: whoever reported first comes first.
    std::stable_sort(stations_.begin(), stations_.end(), [](const StationRows& a, const StationRows& b) {
      // Equal candidate times fall back to the earlier observation, then to the station's name,
      // which makes the order independent of the order of the rows.
      return std::tie(a.first_time, a.first_observation, a.station) <
             std::tie(b.first_time, b.first_observation, b.station);
    });
    // Cut after sorting, so the stations that drop out are the last in the race: of 30 stations
    // the first 24 stay and the note counts 6.
    if (stations_.size() > MAX_WINDOW_STATIONS) {
      const std::size_t left_out = stations_.size() - MAX_WINDOW_STATIONS;
      panel_.note = plural(left_out, t_.more_window_stations);
      stations_.resize(MAX_WINDOW_STATIONS);
    }
  }

  void lay_out() {
    panel_.y0 = place_.y0;
    const std::string title = std::string(t_.window_title) + opposition_title() + std::string(t_.window_from) +
                              time_text(bounds_.begin) + std::string(t_.window_to) + time_text(bounds_.end) +
                              std::string(t_.window_explained);
    std::vector<std::string> words;
    // Splits at blanks. On the last word find() gives npos, which min() turns into the title's
    // size; the next start is then size + 1 and ends the loop.
    for (std::size_t at = 0; at <= title.size();) {
      const std::size_t blank = std::min(title.find(' ', at), title.size());
      words.push_back(title.substr(at, blank - at));
      at = blank + 1;
    }
    // The title may run across the station names and the later column too, so its line length is
    // measured from x0 to the full right edge.
    panel_.title = wrap_words(words, static_cast<std::size_t>((place_.plot_x1 - place_.x0) / GLYPH_WIDTH), " ");
    panel_.plot_x0 = place_.plot_x0;
    // The later column is taken from the plot's right side: with a right edge of 900 the plot ends
    // at 770 and the column's text starts at 780.
    panel_.plot_x1 = place_.plot_x1 - LATER_WIDTH;
    panel_.later_x = panel_.plot_x1 + LATER_GAP;
    panel_.later_width = LATER_WIDTH;
    panel_.later_heading = std::string(t_.window_later);
    // Each title line pushes everything below it down by 16. With y0 = 100 and two lines the
    // labels start at 132 and the first band covers 164 to 186.
    panel_.labels_y0 = panel_.y0 + TITLE_LINE * static_cast<double>(panel_.title.size());
    panel_.rows_y0 = panel_.labels_y0 + LABEL_STRIP;
    double y = panel_.rows_y0;
    for (const StationRows& entry : stations_) {
      WindowStation station;
      station.station = entry.station;
      // Asks for the winning row itself among the station's rows, not for a matching name.
      station.winner = std::find(entry.rows.begin(), entry.rows.end(), bounds_.winner) != entry.rows.end();
      // The station that made it ready is the one whose first submission is the end.
      station.ready = !station.winner && entry.station == bounds_.ready_station;
      station.detail = plural(entry.rows.size(), t_.observations);
      if (station.winner) station.detail += " \xc2\xb7 " + std::string(t_.window_winner);
      if (station.ready) station.detail += " \xc2\xb7 " + std::string(t_.window_ready);
      station.y0 = y;
      station.y1 = y + ROW_HEIGHT;
      station.observation_y = y + OBSERVATION_OFFSET;
      station.submission_y = y + SUBMISSION_OFFSET;
      panel_.stations.push_back(std::move(station));
      y += ROW_HEIGHT;
    }
    panel_.rows_y1 = y;
    panel_.axis_y = y;
    panel_.y1 = y + AXIS_HEIGHT + (panel_.note.empty() ? 0 : TITLE_LINE);

    // The times the axis has to show. Submissions after the window are left out, since one made
    // years later would squeeze the window into a few pixels; place_marks puts those at the right
    // edge instead.
    std::vector<UtcTime> times = {bounds_.begin, bounds_.end};
    for (const StationRows& entry : stations_) {
      for (std::size_t i : entry.rows) {
        const WamoMatchRow& row = rows_[i];
        times.push_back(*row.observation_datetime);
        if (row.submitted_at && *row.submitted_at <= bounds_.end) times.push_back(*row.submitted_at);
      }
    }
    panel_.axis = TimeAxis::fit(std::move(times), panel_.plot_x0, panel_.plot_x1, GLYPH_WIDTH, {},
                                std::chrono::days(WINDOW_BREAK_GAP_DAYS));
    panel_.ready_x = panel_.axis.x(bounds_.end);
  }

  // lay_out adds one panel station per entry of stations_, in the same order, so s indexes both
  // lists.
  void place_marks() {
    for (std::size_t s = 0; s < stations_.size(); ++s) {
      WindowStation& station = panel_.stations[s];
      std::map<std::string, WindowNight> nights;
      std::optional<UtcTime> later;
      for (std::size_t i : stations_[s].rows) {
        const WamoMatchRow& row = rows_[i];
        WindowMark mark;
        mark.row = i;
        mark.station = s;
        mark.kind = row.submitted_at ? submitted_mark_kind(row, i, bounds_.winner, winner_time_, is_late_row(row))
                                     : MarkKind::no_submission;
        mark.x = panel_.axis.x(*row.observation_datetime);
        mark.y = station.observation_y;
        mark.submission_y = station.submission_y;
        if (row.submitted_at) {
          // A submission exactly at the end is not later. This matches the times given to the axis
          // in lay_out, so x() is asked for submissions that took part in the fit.
          mark.submitted_later = *row.submitted_at > bounds_.end;
          mark.submission_x = mark.submitted_later ? panel_.plot_x1 : panel_.axis.x(*row.submitted_at);
          // Keeps the earliest of the station's later submissions, the one written beside its
          // band.
          if (mark.submitted_later && (!later || *row.submitted_at < *later)) later = row.submitted_at;
        }
        mark.colour = mark.kind == MarkKind::winner ? WINNER_COLOUR : panel_.colour;
        panel_.marks.push_back(mark);
        const std::string night = table_night(row);
        // The first mark of a night sets both ends; the following ones widen the span.
        auto [it, inserted] = nights.try_emplace(night, WindowNight{mark.x, mark.x, night});
        it->second.x0 = std::min(it->second.x0, mark.x);
        it->second.x1 = std::max(it->second.x1, mark.x);
      }
      for (auto& [name, night] : nights) {
        // Widened around its middle, so the marks stay centred: a lone mark at 200 gives a night
        // from 198 to 202.
        if (night.x1 - night.x0 < MIN_NIGHT_WIDTH) {
          const double middle = (night.x0 + night.x1) / 2;
          night.x0 = middle - MIN_NIGHT_WIDTH / 2;
          night.x1 = middle + MIN_NIGHT_WIDTH / 2;
        }
        station.nights.push_back(std::move(night));
      }
      // The map yields the nights by name; renderers get them from left to right.
      std::sort(station.nights.begin(), station.nights.end(),
                [](const WindowNight& a, const WindowNight& b) { return a.x0 < b.x0; });
      if (later) station.later = later_text(*later, bounds_.end);
    }
    // A higher rank is drawn later and so lies on top. Marks of equal rank keep the order of
    // stations and rows.
    std::stable_sort(panel_.marks.begin(), panel_.marks.end(), [](const WindowMark& a, const WindowMark& b) {
      return mark_kind_rank(a.kind) < mark_kind_rank(b.kind);
    });
  }

  void add_label(LabelLayout& layout, std::string text, double anchor_x, std::string_view colour,
                 std::vector<std::pair<double, double>> offsets, std::optional<std::pair<double, double>> leader) {
    const double width = text_width(text);
    // Inside the stretch of axis its anchor is on, so no label reads as
    // belonging across a break.
    Box within{panel_.plot_x0, panel_.labels_y0, panel_.plot_x1, panel_.rows_y0};
    // An anchor within a segment narrows the horizontal limits to it; otherwise the whole plot
    // width stays allowed.
    for (const auto& segment : panel_.axis.segments()) {
      if (anchor_x >= segment.x0 && anchor_x <= segment.x1) {
        within.x0 = segment.x0;
        within.x1 = segment.x1;
      }
    }
    const std::optional<Box> box = layout.place(anchor_x, panel_.rows_y0, width, offsets, within);
    // A label without room is dropped, and the panel is still valid without it.
    if (!box) return;
    WindowLabel label;
    label.text = std::move(text);
    label.x = box->x0 + 1;
    label.y = box->y1 - 3;
    label.box = *box;
    label.colour = colour;
    label.leader_to = leader;
    panel_.labels.push_back(std::move(label));
  }

  void place_labels() {
    LabelLayout layout(Box{panel_.plot_x0, panel_.labels_y0, panel_.plot_x1, panel_.rows_y0});
    // Breaks are blocked before any label is placed, to keep text off the cuts in the axis.
    for (const auto& gap : panel_.axis.breaks()) {
      layout.block(Box{gap.x0, panel_.labels_y0, gap.x1, panel_.rows_y0});
    }
    // The end of the window first: it is why everything after it is too late.
    std::string ready = std::string(t_.ready) + " " + time_text(bounds_.end);
    if (!bounds_.ready_station.empty()) ready += std::string(t_.window_via) + bounds_.ready_station;
    // The width is needed for the offsets to the left: a text 120 wide starts 124 before the
    // anchor and ends 4 before it.
    const double ready_width = text_width(ready);
    // At the top of its line; the row nearer the marks is the winner's.
    add_label(layout, ready, panel_.ready_x, READY_COLOUR, {{-ready_width - 4, -18}, {4, -18}, {-ready_width - 4, -5}},
              std::nullopt);
    for (const WindowMark& mark : panel_.marks) {
      // submission_x is set just for rows with a submission time, so this test also covers the
      // dereference of submitted_at below.
      if (mark.kind != MarkKind::winner || !mark.submission_x) continue;
      const WamoMatchRow& winner = rows_[mark.row];
      const std::string text =
          table_station(winner) + std::string(t_.window_first) + time_text(*winner.submitted_at);
      const double width = text_width(text);
      add_label(layout, text, *mark.submission_x, WINNER_TEXT_COLOUR,
                {{4, -5}, {-width - 4, -5}, {4, -18}, {-width - 4, -18}},
                std::make_pair(*mark.submission_x, mark.submission_y));
    }
  }

  void link_to_overview() {
    // Without an overview axis the three overview positions keep their zeros.
    if (place_.overview_axis == nullptr || place_.overview_axis->empty()) return;
    panel_.overview_x0 = place_.overview_axis->x(bounds_.begin);
    // A window that is tiny on the overview still gets a visible bracket: if both ends fall on
    // 400, it runs from 400 to 403.
    panel_.overview_x1 = std::max(place_.overview_axis->x(bounds_.end), panel_.overview_x0 + MIN_BRACKET_WIDTH);
    panel_.overview_y = place_.overview_axis_y;
  }

  std::span<const WamoMatchRow> rows_;
  std::span<const std::size_t> object_rows_;
  const DecisivePanelPlace& place_;
  const TimelineTexts& t_;
  // Set at the start of build(); the other steps read it and must not run before that.
  DecisiveWindowBounds bounds_;
  std::optional<UtcTime> winner_time_;
  std::vector<StationRows> stations_;
  DecisivePanel panel_;
};

}  // namespace

// The entries of object_rows are positions in rows, and the marks of the result carry the same
// positions, so a renderer needs the same rows to look them up.
std::optional<DecisivePanel> build_decisive_panel(std::span<const WamoMatchRow> rows,
                                                  std::span<const std::size_t> object_rows,
                                                  const DecisivePanelPlace& place, Language language) {
  return Builder(rows, object_rows, place, language).build();
}

}  // namespace vemora::timeline
