// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include <string>
#include <vector>

#include "engine/discovery/discovery.h"
#include "engine/discovery/station_summary.h"
#include "inspector/core/summary/summary_lines.h"
#include "inspector/core/summary/summary_texts.h"
#include "tests/engine/discovery/discovery_test_rows.h"
#include "tests/inspector/test_registry.h"

using namespace vemora;
using namespace vemora::inspector;
using testing_rows::Obs;

namespace {

// Two objects: 2023 AB1, which F51 won, and 2023 CD2, seen on one night only.
std::vector<WamoMatchRow> decided_rows() {
  // F51 appears at index 0 and 2, and later checks rely on these positions. F51 submits first, on
  // 2023-03-01 at 10:00, and G96 follows on 2023-03-02 at 09:00, which is the 23:00:00 that G96
  // loses by. E12 submits before both, but its elongation of 20 degrees puts it out.
  std::vector<WamoMatchRow> rows = testing_rows::make_rows({
      {.station = "F51", .observed = "2023-02-27 22:00:00", .submitted = "2023-03-01 10:00:00"},
      {.station = "G96", .observed = "2023-02-28 22:00:00", .submitted = "2023-03-02 09:00:00"},
      {.station = "F51", .observed = "2023-02-28 23:00:00", .submitted = "2023-03-02 10:00:00"},
      {.station = "E12", .observed = "2023-02-26 22:00:00", .submitted = "2023-02-27 09:00:00", .elongation = 20.0},
      {.station = "T05", .observed = "2023-05-02 10:00:00", .submitted = "2023-05-02 12:00:00",
       .object = "K23C00D", .identified_as = "2023 CD2"},
  });
  // The verdicts are written into the rows themselves, so this has to run before a summary is
  // built from them; decided_view takes the rows as const and evaluates nothing.
  evaluate_discovery(rows, testing_rows::settings_with());
  return rows;
}

// A line set aside before WAMO because of its X-year note; 80 columns.
const std::string X_YEAR_LINE = "     K23A00B  X2023 02 27.95000 10 00 00.00 +10 00 00.0          18.5 V      691";

// Builds the view in two steps from the same rows: the station summary first, then the lines. Both
// steps need the identical vector, because a station refers to its observations by their index in
// it.
StationSummaryView decided_view(const std::vector<WamoMatchRow>& rows) {
  const std::vector<std::string> input_lines{X_YEAR_LINE};
  StationSummaryOptions options;
  options.input_lines = input_lines;
  // The night setting comes from the same settings_with() that decided_rows evaluates with, so the
  // summary and the verdicts work from one definition of a night.
  options.station_night = testing_rows::settings_with().station_night;
  return summary_view(build_station_summary(rows, options), rows);
}

// The comma goes in front of a part only once text has been collected, so a single key comes out
// bare and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const auto& part : parts) text += (text.empty() ? "" : ",") + part;
  return text;
}

// Makes a row with just the fields that these tests of the result text vary; the rest keep their
// defaults. The distance is in seconds, and nullopt stands for a loser whose distance is not
// known.
StationSummaryRow standing(StationStanding standing, std::optional<long long> distance = std::nullopt,
                           std::vector<OutReason> reasons = {}, bool satellite = false) {
  StationSummaryRow row;
  row.standing = standing;
  row.loser_distance_seconds = distance;
  row.out_reasons = std::move(reasons);
  row.satellite = satellite;
  return row;
}

}  // namespace

// The first three tests share the rows of decided_rows and look at one view from different sides:
// its lines, the object filter and the headlines. The last two need no view and feed hand-made
// values to the text functions, in English and German.
class SummaryLinesTest : public QObject {
  Q_OBJECT

 private slots:
  // One line per station and object in the summary's order, each with the
  // table's keys of its object; the X-year line, which has no row, goes with
  // its object.
  void lines_carry_each_station_with_its_objects_keys() {
    const auto rows = decided_rows();
    const StationSummaryView view = decided_view(rows);
    // QCOMPARE leaves the test on a mismatch, so this check also guards the indexing of objects
    // below.
    QCOMPARE(view.objects.size(), std::size_t{2});
    // Stations are reached through the lines, so the list inside the object entry is expected to
    // be empty.
    QVERIFY(view.objects[0].stations.empty());
    QStringList got;
    // Each line is flattened to one string, so a single comparison covers order, object, station,
    // opposition mark, keys and result. line.object is an index into view.objects.
    for (const SummaryLine& line : view.lines) {
      got << QString::fromStdString(view.objects[line.object].designation + " " + line.station.station + " " +
                                    (line.winner_opposition ? "W" : "-") + " " + joined(line.object_keys) + " " +
                                    summary_result_text(line.station, "en"));
    }
    // The W marks the opposition that was won, not the station that won it: E12 and G96 carry it
    // too. The 691 entry has none, since it comes from the X-year input line and not from a row.
    const QStringList expected{
        "2023 AB1 E12 W 2023 ab1 out: elongation",
        "2023 AB1 F51 W 2023 ab1 won",
        "2023 AB1 G96 W 2023 ab1 lost by 23:00:00",
        "2023 AB1 691 - 2023 ab1 out: X year",
        "2023 CD2 T05 - 2023 cd2 competed, no winner",
    };
    QCOMPARE(got, expected);
    QCOMPARE(view.lines[1].station.rows, (std::vector<std::size_t>{0, 2}));
  }

