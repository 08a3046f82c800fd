// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/timeline_model.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/discovery/loser_distance.h"
#include "engine/formats/obs80.h"
#include "timeline/palette.h"
#include "timeline/row_values.h"

namespace vemora::timeline {
namespace {

// Turns match rows into finished geometry: a legend, then for each object a panel with lanes,
// marks, labels and a time axis, stacked downwards. build_timeline groups the rows by object and
// runs one PanelBuilder per group, each starting below the place where the one before it ended.
// The builder's steps share one panel, and each reads what earlier steps left there, so their
// order is fixed. Rows are named by their index in the caller's span throughout, which lets a mark
// be matched back to its row when it is drawn.
constexpr double MARGIN = 12;
// The plot starts at MARGIN + GUTTER = 234; lane titles and notes are written in the space to its
// left.
constexpr double GUTTER = 222;
constexpr double HEADER_LINE = 16;
// With STRIP taken off at both ends, 112 - 2 * 30 = 52 pixels stay between the observation track
// and the submission track.
constexpr double LANE_HEIGHT = 112;
constexpr double APART_LANE_HEIGHT = 64;
constexpr double LANE_GAP = 6;
constexpr double STRIP = 30;  // label room above the observations and below the submissions
constexpr double AXIS_HEIGHT = 40;
constexpr double LEGEND_HEIGHT = 26;
constexpr double PANEL_GAP = 22;
// A night with a single observation would have no width at all; bands are widened to this so they
// can be seen.
constexpr double MIN_NIGHT_WIDTH = 2;
constexpr double DETAIL_GAP = 18;
// Losers beyond this number keep their mark but get no label, which leaves room for the night
// dates.
constexpr std::size_t CLOSE_LOSER_LABELS = 3;
// Label texts: the winner's orange is too light for text on white.
constexpr std::string_view WINNER_TEXT_COLOUR = "#a06000";
constexpr std::string_view READY_COLOUR = "#000000";
constexpr std::string_view CLOSE_LOSER_COLOUR = "#c00000";

// The fraction of a second is cut off, not rounded: 12:00:59.9 is passed on as 12:00:59.
std::string time_text(UtcTime t) { return _format_time_iso(std::chrono::floor<std::chrono::seconds>(t)); }

// One object's rows, as indexes into the run's rows in their original order. The index field is
// the order of first appearance and is set before objects with a winner move to the front, so the
// colour taken from it does not depend on who has a winner.
struct ObjectRows {
  std::string key;
  std::string designation;
  int index = 0;
  std::vector<std::size_t> rows;
  bool has_winner = false;
};

std::vector<ObjectRows> group_objects(std::span<const WamoMatchRow> rows) {
  std::vector<ObjectRows> objects;
  std::unordered_map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string designation = row_object_designation(rows[i]);
    std::string key = row_object_key(rows[i]);
    // try_emplace offers the next free position and keeps the old one when the key is known, so
    // keys A, B, A give positions 0, 1, 0. The map is valid only until the partition below moves
    // the objects.
    auto [it, inserted] = position.try_emplace(key, objects.size());
    if (inserted) {
      // The designation of the first row names the object, even if a later row with the same key
      // writes it differently.
      objects.push_back({key, designation, static_cast<int>(objects.size()), {}, false});
    }
    ObjectRows& object = objects[it->second];
    object.rows.push_back(i);
    // find_winner applies the same test, so an object sorted to the front here also gets a winner
    // row in its panel.
    if (rows[i].is_discovery && !is_invalid_wamo_row(rows[i])) object.has_winner = true;
  }
  // The stable form keeps the order of appearance within both halves: if only the third of three
  // objects has a winner, the order becomes 2, 0, 1 while each index field stays as it was.
  std::stable_partition(objects.begin(), objects.end(), [](const ObjectRows& o) { return o.has_winner; });
  return objects;
}

// Builds a single panel and is spent afterwards, since build moves the panel out. It keeps a view
// of the rows and a reference to the object, so both must outlive it.
class PanelBuilder {
 public:
  PanelBuilder(std::span<const WamoMatchRow> rows, const ObjectRows& object, const TimelineOptions& options,
               double y0)
      : rows_(rows),
        object_(object),
        width_(options.width),
        language_(options.language),
        details_(options.details),
        t_(timeline_texts(options.language)) {
    panel_.object = object.designation;
    panel_.object_index = object.index;
    panel_.colour = object_colour(object.index);
    panel_.y0 = y0;
    panel_.plot_x0 = MARGIN + GUTTER;
    panel_.plot_x1 = width_ - MARGIN;
  }

