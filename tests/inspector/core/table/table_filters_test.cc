// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/layout/layout_file.h"
#include "inspector/core/table/table_filters.h"
#include "inspector/core/text/ui_texts.h"
#include "tests/inspector/core/result_rows.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::WamoMatchRow;
using vemora::inspector::testing::found_row;
using vemora::inspector::testing::utc;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Starts from an ordinary found row and changes nothing but the reason, so a predicate that
// answers differently does so because of that text.
WamoMatchRow with_reason(const std::string& reason) {
  WamoMatchRow row = found_row("2024 PT5", utc(2024, 8, 7, 10));
  row.reason = reason;
  return row;
}

}  // namespace

// Covers the table filters from the mode keys and their labels, through the stored settings, to
// the predicates on single rows and the final list of row indexes. The predicates are tested one
// by one first; collecting_rows then combines them with input origins, issue time and object
// choice, and status_texts checks how the outcome is worded.
class TableFiltersTest : public QObject {
  Q_OBJECT

 private slots:
  void modes_in_menu_order() {
    std::vector<std::string> keys;
    for (const auto& mode : TABLE_FILTER_MODES) keys.emplace_back(mode.key);
    // This comparison leaves the test when it fails, so the ten labels below are indexed only
    // after the mode list is known to have ten entries.
    QCOMPARE(keys, (std::vector<std::string>{"all", "winner", "problem", "late", "comet", "station_diff",
                                             "close_loser", "appended", "appended_late", "changed"}));
    for (const auto& mode : TABLE_FILTER_MODES) QVERIFY2(is_table_filter_mode(mode.key), mode.key);
    const char* const menu_en[] = {"Filter: all rows",          "Filter: winners",
                                   "Show problem rows only",    "Filter: late submissions",
                                   "Filter: comets",            "Filter: station code differences",
                                   "Filter: close losers < 1h", "Filter: appended rows",
                                   "Filter: appended late rows", "Filter: changed since last check"};
    const char* const menu_de[] = {"Filter: alle Zeilen",       "Filter: Winner",
                                   "Nur Problemzeilen anzeigen", "Filter: zu spät",
                                   "Filter: Kometen",           "Filter: Stationscode-Unterschiede",
                                   "Filter: knappe Verlierer < 1h", "Filter: nur zugeladene Daten",
                                   "Filter: zugeladene späte Daten", "Filter: geändert seit letzter Prüfung"};
    // The label arrays are matched to the modes by position, so a new or moved mode needs its
    // label at the same index in both languages.
    for (std::size_t i = 0; i < TABLE_FILTER_MODES.size(); ++i) {
      QCOMPARE(lookup_ui_text("en", "labels", TABLE_FILTER_MODES[i].menu_label), QString(menu_en[i]));
      QCOMPARE(lookup_ui_text("de", "labels", TABLE_FILTER_MODES[i].menu_label), QString(menu_de[i]));
    }
    QCOMPARE(q(table_filter_status_label("appended_late", "de")), QString("zugeladene späte Daten"));
    QCOMPARE(q(table_filter_status_label("close_loser", "en")), QString("close losers < 1h"));
    QCOMPARE(q(table_filter_status_label("changed", "de")), QString("geändert seit letzter Prüfung"));
    // A key that is no known mode comes back as its own label instead of an empty text.
    QCOMPARE(q(table_filter_status_label("mystery", "en")), QString("mystery"));
  }

  // The mode and the older problem_rows_only flag are stored side by side, so setting the mode
  // must update both. Otherwise the flag would still ask for problem rows after a switch to
  // "comet".
  void setting_a_mode_moves_the_problem_flag() {
    InspectorSettings settings;
    _set_table_filter(settings, "problem");
    QCOMPARE(q(settings.table_filter_mode), QString("problem"));
    QVERIFY(settings.problem_rows_only);
    _set_table_filter(settings, "comet");
    QVERIFY(!settings.problem_rows_only);
    QCOMPARE(q(effective_table_filter_mode(settings)), QString("comet"));
    // An unknown mode falls back to "all" and is not stored.
    _set_table_filter(settings, "bogus");
    QCOMPARE(q(settings.table_filter_mode), QString("all"));

    // A layout holding only the flag still filters problem rows.
    Histories histories;
    InspectorSettings restored;
    restore_layout_values(nlohmann::json::parse(R"({"problem_rows_only": true})"), restored, histories);
    QCOMPARE(q(effective_table_filter_mode(restored)), QString("problem"));
    // Starting from fresh settings keeps the flag restored above from leaking into the next
    // layout.
    restored = {};
    restore_layout_values(nlohmann::json::parse(R"({"table_filter_mode": "close_loser", "problem_rows_only": false})"),
                          restored, histories);
    QCOMPARE(q(effective_table_filter_mode(restored)), QString("close_loser"));
    // With an empty mode the flag decides. It was restored as false here, so the result is "all";
    // the layout above with a true flag gave "problem".
    restored.table_filter_mode.clear();
    QCOMPARE(q(effective_table_filter_mode(restored)), QString("all"));
  }