  // An empty key lets all five lines through. The other keys are written in lower case, as the
  // lines store them, and an unknown key keeps nothing. The X-year line counts for its object,
  // which makes 4 and not 3 for 2023 AB1.
  void object_filter_keeps_the_objects_lines() {
    const auto rows = decided_rows();
    const StationSummaryView view = decided_view(rows);
    const std::vector<std::pair<std::string, std::size_t>> cases{
        {"", 5}, {"2023 ab1", 4}, {"2023 cd2", 1}, {"2023 zz9", 0}};
    for (const auto& [key, count] : cases) {
      std::size_t kept = 0;
      for (const SummaryLine& line : view.lines) kept += passes_object_filter(line, key) ? 1 : 0;
      QCOMPARE(kept, count);
    }
  }

  // The winner and the station that completes the second night can differ: F51 has the earliest
  // submission, while G96 is the one whose submission on 2023-03-02 at 09:00 makes the object
  // ready, an hour before F51's own second one.
  void headlines_name_the_winner_and_who_made_it_ready() {
    const auto rows = decided_rows();
    const StationSummaryView view = decided_view(rows);
    QCOMPARE(object_headline(view.objects[0], "en"),
             std::string("2023 AB1, Opposition #1: discovery opposition, winner F51, 2N-ready 2023-03-02 09:00:00 "
                         "via G96"));
    QCOMPARE(object_headline(view.objects[0], "de"),
             std::string("2023 AB1, Opposition #1: Entdeckungsopposition, Gewinner F51, 2N-fertig 2023-03-02 09:00:00 "
                         "durch G96"));
    // Without a winner the headline shrinks to the designation and a short note, with no
    // opposition number and no ready time.
    QCOMPARE(object_headline(view.objects[1], "en"), std::string("2023 CD2: no winner"));
    QCOMPARE(object_headline(view.objects[1], "de"), std::string("2023 CD2: kein Gewinner"));
  }

  // In English the window says what the command line's table says.
  void results_in_both_languages() {
    struct Case {
      StationSummaryRow row;
      std::string de;
    };
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds. A loser without a distance drops the "by"
    // part, several out reasons are joined in the order given, and the satellite note goes at the
    // end.
    const std::vector<Case> cases{
        {standing(StationStanding::won), "gewonnen"},
        {standing(StationStanding::lost, 3723), "verloren um 1:02:03"},
        {standing(StationStanding::lost), "verloren"},
        {standing(StationStanding::competed), "konkurriert, kein Gewinner"},
        {standing(StationStanding::out, std::nullopt, {OutReason::late, OutReason::elongation}),
         "ausgeschieden: zu spät, Elongation"},
        {standing(StationStanding::out, std::nullopt,
                  {OutReason::no_match, OutReason::malformed, OutReason::wamo_error, OutReason::x_year,
                   OutReason::wrong_code, OutReason::no_time}),
         "ausgeschieden: kein WAMO-Treffer, fehlerhaft, WAMO-Fehler, X-Jahr, falscher WAMO-Code, keine Zeit"},
        {standing(StationStanding::won, std::nullopt, {}, true), "gewonnen (Satellit)"},
    };
    for (const Case& c : cases) {
      // The English side has no literal of its own: it is compared with station_standing_text, so
      // a change of wording there has to be followed by summary_result_text.
      QCOMPARE(summary_result_text(c.row, "en"), station_standing_text(c.row));
      QCOMPARE(summary_result_text(c.row, "de"), c.de);
    }
  }

  void delays_and_times_as_the_table_writes_them() {
    // The unit grows with the value: 5400 s is 1.5 hours, and a year counts as 365.2425 days.
    // German differs in the decimal comma and in the letters for days and years. A missing delay
    // is a dash in both.
    const std::vector<std::tuple<std::optional<double>, std::string, std::string>> cases{
        {45.0, "45 s", "45 s"},          {5400.0, "1.5 h", "1,5 h"},
        {5.6 * 86400, "5.6 d", "5,6 T"}, {2.1 * 365.2425 * 86400, "2.1 y", "2,1 J"},
        {std::nullopt, "-", "-"},
    };
    for (const auto& [seconds, en, de] : cases) {
      QCOMPARE(summary_delay_text(seconds, "en"), en);
      QCOMPARE(summary_delay_text(seconds, "de"), de);
    }
    // Half a second is cut off and not rounded up, so the text stays at :04.
    QCOMPARE(summary_time_text(testing_rows::utc("2024-08-07 22:40:04.5")), std::string("2024-08-07 22:40:04"));
    QCOMPARE(summary_time_text(std::nullopt), std::string("-"));
    QCOMPARE(summary_opposition_title(3, "de"), std::string("Opposition #3"));
    QCOMPARE(summary_opposition_title(std::nullopt, "en"), std::string("opposition unknown"));
  }
};

VEMORA_REGISTER_TEST(SummaryLinesTest);
#include "summary_lines_test.moc"