  // The axis needs the late flags from the lanes and the ready times from the summary. The
  // headline must be written before the lanes are laid out, because its number of lines decides
  // where they begin. Details come last, since they start at the panel's lower edge.
  TimelinePanel build() {
    find_winner();
    panel_.summary = build_opposition_summary(rows_, object_.rows);
    sort_rows_into_lanes();
    fit_axis();
    write_headline();
    lay_out_lanes();
    place_marks();
    place_labels();
    if (details_) add_details();
    return std::move(panel_);
  }

 private:
  // late[n] belongs to rows[n], so the two vectors must grow together; the apart lane fills its
  // flags with zeros.
  struct LaneRows {
    std::optional<int> opposition_no;
    bool apart = false;
    std::vector<std::size_t> rows;
    std::vector<char> late;  // per row: its reason says it came too late
  };

  // If several rows qualify, the first in row order is the winner. If none does, winner_row and
  // winner_time_ stay empty and the panel goes without a winner.
  void find_winner() {
    for (std::size_t i : object_.rows) {
      const WamoMatchRow& row = rows_[i];
      if (row.is_discovery && !is_invalid_wamo_row(row)) {
        panel_.winner_row = i;
        winner_time_ = candidate_submission_time(row);
        break;
      }
    }
  }

  // A row ends in exactly one place: the untimed count, the apart lane or the lane of its
  // opposition number. Later steps build on this and read times without checking: a row in a lane
  // has an observation time, and outside the apart lane it also has a submission time.
  void sort_rows_into_lanes() {
    std::vector<LaneRows> lanes;
    LaneRows apart{std::nullopt, true, {}, {}};
    for (std::size_t i : object_.rows) {
      const WamoMatchRow& row = rows_[i];
      if (!row.observation_datetime) {
        ++untimed_;
        continue;
      }
      if (row.source != "found" || !row.submitted_at) {
        apart.rows.push_back(i);
        apart.late.push_back(0);
        continue;
      }
      // Two empty numbers compare equal, so rows without an opposition number share one lane.
      auto it = std::find_if(lanes.begin(), lanes.end(),
                             [&](const LaneRows& lane) { return lane.opposition_no == row.opposition_no; });
      if (it == lanes.end()) {
        lanes.push_back({row.opposition_no, false, {}, {}});
        // push_back may move the lanes in memory, so the iterator is taken afresh.
        it = lanes.end() - 1;
      }
      it->rows.push_back(i);
      // Reading the reason once per row: the axis, the notes and the marks ask.
      it->late.push_back(is_late_row(row) ? 1 : 0);
    }
    std::sort(lanes.begin(), lanes.end(), [](const LaneRows& a, const LaneRows& b) {
      // An empty optional sorts before a number by default; this line sends it to the end instead,
      // so lanes 3, none, 1 become 1, 3, none.
      if (a.opposition_no.has_value() != b.opposition_no.has_value()) return a.opposition_no.has_value();
      return a.opposition_no < b.opposition_no;
    });
    // Appended after the sort, so the apart lane is the lowest one and is there only when it has
    // rows.
    if (!apart.rows.empty()) lanes.push_back(std::move(apart));
    lane_rows_ = std::move(lanes);
  }

  // Observations and the 2N-ready moments decide the room; late
  // submissions years afterwards only need a place to end.
  void fit_axis() {
    std::vector<UtcTime> times;
    std::vector<UtcTime> late;
    for (const auto& lane : lane_rows_) {
      for (std::size_t n = 0; n < lane.rows.size(); ++n) {
        const WamoMatchRow& row = rows_[lane.rows[n]];
        times.push_back(*row.observation_datetime);
        // Rows in the apart lane are drawn on one track without a delay line, so only their
        // observation needs room on the axis.
        if (lane.apart) continue;
        (lane.late[n] ? late : times).push_back(*row.submitted_at);
      }
    }
    for (const auto& group : panel_.summary) {
      // Adding the ready times puts the ready markers within the span of the axis.
      if (group.ready_at) times.push_back(*group.ready_at);
    }
    panel_.axis = TimeAxis::fit(std::move(times), panel_.plot_x0, panel_.plot_x1, GLYPH_WIDTH, std::move(late));
  }