  // Qt runs reason_predicates once for each row added here. The column names and types must match
  // the QFETCH calls there.
  void reason_predicates_data() {
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("late");
    QTest::addColumn<bool>("problem");
    QTest::addColumn<bool>("station_diff");
    QTest::newRow("plain loser") << "Losing candidate" << false << false << false;
    // A late reason is expected to count as a problem too, so the rows that are late set both
    // flags.
    QTest::newRow("submitted too late") << "Submitted too late (12 years)" << true << true << false;
    QTest::newRow("too late") << "Observation came TOO LATE" << true << true << false;
    QTest::newRow("zu sp?t literal") << "Zu sp?t eingereicht" << true << true << false;
    QTest::newRow("zu spaet") << "zu spaet" << true << true << false;
    // Only the literal question mark counts, not the umlaut.
    QTest::newRow("zu spät umlaut") << "zu spät" << false << false << false;
    // The night count is recognized both as a digit and as a word, and in either case.
    QTest::newRow("only 1 night") << "Only 1 night in this opposition" << false << true << false;
    QTest::newRow("only one night") << "only one night" << false << true << false;
    QTest::newRow("no valid") << "No valid timetag" << false << true << false;
    QTest::newRow("kein g?lt") << "kein g?ltiger Zeitstempel" << false << true << false;
    QTest::newRow("kein gült umlaut") << "kein gültiger Zeitstempel" << false << false << false;
    QTest::newRow("wrong code") << "ignored due to WAMO's wrong code" << false << true << false;
    QTest::newRow("invalid wamo") << "Invalid WAMO id" << false << true << false;
    // The word elongation is not enough: the text must also hold the 30, as the next row shows.
    QTest::newRow("elongation 30") << "Elongation below 30 deg" << false << true << false;
    QTest::newRow("elongation alone") << "Elongation below limit" << false << false << false;
    // A station difference is a separate finding and does not make the row a problem by its
    // reason.
    QTest::newRow("station code") << "Station Code differs" << false << false << true;
    QTest::newRow("stationscode") << "Stationscode anders" << false << false << true;
  }
  void reason_predicates() {
    QFETCH(QString, reason);
    QFETCH(bool, late);
    QFETCH(bool, problem);
    QFETCH(bool, station_diff);
    const WamoMatchRow row = with_reason(reason.toStdString());
    QCOMPARE(_is_late_row(row), late);
    QCOMPARE(_is_problem_row(row), problem);
    QCOMPARE(_is_station_diff_row(row), station_diff);
  }

  void problem_and_station_from_other_fields() {
    WamoMatchRow row = with_reason("");
    QVERIFY(!_is_problem_row(row));
    // With an empty reason, the source alone turns the row into a problem.
    row.source = "not_found";
    QVERIFY(_is_problem_row(row));
    // Putting the source back to "found" leaves the warning as the one possible cause for the next
    // two checks.
    row.source = "found";
    row.wamo_code_warning = "WAMO code of another station";
    QVERIFY(_is_problem_row(row));
    QVERIFY(_is_station_diff_row(row));
    // The warning is cleared so that the decoded status has to carry the station difference by
    // itself, in capitals.
    row.wamo_code_warning.clear();
    row.status_decoded = "Found, STATION CODE changed";
    QVERIFY(_is_station_diff_row(row));
  }

