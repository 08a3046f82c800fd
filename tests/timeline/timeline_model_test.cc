// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/timeline_model.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/timeline/timeline_rows.h"

namespace vemora::timeline {
namespace {

using testing::at;

// Checks the computed layout before anything is drawn: build_timeline turns rows into one panel
// per object, with lanes, marks, labels and an axis. Most tests share the small run of
// two_opposition_rows through a fixture, find a mark by the position of its row in that run, and
// compare its place with what the panel's own axis gives for the same time. Reordering the rows of
// that run therefore breaks the numbers used here. A large generated run then checks that marks
// are not dropped and labels stay apart in a crowd.
const TimelineMark* mark_of(const TimelinePanel& panel, std::size_t row) {
  for (const auto& mark : panel.marks) {
    // The pointer leads into the panel and is valid only as long as that panel is; a row that is
    // not drawn there gives null.
    if (mark.row == row) return &mark;
  }
  return nullptr;
}

void expect_labels_apart(const TimelinePanel& panel) {
  for (std::size_t i = 0; i < panel.labels.size(); ++i) {
    const Box& a = panel.labels[i].box;
    EXPECT_GE(a.x0, panel.plot_x0) << panel.labels[i].text;
    EXPECT_LE(a.x1, panel.plot_x1) << panel.labels[i].text;
    // y grows downwards, so the bottom edge of a label must not pass the axis.
    EXPECT_LE(a.y1, panel.axis_y) << panel.labels[i].text;
    // Starting at i + 1 compares each pair once and no label with itself.
    for (std::size_t j = i + 1; j < panel.labels.size(); ++j) {
      EXPECT_FALSE(a.overlaps(panel.labels[j].box)) << panel.labels[i].text << " / " << panel.labels[j].text;
    }
  }
}

class TwoOppositions : public ::testing::Test {
 protected:
  // Must stay ahead of timeline_: members are initialised in the order of their declaration, and
  // the timeline is built from these rows.
  std::vector<WamoMatchRow> rows_ = testing::two_opposition_rows();
  Timeline timeline_ = build_timeline(rows_);
  // at() throws when there is no panel, so a test fails instead of reading past the end.
  const TimelinePanel& main() const { return timeline_.panels.at(0); }
};

TEST_F(TwoOppositions, TheWinnersObjectComesFirst) {
  ASSERT_EQ(timeline_.panels.size(), 2u);
  EXPECT_EQ(main().object, "2023 AB1");
  // Row 0 has no match and hence no identified object, so its panel is named by the designation in
  // its input line.
  EXPECT_EQ(timeline_.panels[1].object, "K23A01B");
  // Colours follow the table's object order, not the panel order.
  EXPECT_EQ(main().colour, "#00a650");
  // Row 0 makes K23A01B the object with index 0, and 2023 AB1 follows with index 1; the two
  // colours are those of object_colour for 0 and 1.
  EXPECT_EQ(timeline_.panels[1].colour, "#0066ff");
  EXPECT_EQ(main().headline.at(0),
            "2023 AB1: winner F51 observed 2023-02-27 10:00:00 submitted 2023-03-01 10:00:00 in Opposition #1");
}

TEST_F(TwoOppositions, WinnerMarkSitsAtTheWinnersObservationTime) {
  // A position in the rows of the run, not in the marks of the panel.
  ASSERT_EQ(main().winner_row, 1u);
  const TimelineMark* mark = mark_of(main(), 1);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->kind, MarkKind::winner);
  EXPECT_DOUBLE_EQ(mark->x, main().axis.x(at("2023-02-27 10:00:00")));
  // Fatal, because the optional is dereferenced next.
  ASSERT_TRUE(mark->submission_x);
  EXPECT_DOUBLE_EQ(*mark->submission_x, main().axis.x(at("2023-03-01 10:00:00")));
  const TimelineLane& lane = main().lanes.at(mark->lane);
  EXPECT_EQ(lane.title, "Opposition #1");
  EXPECT_TRUE(lane.discovery);
  EXPECT_EQ(mark->y, lane.observation_y);
  // Drawn last, so nothing covers it.
  EXPECT_EQ(&main().marks.back(), mark);
}

TEST_F(TwoOppositions, ReadyMarkersSitAtTheAuditsTime) {
  const auto summary = build_opposition_summary(rows_);
  ASSERT_EQ(summary.size(), 2u);
  // In opposition 1 the earliest nights are those of F51 (03-01 10:00) and G96 (03-02 09:00), so
  // the later time counts. In opposition 2 they are T05 (03-10 15:00) and T08, which has no
  // submission and counts with its observation at 03-11 12:00.
  const std::pair<std::size_t, const char*> expected[] = {{0, "2023-03-02 09:00:00"}, {1, "2024-03-11 12:00:00"}};
  for (const auto& [lane_index, time] : expected) {
    const TimelineLane& lane = main().lanes.at(lane_index);
    ASSERT_TRUE(lane.ready) << lane.title;
    // Lanes and summary groups are in the same order here, so one index serves both.
    EXPECT_EQ(lane.ready->time, *summary[lane_index].ready_at);
    EXPECT_EQ(lane.ready->time, at(time));
    EXPECT_DOUBLE_EQ(lane.ready->x, main().axis.x(at(time)));
  }
  const auto has_label = [&](const std::string& text) {
    return std::any_of(main().labels.begin(), main().labels.end(),
                       [&](const TimelineLabel& l) { return l.text == text; });
  };
  EXPECT_TRUE(has_label("2N-ready 2023-03-02 09:00:00"));
  // Rows 1 to 4 belong to this lane. Their nights are 02-27, shared by two rows, 02-28 and 02-19,
  // which makes three; the late row is the one from 703.
  EXPECT_EQ(main().lanes[0].notes, (std::vector<std::string>{"4 rows, 3 nights", "2N-ready 2023-03-02 09:00:00",
                                                             "night 1: 2023-02-27 F51", "night 2: 2023-02-28 G96",
                                                             "discovery opposition", "1 late"}));
}

TEST_F(TwoOppositions, EachRowIsDrawnAsWhatItIs) {
  // Rows 2 and 3 both lost, but row 3 was submitted 20 minutes after the winner and row 2 almost a
  // day after it, so only row 3 is a close loser.
  const std::pair<std::size_t, MarkKind> cases[] = {
      {1, MarkKind::winner},   {2, MarkKind::candidate},     {3, MarkKind::close_loser},
      {4, MarkKind::late},     {5, MarkKind::candidate},     {6, MarkKind::no_submission},
      {7, MarkKind::candidate}};
  for (const auto& [row, kind] : cases) {
    const TimelineMark* mark = mark_of(main(), row);
    ASSERT_NE(mark, nullptr) << row;
    EXPECT_EQ(mark->kind, kind) << row;
  }
  // The late row keeps its true delay: its line ends eleven years later.
  const TimelineMark* late = mark_of(main(), 4);
  // The mark cannot be null here: the loop above ends the test if row 4 is not found.
  EXPECT_DOUBLE_EQ(*late->submission_x, main().axis.x(at("2034-06-01 00:00:00")));
  // The times form three clusters, in 2023, 2024 and 2034, the last consisting of the late
  // submission alone; two gaps lie between them.
  EXPECT_EQ(main().axis.breaks().size(), 2u);
}

TEST_F(TwoOppositions, RowsWithoutMatchOrSubmissionStandApart) {
  const TimelineMark* no_submission = mark_of(main(), 6);
  ASSERT_NE(no_submission, nullptr);
  EXPECT_TRUE(main().lanes.at(no_submission->lane).apart);
  EXPECT_FALSE(no_submission->submission_x);
  const TimelinePanel& other = timeline_.panels[1];
  // Row numbers count through the whole run, also in the second panel, which holds just row 0.
  const TimelineMark* no_match = mark_of(other, 0);
  ASSERT_NE(no_match, nullptr);
  EXPECT_EQ(no_match->kind, MarkKind::no_match);
  EXPECT_TRUE(other.lanes.at(no_match->lane).apart);
  EXPECT_EQ(other.lanes.at(no_match->lane).notes, std::vector<std::string>{"1 row without WAMO match"});
  // A row without any time has no place on the axis and is counted instead.
  EXPECT_EQ(mark_of(main(), 8), nullptr);
  EXPECT_EQ(main().notes, std::vector<std::string>{"1 row has no observation time and no place on the axis"});
}

TEST_F(TwoOppositions, LabelsNameTheWinnerAndTheCloseLoserWithoutOverlap) {
  std::vector<std::string> texts;
  for (const auto& label : main().labels) texts.push_back(label.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Winner F51 2023-03-01 10:00:00"), texts.end());
  // The text gives the distance to the winner: 10:20 minus 10:00.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "! 0:20:00 F51"), texts.end());
  expect_labels_apart(main());
}

TEST(TimelineModel, ThousandsOfRowsKeepEveryMarkAndNoLabelOverlaps) {
  const auto rows = testing::synthetic_rows(5000);
  const Timeline timeline = build_timeline(rows);
  ASSERT_EQ(timeline.panels.size(), 1u);
  const TimelinePanel& panel = timeline.panels[0];
  EXPECT_EQ(panel.marks.size(), 5000u);
  EXPECT_EQ(panel.lanes.size(), 3u);
  // synthetic_rows makes one row in each hundred late, which is 50 in 5000.
  EXPECT_EQ(std::count_if(panel.marks.begin(), panel.marks.end(),
                          [](const TimelineMark& m) { return m.kind == MarkKind::late; }),
            50);
  expect_labels_apart(panel);
}

TEST(TimelineModel, ObjectFilterKeepsOnePanelAndTheTableColour) {
  const auto rows = testing::two_opposition_rows();
  // The key is in lower case while the object is K23A01B, so the filter must ignore case.
  const Timeline timeline = build_timeline(rows, {.width = 900, .object_key = "k23a01b"});
  ASSERT_EQ(timeline.panels.size(), 1u);
  EXPECT_EQ(timeline.panels[0].object, "K23A01B");
  EXPECT_EQ(timeline.panels[0].colour, "#0066ff");
  EXPECT_DOUBLE_EQ(timeline.width, 900);
}

TEST(TimelineModel, NoRowsNoPanels) {
  const Timeline timeline = build_timeline(std::vector<WamoMatchRow>{});
  EXPECT_TRUE(timeline.panels.empty());
  // Even an empty timeline needs a height, or there would be nothing to draw on.
  EXPECT_GT(timeline.height, 0);
}

}  // namespace
}  // namespace vemora::timeline