  // Builds up to three passages as lists of parts (the winner, the order in which oppositions
  // became ready, the reason for the result) and wraps them separately, so each passage starts on
  // a new line.
  void write_headline() {
    // At a width of 1200, 1176 pixels are shared out among the glyphs; the cast drops the
    // fraction, so a character that fits only partly is not counted.
    const std::size_t chars = static_cast<std::size_t>((width_ - 2 * MARGIN) / GLYPH_WIDTH);
    std::vector<std::string> first;
    first.push_back(panel_.object + ":");
    if (panel_.winner_row) {
      const WamoMatchRow& winner = rows_[*panel_.winner_row];
      first.push_back(std::string(t_.winner) + " " + table_station(winner));
      first.push_back(std::string(t_.observed) + " " + time_text(*winner.observation_datetime));
      if (winner.submitted_at) first.push_back(std::string(t_.submitted) + " " + time_text(*winner.submitted_at));
      first.push_back(std::string(t_.in) + " " + opposition_title(winner.opposition_no));
    } else {
      first.push_back(std::string(t_.no_winner));
    }
    // Oppositions in the order they became two-night-ready: the first one
    // holds the discovery.
    std::vector<const OppositionSummary*> ready;
    for (const auto& group : panel_.summary) {
      // Groups without a ready time are left out here, which is why the comparison below can read
      // *ready_at. The pointers stay good because the summary does not change in this method.
      if (group.ready_at) ready.push_back(&group);
    }
    std::stable_sort(ready.begin(), ready.end(),
                     [](const OppositionSummary* a, const OppositionSummary* b) { return *a->ready_at < *b->ready_at; });
    std::vector<std::string> second;
    second.push_back(std::string(t_.ready_heading));
    // All entries but the first begin with t_.then, and all but the last end with a comma.
    for (std::size_t i = 0; i < ready.size(); ++i) {
      second.push_back((i == 0 ? std::string() : std::string(t_.then)) + opposition_title(ready[i]->opposition_no) +
                       " " + ready[i]->ready_text() + (i + 1 < ready.size() ? "," : ""));
    }
    if (ready.empty()) second.push_back(std::string(t_.no_ready));
    panel_.headline = wrap_words(first, chars, " ");
    for (auto& line : wrap_words(second, chars, " ")) panel_.headline.push_back(std::move(line));
    // The reason names both the winner and a ready opposition, so it is left out when either is
    // missing.
    if (panel_.winner_row && !ready.empty()) {
      const WamoMatchRow& winner = rows_[*panel_.winner_row];
      std::vector<std::string> why;
      for (const std::string& part : {std::string(t_.why), std::string(t_.why_in), opposition_title(winner.opposition_no),
                                      std::string(t_.why_ready), std::string(t_.why_within), table_station(winner),
                                      std::string(t_.why_first)}) {
        // Empty texts are skipped, so a language can do without some parts of the sentence.
        if (!part.empty()) why.push_back(part);
      }
      for (auto& line : wrap_words(why, chars, " ")) panel_.headline.push_back(std::move(line));
    }
  }

  std::string opposition_title(std::optional<int> number) const {
    return number ? std::string(t_.opposition) + std::to_string(*number) : std::string(t_.opposition_unknown);
  }

  // An empty number finds the group that has none. The result can be null; place_labels reads it
  // unchecked only for lanes with a ready marker, and such a marker is set only after a summary
  // was found.
  const OppositionSummary* summary_for(std::optional<int> number) const {
    for (const auto& group : panel_.summary) {
      if (group.opposition_no == number) return &group;
    }
    return nullptr;
  }

