// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/decisive_panel.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/discovery/discovery.h"
#include "tests/engine/discovery/discovery_test_rows.h"
#include "timeline/timeline_model.h"

// The decisive window magnified, on rows the discovery evaluation decided.
namespace vemora::timeline {
namespace {

using testing_rows::make_rows;
using testing_rows::Obs;
using testing_rows::settings_with;
using testing_rows::utc;

// Builds the rows and lets the evaluation write its verdicts into them, since the panel shows
// decisions that were already made. The delay limit has to be in the settings before that call.
// Cases that expect no late row leave it at 0.
std::vector<WamoMatchRow> decided(const std::vector<Obs>& observations, double delay_limit = 0) {
  std::vector<WamoMatchRow> rows = make_rows(observations);
  DiscoverySettings settings = settings_with();
  settings.max_submission_delay_years = delay_limit;
  evaluate_discovery(rows, settings);
  return rows;
}

// The panel works on indices into the full row vector, so this selects each row. Mark rows are
// such indices as well, which is why the tests can look up rows[row].
std::vector<std::size_t> all_rows(const std::vector<WamoMatchRow>& rows) {
  std::vector<std::size_t> all(rows.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  return all;
}

// Static because place() hands out the address of this axis: it must outlive the call, and each
// call must yield the same object.
const TimeAxis& overview() {
  static const TimeAxis axis =
      TimeAxis::fit({utc("2023-02-01 00:00:00"), utc("2023-04-01 00:00:00")}, 234, 1188, GLYPH_WIDTH);
  return axis;
}

// The plot bounds 234 and 1188 equal those of the overview axis. The last value, 400, has to come
// back as the panel's overview_y.
DecisivePanelPlace place() { return {12, 234, 1188, 500, &overview(), 400}; }

// One station's band: its name, what the gutter says and its later submission.
struct StationLine {
  std::string station;
  std::string detail;
  // Empty when the station submitted within the window. Otherwise an arrow and the time, such as
  // "03-04 09:00", or the full date "2034-06-01" when the year differs from the window's.
  std::string later;
};

// One set of observations and the panel expected from it. Begin and end are UTC texts that are
// parsed when compared.
struct PanelCase {
  const char* name;
  std::vector<Obs> observations;
  // In years, handed to the evaluation as the longest accepted submission delay.
  double delay_limit;
  const char* begin;
  const char* end;
  std::vector<StationLine> stations;
  std::vector<std::pair<std::size_t, MarkKind>> kinds;  // row, kind
};

class DecisivePanelCases : public ::testing::TestWithParam<PanelCase> {};

TEST_P(DecisivePanelCases, BoundsStationsAndMarks) {
  const PanelCase& c = GetParam();
  const auto rows = decided(c.observations, c.delay_limit);
  const auto panel = build_decisive_panel(rows, all_rows(rows), place(), Language::english);
  // Stops here when no panel was built, as the lines below dereference it.
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->begin, utc(c.begin));
  EXPECT_EQ(panel->end, utc(c.end));
  EXPECT_DOUBLE_EQ(panel->ready_x, panel->axis.x(utc(c.end)));
  // Each station is joined into one string, so a single comparison covers texts, number of
  // stations and their order, and a failure prints readable lines.
  std::vector<std::string> got;
  for (const auto& s : panel->stations) got.push_back(s.station + " | " + s.detail + " | " + s.later);
  std::vector<std::string> want;
  for (const auto& s : c.stations) want.push_back(s.station + " | " + s.detail + " | " + s.later);
  EXPECT_EQ(got, want);
  // Only the rows that matter to a case are listed; other marks may exist without being checked.
  for (const auto& [row, kind] : c.kinds) {
    const auto mark = std::find_if(panel->marks.begin(), panel->marks.end(),
                                   [row = row](const WindowMark& m) { return m.row == row; });
    // Must be an ASSERT: the iterator is dereferenced right after it. The row number is added to
    // the message because one case checks several rows.
    ASSERT_NE(mark, panel->marks.end()) << row;
    // Names are compared instead of enum values so that a failure shows words.
    EXPECT_EQ(mark_kind_name(mark->kind), mark_kind_name(kind)) << row;
    const WindowStation& station = panel->stations[mark->station];
    EXPECT_EQ(mark->y, station.observation_y);
    EXPECT_DOUBLE_EQ(mark->x, panel->axis.x(*rows[row].observation_datetime));
    // A submission after the window ends at its right edge.
    ASSERT_TRUE(mark->submission_x);
    // Strictly later: the submission that closes the window is at panel->end and so counts as
    // inside. In SeenFirstReportedLater, W68 submits on 03-04 at 09:00, after the end on 03-02 at
    // 06:17, and its line stops at plot_x1.
    EXPECT_EQ(mark->submitted_later, *rows[row].submitted_at > panel->end) << row;
    EXPECT_DOUBLE_EQ(*mark->submission_x,
                     mark->submitted_later ? panel->plot_x1 : panel->axis.x(*rows[row].submitted_at));
  }
  // The winner's mark comes last whatever its row number, so a renderer that draws in list order
  // puts it on top of the others.
  EXPECT_EQ(panel->marks.back().kind, MarkKind::winner);
  // Its place in the overview.
  EXPECT_DOUBLE_EQ(panel->overview_x0, overview().x(utc(c.begin)));
  // Even a short window keeps at least 3 pixels in the overview, so it stays visible there.
  EXPECT_GE(panel->overview_x1, panel->overview_x0 + 3);
  EXPECT_EQ(panel->overview_y, 400);
}

// The window runs from the first competing observation to the submission that makes the object
// 2N-ready. In Winner that is F51's observation on 02-27 at 22:00 and G96's submission on 03-02 at
// 09:00; 703 observed on 03-05 and gets no band. In LateSubmission, 703 saw the object on 02-20
// but submitted eleven years later, over the limit of 10, so it does not open the window. Bands
// are sorted by first submission: in Elongation, W68 (02-28 06:00) stands above the winner F51
// (03-01 10:00).
INSTANTIATE_TEST_SUITE_P(
    DiscoveryCases, DecisivePanelCases,
    ::testing::Values(
        PanelCase{"Winner",
                  {{.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
                   {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"},
                   {.station = "703", .observed = "2023-03-05 04:00:00", .submitted = "2023-03-05 09:00:00"}},
                  0,
                  "2023-02-27 22:00:00",
                  "2023-03-02 09:00:00",
                  {{"F51", "1 obs. \xc2\xb7 winner", ""}, {"G96", "1 obs. \xc2\xb7 2N-ready", ""}},
                  {{0, MarkKind::winner}, {1, MarkKind::candidate}}},
        // The demo's shape: W68 saw it first and reported after the window.
        PanelCase{"SeenFirstReportedLater",
                  {{.station = "W68", .observed = "2023-02-26 07:00:00", .submitted = "2023-03-04 09:00:00"},
                   {.station = "M22", .observed = "2023-02-27 21:00:00", .submitted = "2023-02-27 22:40:00"},
                   {.station = "M22", .observed = "2023-02-27 21:30:00", .submitted = "2023-02-27 22:40:00"},
                   {.station = "Y05", .observed = "2023-03-02 00:20:00", .submitted = "2023-03-02 06:17:00"}},
                  0,
                  "2023-02-26 07:00:00",
                  "2023-03-02 06:17:00",
                  {{"M22", "2 obs. \xc2\xb7 winner", ""},
                   {"Y05", "1 obs. \xc2\xb7 2N-ready", ""},
                   {"W68", "1 obs.", "\xe2\x86\x92 03-04 09:00"}},
                  {{0, MarkKind::candidate}, {1, MarkKind::winner}, {2, MarkKind::candidate}}},
        // A late row inside the window is drawn as late; its year differs.
        PanelCase{"LateSubmission",
                  {{.station = "703", .observed = "2023-02-20 05:00:00", .submitted = "2034-06-01 00:00:00"},
                   {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
                   {.station = "T05", .observed = "2023-02-28 05:00:00", .submitted = "2034-06-01 00:00:00"},
                   {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"}},
                  10.0,
                  "2023-02-27 22:00:00",
                  "2023-03-02 09:00:00",
                  {{"F51", "1 obs. \xc2\xb7 winner", ""},
                   {"G96", "1 obs. \xc2\xb7 2N-ready", ""},
                   {"T05", "1 obs.", "\xe2\x86\x92 2034-06-01"}},
                  {{1, MarkKind::winner}, {2, MarkKind::late}}},
        PanelCase{"Satellite",
                  {{.station = "C51", .observed = "2023-02-27 10:00:00", .submitted = "2023-02-27 20:00:00",
                    .satellite = true},
                   {.station = "G96", .observed = "2023-02-27 22:00:00", .submitted = "2023-02-28 09:00:00"}},
                  0,
                  "2023-02-27 10:00:00",
                  "2023-02-28 09:00:00",
                  {{"C51", "1 obs. \xc2\xb7 winner", ""}, {"G96", "1 obs. \xc2\xb7 2N-ready", ""}},
                  {{0, MarkKind::winner}, {1, MarkKind::candidate}}},
        // Too close to the Sun to count: shown where it was seen, never winning.
        PanelCase{"Elongation",
                  {{.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
                   {.station = "W68", .observed = "2023-02-28 05:00:00", .submitted = "2023-02-28 06:00:00",
                    .elongation = 25.0},
                   {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"}},
                  0,
                  "2023-02-27 22:00:00",
                  "2023-03-02 09:00:00",
                  {{"W68", "1 obs.", ""}, {"F51", "1 obs. \xc2\xb7 winner", ""}, {"G96", "1 obs. \xc2\xb7 2N-ready", ""}},
                  {{0, MarkKind::winner}, {1, MarkKind::candidate}}}),
    [](const ::testing::TestParamInfo<PanelCase>& info) { return info.param.name; });

TEST(DecisivePanel, TwoStationsInOneNightDecideNothing) {
  const auto rows = decided({{.station = "F51", .observed = "2023-02-27 20:00:00", .submitted = "2023-02-28 10:00:00"},
                             {.station = "G96", .observed = "2023-02-27 23:00:00", .submitted = "2023-02-28 11:00:00"}});
  // Both stations observed within three hours of the same evening, so 2N-ready is not reached and
  // there is no window to show. The result is empty instead of a panel without content.
  EXPECT_FALSE(build_decisive_panel(rows, all_rows(rows), place(), Language::english));
}

TEST(DecisivePanel, TitleLabelsAndGermanTexts) {
  const auto rows = decided({{.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
                             {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"}});
  const auto english = build_decisive_panel(rows, all_rows(rows), place(), Language::english);
  ASSERT_TRUE(english);
  // The window starts with F51's observation and ends with G96's submission. F51's own submission
  // on 03-01 lies between them and appears only as a label.
  EXPECT_EQ(english->title, std::vector<std::string>{
                                "Decisive window of Opposition #1: 2023-02-27 22:00:00 to 2023-03-02 09:00:00 UTC, "
                                "from the first competing observation to 2N-ready"});
  std::vector<std::string> labels;
  for (const auto& label : english->labels) labels.push_back(label.text);
  // The order is fixed, with the end of the window first and the winner second, although the
  // winner's time is the earlier one. The checks below rely on these positions.
  EXPECT_EQ(labels, (std::vector<std::string>{"2N-ready 2023-03-02 09:00:00 via G96",
                                              "F51 submitted first 2023-03-01 10:00:00"}));
  for (const auto& label : english->labels) {
    // Labels have their own strip between labels_y0 and rows_y0, so they cannot cover the station
    // bands.
    EXPECT_GE(label.box.y0, english->labels_y0);
    EXPECT_LE(label.box.y1, english->rows_y0);
  }
  // The two times are 23 hours apart in a window of 59 hours, close enough for texts of this
  // length to collide if they were placed without regard to each other.
  EXPECT_FALSE(english->labels[0].box.overlaps(english->labels[1].box));

  // Same rows and place, so only the wording may change; the dates keep their format in German.
  const auto german = build_decisive_panel(rows, all_rows(rows), place(), Language::german);
  ASSERT_TRUE(german);
  EXPECT_EQ(german->title, std::vector<std::string>{
                               "Entscheidendes Zeitfenster der Opposition #1: 2023-02-27 22:00:00 bis 2023-03-02 "
                               "09:00:00 UTC, von der ersten konkurrierenden Beobachtung bis 2N-fertig"});
  EXPECT_EQ(german->stations[0].detail, "1 Beob. \xc2\xb7 Gewinner");
  EXPECT_EQ(german->later_heading, "sp\xc3\xa4ter eingereicht");
  // at() throws if the second label is missing, where [] would read past the end.
  EXPECT_EQ(german->labels.at(1).text, "F51 reichte zuerst ein 2023-03-01 10:00:00");
}

// A week of observations that a six-month overview squeezes into a few
// pixels gets most of the window's width; the quiet six days before it are
// cut, the four inside it stay.
TEST(DecisivePanel, TheDecisiveWeekIsReadable) {
  // The window ends with Y05's submission on 08-13 at 06:17. Several rows inside it were submitted
  // later than that, and G96 observes only five months afterwards.
  const auto rows = decided({
      {.station = "M22", .observed = "2024-07-31 03:03:00", .submitted = "2024-08-13 15:35:00"},
      {.station = "W68", .observed = "2024-08-06 07:33:00", .submitted = "2024-08-15 08:51:00"},
      {.station = "M22", .observed = "2024-08-07 21:12:00", .submitted = "2024-08-07 22:40:00"},
      {.station = "W68", .observed = "2024-08-12 01:26:00", .submitted = "2024-08-13 12:41:00"},
      {.station = "Y05", .observed = "2024-08-13 00:23:00", .submitted = "2024-08-13 06:17:00"},
      {.station = "G96", .observed = "2025-01-10 06:00:00", .submitted = "2025-01-11 06:00:00"},
  });
  const auto panel = build_decisive_panel(rows, all_rows(rows), place(), Language::english);
  ASSERT_TRUE(panel);
  // The one break falls in the gap from 07-31 03:03 to 08-06 07:33, a little over six days. The
  // gap from 08-07 22:40 to 08-12 01:26, a little over four, is drawn in full.
  EXPECT_EQ(panel->axis.breaks().size(), 1u);
  // Measured inside the uncut gap, so the difference is the true width of one day; a day that
  // touched a break would come out too narrow.
  const double day = panel->axis.x(utc("2024-08-09 00:00:00")) - panel->axis.x(utc("2024-08-08 00:00:00"));
  EXPECT_GT(day, 80.0);
  // M22, W68 and Y05. G96 observed after the window and gets no band.
  EXPECT_EQ(panel->stations.size(), 3u);
  // The column for later submissions stands to the right of the plot, and together they must not
  // pass the right edge given by place().
  EXPECT_LE(panel->plot_x1 + panel->later_width, 1188.0);
}

TEST(DecisivePanel, TheTimelineShowsItOnlyWhenAsked) {
  const auto rows = decided({{.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
                             {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"}});
  // Default options leave out both detail panels, so their optionals are empty and the height is
  // the smaller one compared below.
  const Timeline plain = build_timeline(rows);
  ASSERT_EQ(plain.panels.size(), 1u);
  EXPECT_FALSE(plain.panels[0].decisive);
  EXPECT_FALSE(plain.panels[0].delays);
  TimelineOptions options;
  // One switch turns on both the decisive window and the delay histogram.
  options.details = true;
  const Timeline detailed = build_timeline(rows, options);
  const TimelinePanel& panel = detailed.panels.at(0);
  ASSERT_TRUE(panel.decisive);
  ASSERT_TRUE(panel.delays);
  // Below the overview and one after the other, inside the panel.
  EXPECT_GT(panel.decisive->y0, panel.axis_y);
  // The overview's axis line is passed on as overview_y, which ties the magnified window to its
  // place above.
  EXPECT_DOUBLE_EQ(panel.decisive->overview_y, panel.axis_y);
  // The histogram starts below the end of the decisive panel. If either grows, whatever follows it
  // has to move down, and the enclosing panel with it.
  EXPECT_GT(panel.delays->y0, panel.decisive->y1);
  EXPECT_LE(panel.delays->y1, panel.y1);
  EXPECT_GT(detailed.height, plain.height);
}

}  // namespace
}  // namespace vemora::timeline