  // The first rows give spellings that must be recognized, the last four near misses. Matching has
  // to respect word borders: "C/2025 A1" is a comet, but "XC/2025 A1" and "C/2025 A1B" are not,
  // and one digit more than in "CK25A010" also fails.
  void comet_rows_data() {
    QTest::addColumn<QString>("identified_as");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("comet");
    QTest::newRow("C/2025 A1") << "C/2025 A1" << "" << true;
    QTest::newRow("lower case, no blank") << "c/2025a12" << "" << true;
    QTest::newRow("P/2019 LM4") << "P/2019 LM4" << "" << true;
    QTest::newRow("packed") << "CK25A010" << "" << true;
    QTest::newRow("comet note") << "2024 PT5" << "has a Comet Note" << true;
    QTest::newRow("asteroid") << "2024 PT5" << "" << false;
    QTest::newRow("kind inside a word") << "XC/2025 A1" << "" << false;
    QTest::newRow("digits run into letters") << "C/2025 A1B" << "" << false;
    QTest::newRow("packed too long") << "CK25A0101" << "" << false;
    QTest::newRow("other letter") << "X/2025 A1" << "" << false;
  }
  void comet_rows() {
    QFETCH(QString, identified_as);
    QFETCH(QString, reason);
    QFETCH(bool, comet);
    WamoMatchRow row = with_reason(reason.toStdString());
    row.identified_as = identified_as.toStdString();
    // The observation line is the same in each data row, so the verdict can change only through
    // identified_as or the reason.
    row.input_line = "     K24P05T  C2024 08 07.12345 12 34 56.78 -01 02 03.4          19.0 G      M22";
    QCOMPARE(_is_comet_row(row), comet);
  }

  void close_losers() {
    struct Case {
      int seconds_after_winner;
      bool close;
    };
    // The limit is strict at both ends: 3599 seconds behind the winner is close, 3600 is not, and
    // a row submitted at the same second as the winner is no close loser either.
    const Case cases[] = {{59 * 60, true}, {3599, true}, {3600, false}, {0, false}, {4000, false}};
    for (const auto& c : cases) {
      // Both rows name the same object, which lets the second one be measured against the first as
      // its winner.
      std::vector<WamoMatchRow> rows{found_row("2024 PT5", utc(2024, 8, 7, 10), true),
                                     found_row("2024 PT5", utc(2024, 8, 7, 10) + std::chrono::seconds(c.seconds_after_winner))};
      const MarginIndex margins(rows);
      QVERIFY2(_is_close_loser_row(rows[1], margins) == c.close, std::to_string(c.seconds_after_winner).c_str());
      QVERIFY(!_is_close_loser_row(rows[0], margins));  // the winner itself never
    }
  }

  void appended_late_against_the_issue_time() {
    const auto issue = utc(2024, 8, 7, 12);
    // An empty reason makes sure that the first checks depend on the submission time alone.
    WamoMatchRow row = with_reason("");
    // A submission at exactly the issue time still counts as in time; one second later is late.
    row.submitted_at = utc(2024, 8, 7, 12, 0, 0);
    QVERIFY(!_is_appended_late_row(row, issue));
    row.submitted_at = utc(2024, 8, 7, 12, 0, 1);
    QVERIFY(_is_appended_late_row(row, issue));
    // Without an issue time only the reason decides.
    QVERIFY(!_is_appended_late_row(row, std::nullopt));
    // The reason is enough without an issue time, so the two tests for lateness are alternatives.
    row.reason = "submitted too late";
    QVERIFY(_is_appended_late_row(row, std::nullopt));
  }