  // Adds one lane per entry of lane_rows_, in the same order; place_marks relies on this when it
  // uses one index for both lists.
  void lay_out_lanes() {
    // With y0 = 50 and three headline lines, the first lane starts at 50 + 3 * 16 + 10 = 108.
    double y = panel_.y0 + HEADER_LINE * static_cast<double>(panel_.headline.size()) + 10;
    for (const auto& lane_rows : lane_rows_) {
      TimelineLane lane;
      lane.apart = lane_rows.apart;
      lane.opposition_no = lane_rows.opposition_no;
      lane.y0 = y;
      if (lane.apart) {
        lane.title = std::string(t_.apart);
        lane.colour = UNKNOWN_OPPOSITION_COLOUR;
        lane.y1 = y + APART_LANE_HEIGHT;
        lane.observation_y = y + APART_LANE_HEIGHT / 2 + 6;
        // Both tracks lie on the same height, since these rows have no delay to show.
        lane.submission_y = lane.observation_y;
        std::size_t no_match = 0;
        for (std::size_t i : lane_rows.rows) no_match += rows_[i].source != "found";
        if (no_match > 0) lane.notes.push_back(plural(no_match, t_.rows_without_match));
        // Rows that were not found are counted first, so one that also lacks a submission time is
        // named once: of 5 rows with 2 not found, 3 are reported as without submission.
        if (lane_rows.rows.size() > no_match) {
          lane.notes.push_back(plural(lane_rows.rows.size() - no_match, t_.rows_without_submission));
        }
      } else {
        lane.title = opposition_title(lane.opposition_no);
        lane.colour = opposition_colour(lane.opposition_no);
        // The numbers are compared as optionals, so a winner without an opposition number marks
        // the lane of unknown opposition.
        lane.discovery = panel_.winner_row && rows_[*panel_.winner_row].opposition_no == lane.opposition_no;
        lane.y1 = y + LANE_HEIGHT;
        lane.observation_y = y + STRIP;
        lane.submission_y = lane.y1 - STRIP;
        const OppositionSummary* summary = summary_for(lane.opposition_no);
        const std::size_t nights = summary ? summary->nights.size() : 0;
        lane.notes.push_back(plural(lane_rows.rows.size(), t_.rows) + ", " + plural(nights, t_.nights));
        if (summary && summary->ready_at) {
          lane.notes.push_back(std::string(t_.ready) + " " + time_text(*summary->ready_at));
          // Relies on ready_at being set only for groups with at least two nights, since the first
          // two are read by index.
          for (std::size_t n = 0; n < 2; ++n) {
            const OppositionNight& night = summary->nights[n];
            lane.notes.push_back(std::string(t_.night) + std::to_string(n + 1) + ": " + night.night + " " +
                                 table_station(rows_[night.representative]));
          }
          lane.ready = ReadyMarker{panel_.axis.x(*summary->ready_at), *summary->ready_at};
        } else {
          lane.notes.push_back(std::string(t_.not_ready));
        }
        if (lane.discovery) lane.notes.push_back(std::string(t_.discovery_opposition));
        const std::size_t late =
            static_cast<std::size_t>(std::count(lane_rows.late.begin(), lane_rows.late.end(), 1));
        if (late > 0) lane.notes.push_back(std::to_string(late) + std::string(t_.late));
      }
      // The bands must be in place before the lane is moved into the panel on the next line.
      add_night_bands(lane, lane_rows.rows);
      panel_.lanes.push_back(std::move(lane));
      // A normal lane moves y on by 112 + 6 = 118, the apart lane by 64 + 6 = 70.
      y += (lane_rows.apart ? APART_LANE_HEIGHT : LANE_HEIGHT) + LANE_GAP;
    }
    panel_.axis_y = y;
    y += AXIS_HEIGHT;
    // Untimed rows appear only in this note; the line for it takes up height only when there are
    // such rows.
    if (untimed_ > 0) {
      panel_.notes.push_back(plural(untimed_, t_.untimed) + std::string(t_.untimed_rest));
      panel_.notes_y = y + 4;
      y += HEADER_LINE;
    }
    panel_.y1 = y;
  }

