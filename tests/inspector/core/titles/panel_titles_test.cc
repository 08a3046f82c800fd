// SPDX-License-Identifier: BSD-3-Clause
#include <optional>
#include <string>
#include <vector>

#include <QTest>

#include "inspector/core/context/app_info.h"
#include "inspector/core/titles/panel_titles.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

// Checks the strings shown in panel titles, the about box and tooltips, and the counting behind
// the table title. The title functions take the base title, the language and the values to show,
// and add just the parts that have a value. For the table, rows go one by one into a
// TableRowCounter, whose counts() result is then handed to table_panel_title. English and German
// are both compared in full, including singular and plural forms.
class PanelTitlesTest : public QObject {
  Q_OBJECT

 private slots:
  // Zero observations, an empty object name and a missing issue time each add nothing to the
  // title. The parts that are present keep a fixed order: count, object, issue.
  void input_title() {
    QCOMPARE(input_panel_title("Input window", "en", 0, "", std::nullopt), QString("Input window"));
    QCOMPARE(input_panel_title("Input window", "en", 1, "", std::nullopt), QString("Input window (1 observation)"));
    QCOMPARE(input_panel_title("Eingabefenster", "de", 2, "", std::nullopt),
             QString("Eingabefenster (2 Beobachtungen)"));
    // The time has seven seconds on purpose: the title stops at the minute, so 05:06:07 reads
    // 05:06 UT.
    const QDateTime issue(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
    QCOMPARE(input_panel_title("Input window", "en", 12, "2026 EX1", issue),
             QString("Input window (12 observations) - Object: 2026 EX1 - Issue: 2026-03-04 05:06 UT"));
    QCOMPARE(input_panel_title("Eingabefenster", "de", 1, "2026 EX1", std::nullopt),
             QString("Eingabefenster (1 Beobachtung) - Objekt: 2026 EX1"));
  }

  // Here a missing count, not a zero, gives the bare title. One return takes the singular in both
  // languages, and in German the adjective stays the same while the noun changes.
  void result_title() {
    QCOMPARE(result_panel_title("WAMO output window", "en", std::nullopt), QString("WAMO output window"));
    QCOMPARE(result_panel_title("WAMO output window", "en", 1), QString("WAMO output window (1 valid return)"));
    QCOMPARE(result_panel_title("WAMO-Ausgabefenster", "de", 3),
             QString("WAMO-Ausgabefenster (3 gültige Rückgaben)"));
    QCOMPARE(result_panel_title("WAMO-Ausgabefenster", "de", 1), QString("WAMO-Ausgabefenster (1 gültige Rückgabe)"));
  }

  void table_counts_only_found_rows() {
    struct Row {
      const char* source;
      // A row gives its opposition either as a number or as an index, and both may be absent, as
      // in the row that was asked by its obsID.
      std::optional<int> opposition_no;
      std::optional<int> opposition_index;
      const char* identified_as;
      const char* iau_desig;
      std::string input_line;
      const char* wamo_code;
    };
    // Lines of the demo submission: (99516) waits in a processing queue and
    // K21V32W is in the ITF, so WAMO names no object for them.
    const std::string queued = "99516         C2025 11 13.58896302 54 32.90 +22 22 05.4          19.3 RV~9KlxD29";
    const std::string queued_too = "99516         C2025 11 13.60310502 54 31.91 +22 22 03.3          19.1 RV~9KlxD29";
    const std::string in_itf = "     K21V32W  C2025 11 13.60310502 57 02.17 +22 27 31.0          20.5 RV~9JkpD29";
    const std::vector<Row> rows{
        {"found", 1, std::nullopt, "(433) Eros", "", "", ""},
        {"found", 2, std::nullopt, " (433) Eros ", "", "", ""},
        {"found", std::nullopt, 2, "", "2026 AB", "", ""},
        {"found", std::nullopt, 5, "", "", "", "K26A00B"},
        {"found", 1, std::nullopt, "", "", queued, "BMWMWi0100004C9401000000C"},
        {"found", 1, std::nullopt, "", "", queued_too, "BMWMWi0100004C9401000000D"},
        {"found", 1, std::nullopt, "", "", in_itf, "BMWMWi0100004C93010000007"},
        // Asked by its obsID, astrometry withheld: nothing names its object.
        {"found", std::nullopt, std::nullopt, "", "", "BMWMWi0100004C9401000000E", "BMWMWi0100004C9401000000E"},
        {"not_found", 9, std::nullopt, "other", "", "", ""},
        {"error", 10, std::nullopt, "", "", "", ""},
    };
    // The rows repeat opposition numbers and name some objects more than once, so the totals stay
    // below the number of rows. Oppositions 9 and 10 belong to the not_found and error rows and
    // must not be counted.
    TableRowCounter counter;
    for (const Row& row : rows)
      counter.add(row.source, row.opposition_no, row.opposition_index, row.identified_as, row.iau_desig,
                  row.input_line, row.wamo_code);
    TableCounts counts = counter.counts();
    // The found rows give 1, 2, index 2, index 5 and then 1 again. Number 2 and index 2 are the
    // same opposition, which leaves 1, 2 and 5.
    QCOMPARE(counts.oppositions, 3);
    QCOMPARE(counts.objects, 5);
    QCOMPARE(table_panel_title("Table window", "en", counts), QString("Table window (3 oppositions / 5 objects)"));
    // TableCounts is filled in the order oppositions, objects. The singular and plural forms are
    // chosen for the two numbers in both German titles.
    QCOMPARE(table_panel_title("Tabellenfenster", "de", TableCounts{1, 1}),
             QString("Tabellenfenster (1 Opposition / 1 Objekt)"));
    QCOMPARE(table_panel_title("Tabellenfenster", "de", TableCounts{2, 4}),
             QString("Tabellenfenster (2 Oppositionen / 4 Objekte)"));
  }

  void about_box_text() {
    QCOMPARE(about_title("en"), QString("About"));
    QCOMPARE(about_title("de"), QString("Info"));
    // The version and its date are written out here, so a new release has to change these
    // expectations. The executable path is shown exactly as passed in.
    QCOMPARE(about_text("en", "/opt/vemora/vemora_gui"),
             QString("Vemora\nVersion: 2026.07.12\nVersion date: 2026-07-12\nExecutable: /opt/vemora/vemora_gui"));
    QCOMPARE(about_text("de", "/x"),
             QString("Vemora\nVersion: 2026.07.12\nVersionsdatum: 2026-07-12\nAusführbare Datei: /x"));
  }

  // A line break replaces the blanks after a full stop. The dot in 2.5 has no blank after it and
  // stays, and two blanks give one break, not a break and a leftover blank.
  void tooltip_sentences_on_their_own_lines() {
    QCOMPARE(tooltip_sentence_lines("Type a number. Ambiguous input produces an error."),
             QString("Type a number.\nAmbiguous input produces an error."));
    QCOMPARE(tooltip_sentence_lines("Version 2.5 stays."), QString("Version 2.5 stays."));
    QCOMPARE(tooltip_sentence_lines("a.  b"), QString("a.\nb"));
  }
};

VEMORA_REGISTER_TEST(PanelTitlesTest);
#include "panel_titles_test.moc"