  // Builds five rows that differ in origin, time and status, then checks which indexes each mode
  // and object choice lets through. The result holds indexes into rows, not copies of the rows.
  void collecting_rows() {
    std::vector<WamoMatchRow> rows{
        found_row("2024 PT5", utc(2024, 8, 7, 10), true),         // line 1, mpc
        found_row("2024 PT5", utc(2024, 8, 7, 12, 0, 1)),         // line 2, mpc_object, late
        found_row("2024 PT5", utc(2024, 8, 7, 11)),               // line 3, appended_file, in time
        found_row("2024 AB1", utc(2024, 8, 7, 13)),               // line 4, appended_file, late
        WamoMatchRow{},                                           // no input line
    };
    // The default row has no input line, so it can be found by "problem" through its source but
    // has no origin for the appended modes.
    rows[4].source = "not_found";
    // Pending when last checked, published now.
    rows[2].previous_category = "pending";
    rows[2].status_category = "published";
    InputOrigins origins;
    origins.kinds = {"mpc", "mpc_object", "appended_file", "appended_file"};
    // A 0 means that the row belongs to no input line.
    const std::vector<int> line_by_row{1, 2, 3, 4, 0};
    QCOMPARE(q(_row_input_origin_key(1, line_by_row, origins)), QString("mpc_object"));
    QCOMPARE(q(_row_input_origin_key(4, line_by_row, origins)), QString());
    QCOMPARE(q(_row_input_origin_key(9, line_by_row, origins)), QString());

    const MarginIndex margins(rows);
    // The context holds pointers to these local objects, so they have to outlive it and stay in
    // place while rows are collected.
    TableFilterContext context{&rows, &margins, utc(2024, 8, 7, 12), &line_by_row, &origins};
    const TableObjects objects(rows);
    struct Case {
      const char* mode;
      const char* object;
      std::vector<int> expected;
    };
    // "mpc_object" counts as appended just as "appended_file" does, while "mpc" does not, which
    // gives rows 1, 2 and 3. The issue time of 12:00 then drops row 2, submitted at 11:00, from
    // "appended_late". An object choice narrows the mode further: of rows 1 and 3, only row 3
    // belongs to "2024 ab1".
    const Case cases[] = {
        {"all", "", {0, 1, 2, 3, 4}},
        {"winner", "", {0}},
        {"problem", "", {4}},
        {"appended", "", {1, 2, 3}},
        {"appended_late", "", {1, 3}},
        {"appended_late", "2024 ab1", {3}},
        {"changed", "", {2}},
        {"changed", "2024 ab1", {}},
        {"all", "2024 pt5", {0, 1, 2}},
        {"all", "gone", {0, 1, 2, 3, 4}},  // an object no longer present filters nothing
    };
    for (const auto& c : cases) {
      // Fresh settings for each case keep one mode from influencing the next.
      InspectorSettings settings;
      _set_table_filter(settings, c.mode);
      QCOMPARE(_collect_rows_for_table(settings, context, c.object, objects), c.expected);
    }
  }

  void status_texts() {
    // Three found rows and one default row make a total of 3 in the texts below.
    std::vector<WamoMatchRow> rows(3, found_row("2024 PT5", utc(2024, 8, 7, 10)));
    rows.push_back(WamoMatchRow{});  // not "found": not counted in the total
    // Without rows, filter or object there is nothing to report, so the text stays empty.
    QCOMPARE(q(_table_filter_status_text({}, {"all", "", 0, 0, false}, "en")), QString());
    // The two numbers are the rows that match and the rows that are rendered. Zero matches still
    // produce a text, so an empty table is explained to the user.
    QCOMPARE(q(_table_filter_status_text(rows, {"winner", "", 0, 0, false}, "en")),
             QString("Showing 0 of 3 rows (winners)"));
    QCOMPARE(q(_table_filter_status_text(rows, {"late", "2024 PT5", 2, 2, false}, "de")),
             QString("Zeige 2 von 3 Zeilen (zu spät; Objekt: 2024 PT5)"));
    // Choosing an object is reason enough for a text, even when the mode is "all" and no row is
    // hidden.
    QCOMPARE(q(_table_filter_status_text(rows, {"all", "2024 PT5", 3, 3, false}, "en")),
             QString("Showing 3 of 3 rows (all rows; object: 2024 PT5)"));
    // When the display is cut, the text compares rendered with matching rows, 1000 of 1500, and no
    // longer uses the total of found rows.
    QCOMPARE(q(_table_filter_status_text(rows, {"all", "", 1500, 1000, true}, "en")),
             QString("Showing 1000 of 1500 rows (all rows); all 1500 rows remain available for CSV/filters"));
    QCOMPARE(q(_table_filter_status_text(rows, {"problem", "", 1500, 1000, true}, "de")),
             QString("Anzeige 1000 von 1500 Zeilen (Problemzeilen); alle 1500 Zeilen bleiben für CSV/Filter im "
                     "Speicher"));
    // Truncated with nothing rendered reads as the plain count.
    QCOMPARE(q(_table_filter_status_text(rows, {"all", "", 1500, 0, true}, "en")),
             QString("Showing 1500 of 3 rows (all rows)"));
    // Without a single found row the total is every row.
    const std::vector<WamoMatchRow> errors(2);
    // Neither default row is found, so the total falls back to both of them. The unknown mode "x"
    // appears as its own label.
    QCOMPARE(q(_table_filter_status_text(errors, {"x", "", 2, 2, false}, "en")), QString("Showing 2 of 2 rows (x)"));
  }
};

VEMORA_REGISTER_TEST(TableFiltersTest);
#include "table_filters_test.moc"