  // The first observation of a night opens a band without width, and further ones stretch it to
  // the left or right, so the rows may come in any order.
  void add_night_bands(TimelineLane& lane, const std::vector<std::size_t>& lane_rows) {
    std::unordered_map<std::string, std::size_t> by_night;
    for (std::size_t i : lane_rows) {
      const WamoMatchRow& row = rows_[i];
      const double x = panel_.axis.x(*row.observation_datetime);
      std::string night = table_night(row);
      auto [it, inserted] = by_night.try_emplace(night, lane.nights.size());
      if (inserted) {
        lane.nights.push_back({x, x, std::move(night)});
      } else {
        NightBand& band = lane.nights[it->second];
        band.x0 = std::min(band.x0, x);
        band.x1 = std::max(band.x1, x);
      }
    }
    for (auto& band : lane.nights) {
      // Widens around the middle: a single observation at x = 300 gives a band from 299 to 301.
      if (band.x1 - band.x0 < MIN_NIGHT_WIDTH) {
        const double middle = (band.x0 + band.x1) / 2;
        band.x0 = middle - MIN_NIGHT_WIDTH / 2;
        band.x1 = middle + MIN_NIGHT_WIDTH / 2;
      }
    }
    // Sorting has to wait until the bands are complete, because by_night holds positions in this
    // vector. The order from left to right is also the order in which the nights later ask for
    // label room.
    std::sort(lane.nights.begin(), lane.nights.end(),
              [](const NightBand& a, const NightBand& b) { return a.x0 < b.x0; });
  }

  MarkKind kind_of(const WamoMatchRow& row, std::size_t index, bool apart, bool late) const {
    // Rows of the apart lane are settled here, so submitted_mark_kind sees only rows that have a
    // submission time.
    if (apart) return row.source != "found" ? MarkKind::no_match : MarkKind::no_submission;
    return submitted_mark_kind(row, index, panel_.winner_row, winner_time_, late);
  }

  void place_marks() {
    for (std::size_t l = 0; l < lane_rows_.size(); ++l) {
      const TimelineLane& lane = panel_.lanes[l];
      for (std::size_t n = 0; n < lane_rows_[l].rows.size(); ++n) {
        const std::size_t i = lane_rows_[l].rows[n];
        const WamoMatchRow& row = rows_[i];
        TimelineMark mark;
        mark.row = i;
        mark.lane = l;
        mark.kind = kind_of(row, i, lane.apart, lane_rows_[l].late[n] != 0);
        mark.x = panel_.axis.x(*row.observation_datetime);
        mark.y = lane.observation_y;
        // For the apart lane submission_x stays empty, which tells the renderer to draw no delay
        // line.
        if (!lane.apart) mark.submission_x = panel_.axis.x(*row.submitted_at);
        mark.submission_y = lane.submission_y;
        mark.colour = mark.kind == MarkKind::winner ? WINNER_COLOUR : lane.colour;
        panel_.marks.push_back(mark);
      }
    }
    // Marks drawn later cover earlier ones, so higher ranks end up on top. This has to be done
    // before place_labels, which keeps pointers to the marks.
    std::stable_sort(panel_.marks.begin(), panel_.marks.end(), [](const TimelineMark& a, const TimelineMark& b) {
      return mark_kind_rank(a.kind) < mark_kind_rank(b.kind);
    });
  }

  void add_label(LabelLayout& layout, std::string text, double ax, double ay, std::string_view colour,
                 LabelRole role, const std::vector<std::pair<double, double>>& offsets) {
    const double width = text_width(text);
    Box within{panel_.plot_x0, panel_.y0, panel_.plot_x1, panel_.axis_y};
    // Narrows the room to the axis segment that holds the anchor, so that the label does not reach
    // across a break. An anchor outside every segment keeps the full plot width.
    for (const auto& segment : panel_.axis.segments()) {
      if (ax >= segment.x0 && ax <= segment.x1) {
        within.x0 = segment.x0;
        within.x1 = segment.x1;
      }
    }
    // Night dates help only next to their night.
    const std::optional<Box> box = layout.place(ax, ay, width, offsets, within, role != LabelRole::night);
    // When the layout offers no spot the label is dropped without notice, so the order of the
    // calls decides which labels survive.
    if (!box) return;
    TimelineLabel label;
    label.text = std::move(text);
    label.x = box->x0 + 1;
    label.y = box->y1 - 3;
    label.box = *box;
    label.colour = colour;
    label.role = role;
    // Finds the point of the box nearest to the anchor. For an anchor at (100, 50) and a box from
    // (130, 26) to (180, 40) that is (130, 40), about 32 pixels away, so the label gets a leader
    // line.
    const double near_x = std::clamp(ax, box->x0, box->x1);
    const double near_y = std::clamp(ay, box->y0, box->y1);
    if (std::hypot(near_x - ax, near_y - ay) > 6) label.leader_to = std::make_pair(ax, ay);
    panel_.labels.push_back(std::move(label));
  }

