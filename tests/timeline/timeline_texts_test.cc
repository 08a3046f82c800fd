// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/timeline_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/timeline/timeline_rows.h"
#include "timeline/timeline_model.h"
#include "timeline/timeline_svg.h"

namespace vemora::timeline {
namespace {

// Checks that the chosen language reaches the text of a timeline, from the built model to the
// rendered SVG. Each case holds a language and the wording expected for one shared set of rows;
// the parameterised test builds the timeline, compares its headline, lane notes, legend and panel
// note, then searches the SVG for two titles. A separate test covers the formatting of delays,
// where the unit and the decimal mark depend on the language.
struct LanguageCase {
  const char* name;
  Language language;
  std::vector<std::string> headline;
  std::vector<std::string> first_lane_notes;
  std::string legend_delay;
  std::string document_title;
  std::string late_row_title;
  std::string untimed_note;
};

class TimelineLanguage : public ::testing::TestWithParam<LanguageCase> {};

// Both languages run on the same rows, so a difference between the expected texts comes from the
// language alone.
TEST_P(TimelineLanguage, EveryTextOfThePictureFollowsIt) {
  const LanguageCase& c = GetParam();
  const auto rows = testing::two_opposition_rows();
  TimelineOptions options;
  options.language = c.language;
  const Timeline timeline = build_timeline(rows, options);
  // Stops the test here on a wrong count, since the next line indexes panels[0] and would read
  // past the end of an empty vector.
  ASSERT_EQ(timeline.panels.size(), 2u);
  const TimelinePanel& panel = timeline.panels[0];
  EXPECT_EQ(panel.headline, c.headline);
  EXPECT_EQ(panel.lanes.at(0).notes, c.first_lane_notes);
  EXPECT_EQ(timeline.legend.at(1).text, c.legend_delay);
  EXPECT_EQ(panel.notes, std::vector<std::string>{c.untimed_note});
  const std::string svg = render_timeline_svg(timeline, rows);
  EXPECT_NE(svg.find("<title>" + c.document_title + "</title>"), std::string::npos);
  EXPECT_NE(svg.find("<title>" + c.late_row_title + "</title>"), std::string::npos);
  // Asks for the same title directly, so a failure here points at the wording and a failure in the
  // SVG search alone points at rendering. The index is zero-based and the text one-based: index 4
  // reads "Row 5".
  EXPECT_EQ(mark_title(rows[4], 4, MarkKind::late, c.language), c.late_row_title);
}

// Some literals are split after \xa4 because a hex escape takes in every hex digit that follows:
// unsplit, the "c" of "chten" would join the escape. The "t" after \xa4 is no hex digit and needs
// no split. The lambda turns the name field into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Languages, TimelineLanguage,
    ::testing::Values(
        LanguageCase{"English",
                     Language::english,
                     {"2023 AB1: winner F51 observed 2023-02-27 10:00:00 submitted 2023-03-01 10:00:00 in Opposition #1",
                      "2N-ready: Opposition #1 2023-03-02 09:00:00+00:00, then Opposition #2 2024-03-11 12:00:00+00:00",
                      "Why: Opposition #1 had observations of two nights submitted first; within it F51 submitted "
                      "first."},
                     {"4 rows, 3 nights", "2N-ready 2023-03-02 09:00:00", "night 1: 2023-02-27 F51",
                      "night 2: 2023-02-28 G96", "discovery opposition", "1 late"},
                     "delay to submission",
                     "Discovery timeline",
                     "Row 5: 703, observed 2023-02-20 05:00:00, submitted 2034-06-01 00:00:00, night 2023-02-19 (late)",
                     "1 row has no observation time and no place on the axis"},
        LanguageCase{
            "German",
            Language::german,
            {"2023 AB1: Gewinner F51 beobachtet 2023-02-27 10:00:00 eingereicht 2023-03-01 10:00:00 in Opposition "
             "#1",
             "2N-fertig: Opposition #1 2023-03-02 09:00:00+00:00, dann Opposition #2 2024-03-11 12:00:00+00:00",
             "Warum: In Opposition #1 lagen zuerst Beobachtungen aus zwei N\xc3\xa4" "chten vor; darin reichte F51 "
             "zuerst ein."},
            {"4 Zeilen, 3 N\xc3\xa4" "chte", "2N-fertig 2023-03-02 09:00:00", "Nacht 1: 2023-02-27 F51",
             "Nacht 2: 2023-02-28 G96", "Entdeckungsopposition", "1 zu sp\xc3\xa4t"},
            "Verz\xc3\xb6gerung bis Einreichung",
            "Entdeckungs-Zeitleiste",
            "Zeile 5: 703, beobachtet 2023-02-20 05:00:00, eingereicht 2034-06-01 00:00:00, Nacht 2023-02-19 (zu "
            "sp\xc3\xa4t)",
            "1 Zeile hat keine Beobachtungszeit und keinen Platz auf der Achse"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

TEST(TimelineTexts, DelaysInBothLanguages) {
  // One value per unit, plus the missing delay, which reads "-". 5400 s is 1.5 h and 483840 s is
  // 5.6 days; German writes these with a comma and has its own letters for days and years.
  const std::tuple<std::optional<double>, const char*, const char*> cases[] = {
      {std::nullopt, "-", "-"}, {42.0, "42 s", "42 s"},          {720.0, "12 min", "12 min"},
      {5400.0, "1.5 h", "1,5 h"}, {483840.0, "5.6 d", "5,6 T"}, {66268099.2, "2.1 y", "2,1 J"}};
  for (const auto& [seconds, english, german] : cases) {
    EXPECT_EQ(delay_text(seconds, Language::english), english);
    EXPECT_EQ(delay_text(seconds, Language::german), german);
  }
}

}  // namespace
}  // namespace vemora::timeline
