// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/reports/color_legend.h"
#include "inspector/core/reports/discovery_audit.h"
#include "inspector/core/reports/report_dialogs.h"
#include "tests/inspector/core/golden.h"
#include "timeline/row_values.h"
#include "tests/inspector/core/report_rows.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::WamoMatchRow;
using vemora::inspector::testing::found_row;
using vemora::inspector::testing::golden_mismatch;
using vemora::inspector::testing::two_opposition_run;
using vemora::inspector::testing::utc;

namespace {

// Checks the discovery audit from the result rows to the finished texts, and the color legend
// drawn from the same rows. Small cases build their rows with found_row and overwrite single
// fields; the larger ones take two_opposition_run and compare whole TXT and CSV files with golden
// files. The audit input holds pointers to the rows and the summary, so both have to live until
// the text is built. Many results pass through q, because QCOMPARE prints both values of a QString
// when they differ.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Passed by pointer into the audit text, in the golden files as well, so a change here changes
// their expected content.
const std::vector<std::string> SUMMARY{"2024 PT5: winner M22 at 2024-08-07 10:00:00",
                                       "C/2025 A1: no winner"};

}  // namespace

class DiscoveryAuditTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this slot before rule_labels and then runs that slot once per row added here.
  // QFETCH finds the columns by name and type, so both slots have to change together.
  void rule_labels_data() {
    QTest::addColumn<bool>("winner");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("identified_as");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("de");
    QTest::newRow("nothing") << false << "" << "2024 PT5" << "" << "-" << "-";
    QTest::newRow("winner") << true << "Discovery winner" << "2024 PT5" << "" << "Winner" << "Winner";
    // A reason that speaks of one night is labelled with the two-night rule, since that is the
    // rule it touches.
    QTest::newRow("winner with one night") << true << "winner; only 1 night" << "2024 PT5" << ""
                                           << "Winner, 2 nights" << "Winner, 2-Nächte";
    // Two sources feed this label: "too late" in the reason gives the ten years, and the "C/"
    // designation gives the comet. The last case shows the same for "P/".
    QTest::newRow("late comet") << false << "Submitted too late" << "C/2025 A1" << ""
                                << "10 years, comet" << "10-Jahre, Komet";
    QTest::newRow("plain loser") << false << "Losing candidate" << "2024 PT5" << "" << "Timetag" << "Timetag";
    QTest::newRow("verlierer") << false << "Verlierer" << "2024 PT5" << "" << "Timetag" << "Timetag";
    // The reason is the one of the plain loser, but the filled warning turns Timetag into WAMO-ID.
    // The elongation case below likewise shows no Timetag beside its more specific label.
    QTest::newRow("loser with warning") << false << "Losing candidate" << "2024 PT5" << "code of 568"
                                        << "WAMO-ID" << "WAMO-ID";
    QTest::newRow("wrong code") << false << "ignored due to WAMO's wrong code" << "2024 PT5" << "" << "WAMO-ID"
                                << "WAMO-ID";
    QTest::newRow("no valid") << false << "No valid timetag found" << "2024 PT5" << "" << "Timetag" << "Timetag";
    QTest::newRow("kein g?lt") << false << "kein g?ltiger Timetag" << "2024 PT5" << "" << "Timetag" << "Timetag";
    QTest::newRow("elongation") << false << "losing candidate, elongation < 30" << "2024 PT5" << ""
                                << "Elongation" << "Elongation";
    // Fixes the order in which labels are joined. The warning and "invalid WAMO" both ask for
    // WAMO-ID, which still appears once, and "no valid" brings Timetag even though other labels
    // are present.
    QTest::newRow("all of them") << true << "only one night; too late; invalid WAMO; no valid; elongation 30"
                                 << "P/2019 LM4" << "w"
                                 << "Winner, 2 nights, 10 years, comet, WAMO-ID, Timetag, Elongation"
                                 << "Winner, 2-Nächte, 10-Jahre, Komet, WAMO-ID, Timetag, Elongation";
  }
  void rule_labels() {
    QFETCH(bool, winner);
    QFETCH(QString, reason);
    QFETCH(QString, identified_as);
    QFETCH(QString, warning);
    QFETCH(QString, en);
    QFETCH(QString, de);
    WamoMatchRow row = found_row(identified_as.toStdString(), utc(2024, 8, 7), winner);
    row.reason = reason.toStdString();
    row.wamo_code_warning = warning.toStdString();
    QCOMPARE(q(_audit_rule_for_row(row, "en")), en);
    QCOMPARE(q(_audit_rule_for_row(row, "de")), de);
  }

  void opposition_summary_example() {
    // Nights are written in the order of their earliest submissions, not of their dates.
    auto late_night = found_row("2026 AA", utc(2026, 1, 5, 10), false, "M22");
    // This night has the earlier date but the later submission, 5 January against 4 January for
    // the night of 2026-01-03, so sorting by date would give the wrong order.
    late_night.observation_night = "2026-01-01";
    late_night.opposition_no = 3;
    auto early_night = found_row("2026 AA", utc(2026, 1, 4, 9), false, "T08");
    early_night.observation_night = "2026-01-03";
    early_night.opposition_no = 3;
    auto single = found_row("2026 AA", utc(2027, 2, 1), false, "G96");
    single.observation_night = "2027-01-30";
    single.opposition_no = 4;
    // No opposition number and no night are set. found_row places the observation two hours before
    // the submission, at 2024-12-31 22:00, which is the night expected below.
    auto unnumbered = found_row("2026 AA", utc(2025, 1, 1), false, "F51");
    auto untimed = found_row("2026 AA", utc(2025, 1, 1), false, "F52");
    // With both times gone this row has no submission time to offer, and it adds nothing to the
    // expected lines.
    untimed.submitted_at.reset();
    untimed.observation_datetime.reset();
    const std::vector<WamoMatchRow> rows{unnumbered, untimed, late_night, early_night, single};
    // Opposition 3 is ready when its second night arrives, at 2026-01-05 10:00, and its candidate
    // is T08, the station that submitted first. One night alone leaves both values at "-". The
    // group without a number comes last although it was submitted earliest.
    QCOMPARE(_build_opposition_audit_summary_lines(rows, "en"),
             (std::vector<std::string>{
                 "Opposition summary:",
                 "Opp 3 | nights: 2026-01-03, 2026-01-01 | 2N-ready: 2026-01-05 10:00:00+00:00 | candidate: T08",
                 "Opp 4 | nights: 2027-01-30 | 2N-ready: - | candidate: -",
                 "Opp - | nights: 2024-12-31 | 2N-ready: - | candidate: -",
             }));
    // Index 0 is the heading, so index 1 is the line of opposition 3.
    QCOMPARE(_build_opposition_audit_summary_lines(rows, "de")[1],
             std::string("Opp 3 | Nächte: 2026-01-03, 2026-01-01 | 2N-fertig: 2026-01-05 10:00:00+00:00 | "
                         "Kandidat: T08"));
    // A row without any values yields no lines at all, not even the heading.
    QVERIFY(_build_opposition_audit_summary_lines({WamoMatchRow{}}, "en").empty());
    QVERIFY(!vemora::timeline::candidate_submission_time(untimed));
    QCOMPARE(*vemora::timeline::candidate_submission_time(unnumbered), *unnumbered.submitted_at);
  }

  void audit_rows() {
    const auto rows = two_opposition_run();
    const auto audit = _build_discovery_audit_rows(rows, "en");
    QCOMPARE(audit.size(), std::size_t{5});  // the row WAMO did not find has none
    // audit[3] comes from rows[4], the comet. Row numbers start at 1 and follow the run, so
    // skipping the row that was not found leaves a gap between 3 and 5.
    QCOMPARE(q(audit[3].row), QString("5"));  // but it is counted
    QCOMPARE(q(audit[0].ready_at), QString("2024-08-08T11:00:00+00:00"));
    // Fractions of a second are printed with six digits when there are any; the whole second above
    // has none.
    QCOMPARE(q(audit[1].ready_at), QString("2024-08-08T11:00:00.250000+00:00"));
    QCOMPARE(q(audit[1].two_station_note), QString("2N by two stations in the same night"));
    QCOMPARE(q(audit[2].satellite), QString("1"));
    // The reason and the station warning share one column, joined by "; ", and "Losing candidate"
    // from the row appears here in lower case.
    QCOMPARE(q(audit[4].reason), QString("losing candidate; WAMO code \"x1\" is from station 568, not T09"));
    // rows[5] is the row with the station warning. With its reason cleared the warning must stand
    // alone, without a leading "; ".
    WamoMatchRow warning_only = rows[5];
    warning_only.reason.clear();
    QCOMPARE(q(_build_discovery_audit_rows({warning_only}, "en")[0].reason), q(warning_only.wamo_code_warning));
  }

  void audit_texts_match_golden_files() {
    const auto rows = two_opposition_run();
    for (const char* lang : {"en", "de"}) {
      const std::string text = _build_discovery_audit_text({&rows, &SUMMARY, true, lang});
      const std::string txt = discovery_audit_txt(text);
      // The file adds just the closing line break to the text.
      QCOMPARE(txt, text + "\n");
      const std::string mismatch = golden_mismatch(std::string("discovery_audit_") + lang + ".txt", txt);
      QVERIFY2(mismatch.empty(), mismatch.c_str());
    }
    const std::string csv = discovery_audit_csv(_build_discovery_audit_rows(rows, "en"));
    const std::string mismatch = golden_mismatch("discovery_audit.csv", csv);
    QVERIFY2(mismatch.empty(), mismatch.c_str());
    // The quotes around x1 have to be doubled inside a quoted field, or a CSV reader would end the
    // field at the first of them.
    QVERIFY(csv.find("\"losing candidate; WAMO code \"\"x1\"\" is from station 568, not T09\"") != std::string::npos);
  }

  void audit_text_edges() {
    const std::vector<WamoMatchRow> none;
    QCOMPARE(q(_build_discovery_audit_text({&none, nullptr, false, "en"})), QString("No evaluation available yet."));
    QCOMPARE(q(_build_discovery_audit_text({&none, nullptr, false, "de"})), QString("Noch keine Auswertung vorhanden."));
    // The summary is only printed when there are audit rows to go with it.
    QCOMPARE(q(_build_discovery_audit_text({&none, &SUMMARY, false, "en"})), QString("No evaluation available yet."));
    // No rows still give a header line, so the file can be opened as a table.
    QCOMPARE(discovery_audit_csv({}), std::string(DISCOVERY_AUDIT_CSV_HEADER) + "\n");
    QCOMPARE(discovery_audit_csv({}, "\r\n"), std::string(DISCOVERY_AUDIT_CSV_HEADER) + "\r\n");
    // The chosen line ending replaces the inner "\n" too and is also used for the closing one.
    QCOMPARE(discovery_audit_txt("a\nb", "\r\n"), std::string("a\r\nb\r\n"));

    // Without a winner there is no contrast line; empty values print "-".
    std::vector<WamoMatchRow> rows{found_row("2024 PT5", utc(2024, 8, 7))};
    const std::string text = _build_discovery_audit_text({&rows, nullptr, false, "en"});
    QVERIFY(text.find("Audit contrast") == std::string::npos);
    rows[0].is_discovery = true;
    // Turning the same row into the winner brings the contrast line, and it has to open the text.
    // The third input value is the mode flag: false prints as "no".
    QVERIFY(_build_discovery_audit_text({&rows, nullptr, false, "en"})
                .starts_with("Audit contrast: winner: M22 | 2N ready: - | mode: count two different stations = no\n"));
  }

  void window_and_dialog_texts() {
    QCOMPARE(discovery_audit_window_title("de"), std::string("Discovery-Audit"));
    QCOMPARE(color_legend_window_title("de"), std::string("Oppositions-Farblegende"));
    QCOMPARE(reports_folder_title("de"), std::string("Reports-Ordner öffnen"));
    const SaveDialogTexts txt = discovery_audit_txt_dialog("de");
    QCOMPARE(txt.title, std::string("Discovery-Audit TXT"));
    QCOMPARE(txt.default_suffix, std::string(".txt"));
    // The name and pattern pairs are ordered: the format itself comes first and the entry for all
    // files last.
    QCOMPARE(discovery_audit_csv_dialog("en").file_types,
             (std::vector<std::pair<std::string, std::string>>{{"CSV", "*.csv"}, {"All files", "*.*"}}));
    QCOMPARE(review_report_dialog("de").title, std::string("Prüfbericht speichern"));
  }

  void colour_legend() {
    const auto rows = two_opposition_run();
    // Color and label are joined into one string, so a failure covers a wrong color as well as a
    // wrong name or order.
    auto labels = [](const std::vector<LegendEntry>& entries) {
      std::vector<std::string> out;
      for (const auto& e : entries) out.push_back(e.color + " " + e.label);
      return out;
    };
    // Two objects in the table: one entry per object of the listed rows.
    QCOMPARE(labels(_opposition_color_legend_entries(rows, {4, 0, 5}, "de")),
             (std::vector<std::string>{std::string(object_color(2)) + " Objekt C/2025 A1",
                                       std::string(object_color(0)) + " Objekt 2024 PT5", "#ffb000 Winner-Blinken",
                                       "#b7d7ff aktuelle Zeile"}));

    // Rows 0, 1, 2 and 5 are all 2024 PT5. With a single object the legend switches from objects
    // to oppositions, and the row without a number gets the gray entry.
    WamoMatchRow unnumbered = rows[2];
    unnumbered.opposition_no.reset();
    std::vector<WamoMatchRow> one_object{rows[0], rows[1], unnumbered, rows[5]};
    // The empty index list yields entries for the whole run, in the order of its rows, which is
    // why "unknown" stands between the two oppositions. The years 2024 and 2025 match the
    // observation times.
    QCOMPARE(labels(_opposition_color_legend_entries(one_object, {}, "en")),
             (std::vector<std::string>{std::string(opposition_color(1)) + " Opposition 1 (2024)",
                                       "#808080 unknown", std::string(opposition_color(2)) + " Opposition 2 (2025)",
                                       "#ffb000 winner blink", "#b7d7ff current line"}));
    // Both rows of opposition 1 lose their observation time, so neither can supply a year and the
    // label ends after the number.
    one_object[1].observation_datetime.reset();
    one_object[0].observation_datetime.reset();
    QCOMPARE(labels(_opposition_color_legend_entries(one_object, {0}, "en"))[0],
             std::string(opposition_color(1)) + " Opposition 1");
    // Without any rows the gray entry is still listed, followed by the two fixed ones.
    QCOMPARE(labels(_opposition_color_legend_entries({}, {}, "de")),
             (std::vector<std::string>{"#808080 unbekannt", "#ffb000 Winner-Blinken", "#b7d7ff aktuelle Zeile"}));
    QVERIFY(color_legend_intro("en").starts_with("Same color = same opposition."));
  }
};

VEMORA_REGISTER_TEST(DiscoveryAuditTest);
#include "discovery_audit_test.moc"