  // Spots above a point on the observation track, nearest first.
  static std::vector<std::pair<double, double>> above(double width) {
    // The negative offsets include the label's own width: a text 60 pixels wide is shifted by -65,
    // so that it ends 5 pixels left of the point.
    return {{5, -7}, {-width - 5, -7}, {5, -20}, {-width - 5, -20}, {30, -20}, {-width - 30, -20}};
  }
  // Spots below a point on the submission track, nearest first.
  static std::vector<std::pair<double, double>> below(double width) {
    return {{5, 14}, {-width - 5, 14}, {5, 27}, {-width - 5, 27}, {40, 27}, {-width - 40, 27}};
  }

  void place_labels() {
    LabelLayout layout(Box{panel_.plot_x0, panel_.y0, panel_.plot_x1, panel_.axis_y});
    // A break hides whatever lies under it.
    for (const auto& gap : panel_.axis.breaks()) layout.block(Box{gap.x0, panel_.y0, gap.x1, panel_.axis_y});
    // Most important first: the winner, then why its opposition won (the
    // 2N-ready moments and their nights), then the closest losers, then the
    // nights that still have room.
    if (panel_.winner_row) {
      const WamoMatchRow& winner = rows_[*panel_.winner_row];
      for (const auto& mark : panel_.marks) {
        if (mark.row != *panel_.winner_row) continue;
        const std::string text =
            std::string(t_.winner_label) + " " + table_station(winner) + " " + time_text(*winner.submitted_at);
        add_label(layout, text, mark.x, mark.y, WINNER_TEXT_COLOUR, LabelRole::winner, above(text_width(text)));
      }
    }
    // The second night's submission is the 2N-ready moment itself; the
    // lane's notes name both nights.
    for (const auto& lane : panel_.lanes) {
      if (!lane.ready) continue;
      // UTC goes without saying here; the headline carries the audit's text.
      const std::string text = std::string(t_.ready) + " " + time_text(lane.ready->time);
      add_label(layout, text, lane.ready->x, lane.submission_y, READY_COLOUR, LabelRole::ready,
                below(text_width(text)));
    }
    for (const auto& lane : panel_.lanes) {
      if (!lane.ready) continue;
      const OppositionNight& night = summary_for(lane.opposition_no)->nights[0];
      // Night 1 came before the 2N-ready moment: its label goes to the left.
      const std::string text = std::string(t_.night) + "1";
      const double w = text_width(text);
      add_label(layout, text, panel_.axis.x(night.time), lane.submission_y, lane.colour, LabelRole::decisive_night,
                {{-w - 5, 14}, {-w - 5, 27}, {5, 27}, {5, 14}});
    }
    std::vector<std::pair<double, const TimelineMark*>> close;
    for (const auto& mark : panel_.marks) {
      if (mark.kind != MarkKind::close_loser) continue;
      close.emplace_back(*close_loser_seconds(rows_[mark.row], winner_time_), &mark);
    }
    // The smallest distance comes first and ties keep the order of the marks, so the few labels go
    // to the closest losers.
    std::stable_sort(close.begin(), close.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t n = 0; n < std::min(close.size(), CLOSE_LOSER_LABELS); ++n) {
      const double seconds = close[n].first;
      // 45 seconds gives three exclamation marks, 300 seconds two and 900 seconds one; exactly 60
      // already counts as two.
      const std::string marker = seconds < 60 ? "!!! " : seconds < 600 ? "!! " : "! ";
      const std::string text = marker + format_loser_distance(seconds) + " " + table_station(rows_[close[n].second->row]);
      add_label(layout, text, close[n].second->x, close[n].second->y, CLOSE_LOSER_COLOUR, LabelRole::close_loser,
                above(text_width(text)));
    }
    for (const auto& lane : panel_.lanes) {
      for (const auto& band : lane.nights) {
        const double width = text_width(band.night);
        add_label(layout, band.night, (band.x0 + band.x1) / 2, lane.observation_y, lane.colour, LabelRole::night,
                  {{-width / 2, -7}});
      }
    }
  }

  // Stacks the decisive window and the delay histogram below the panel, either of which may be
  // absent. The window borrows the panel's axis through a pointer, so the axis must be complete by
  // now.
  void add_details() {
    double y = panel_.y1 + DETAIL_GAP;
    DecisivePanelPlace place;
    place.x0 = MARGIN;
    place.plot_x0 = panel_.plot_x0;
    place.plot_x1 = panel_.plot_x1;
    place.y0 = y;
    place.overview_axis = &panel_.axis;
    place.overview_axis_y = panel_.axis_y;
    panel_.decisive = build_decisive_panel(rows_, object_.rows, place, language_);
    std::vector<std::string> first_stations;
    if (panel_.decisive) {
      for (const auto& station : panel_.decisive->stations) first_stations.push_back(station.station);
      y = panel_.decisive->y1 + DETAIL_GAP;
    }
    panel_.delays = build_delay_histogram(rows_, object_.rows, first_stations,
                                          {MARGIN, panel_.plot_x0, panel_.plot_x1, y}, language_);
    if (panel_.delays) y = panel_.delays->y1;
    // y already includes the gap after the last block, and without a histogram that gap stays as
    // room: with neither block, a lower edge of 400 becomes 418.
    panel_.y1 = std::max(panel_.y1, y);
  }

  std::span<const WamoMatchRow> rows_;
  const ObjectRows& object_;
  double width_;
  Language language_;
  bool details_;
  const TimelineTexts& t_;
  TimelinePanel panel_;
  std::vector<LaneRows> lane_rows_;
  std::optional<UtcTime> winner_time_;
  std::size_t untimed_ = 0;
};

}  // namespace

// Lays out the legend first, because its number of lines decides where the first panel starts;
// each panel's final lower edge then sets the start of the next.
Timeline build_timeline(std::span<const WamoMatchRow> rows, const TimelineOptions& options) {
  Timeline timeline;
  timeline.language = options.language;
  timeline.width = options.width;
  const TimelineTexts& t = timeline_texts(options.language);
  // The legend explains every symbol once, above the panels.
  const std::pair<const char*, std::string_view> legend[] = {
      {"observation", t.legend_observation}, {"delay", t.legend_delay},   {"night", t.legend_night},
      {"ready", t.legend_ready},             {"winner", t.legend_winner}, {"close-loser", t.legend_close_loser},
      {"late", t.legend_late},               {"no-match", t.legend_no_match}};
  double x = MARGIN;
  double y = MARGIN + 12;
  for (const auto& [kind, text] : legend) {
    const double item_width = 24 + text_width(std::string(text)) + 18;
    // Starts a new legend line when the item would cross the right margin: at width 1200, an item
    // of 120 pixels at x = 1100 would end at 1220, beyond 1188, so it moves to x = 12.
    if (x + item_width > options.width - MARGIN) {
      x = MARGIN;
      y += 18;
    }
    timeline.legend.push_back({kind, x, y, std::string(text)});
    x += item_width;
  }
  // With a single legend line y goes from 24 to 38, which is MARGIN + LEGEND_HEIGHT.
  y += LEGEND_HEIGHT - 12;
  for (const ObjectRows& object : group_objects(rows)) {
    // The filter comes after the grouping, so objects that are skipped have already taken their
    // index.
    if (!options.object_key.empty() && object.key != options.object_key) continue;
    timeline.panels.push_back(PanelBuilder(rows, object, options, y).build());
    y = timeline.panels.back().y1 + PANEL_GAP;
  }
  // Takes back the gap added after the last panel: if that panel ends at 500, y is 522 and the
  // height 512.
  timeline.height = y - PANEL_GAP + MARGIN;
  return timeline;
}

}  // namespace vemora::timeline
