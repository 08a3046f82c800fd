// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/input/input_source.h"
#include "inspector/core/reports/ades_report.h"
#include "inspector/core/reports/duplicate_report.h"
#include "tests/inspector/core/golden.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::inspector::testing::golden_mismatch;

namespace {

// The same observation with two different MPC-internal identifiers between
// the band and the station.
const std::string A = "     K24P05T  C2024 08 07.12345 12 34 56.78 -01 02 03.4          19.0 G      M22";
// Only "x9ab" behind the band differs from A. It takes the place of four blanks, so the station
// keeps its columns.
const std::string A_AGAIN = "     K24P05T  C2024 08 07.12345 12 34 56.78 -01 02 03.4          19.0 Gx9ab  M22";

}  // namespace

// In each pair the first line is the one already present and the second is the duplicate that was
// hidden. An empty first line means that the present line is not known.
class DuplicateReportTest : public QObject {
  Q_OBJECT

 private slots:
  void messages() {
    QCOMPARE(duplicates_removed_message(1, "en").text,
             std::string("Removed 1 duplicate input rows. The upper/first row was kept."));
    QCOMPARE(duplicates_removed_message(3, "de").title, std::string("Dubletten entfernt"));
    QCOMPARE(no_input_rows_message("de").text, std::string("Keine Eingabezeilen vorhanden."));
    QCOMPARE(no_duplicate_rows_message("en").title, std::string("Duplicates"));
    QCOMPARE(no_duplicate_report_message("/r/wamo_duplicate_append_report.txt", "en").text,
             std::string("No duplicate report exists yet.\n\nThe report is created when duplicates are hidden and "
                         "will be stored here:\n/r/wamo_duplicate_append_report.txt"));
    QCOMPARE(no_ades_report_message("de").title, std::string("ADES-Konvertierungsbericht"));
  }

  void pairs_without_memory_show_empty_existing_lines() {
    const std::vector<std::string> lines{"a", "b", "c"};
    // One remembered pair does not cover three hidden lines, so it is not used, not even for "a",
    // and every line is paired with an empty first part.
    QCOMPARE(_duplicate_report_pairs(lines, {{"x", "a"}}),
             (std::vector<DuplicatePair>{{"", "a"}, {"", "b"}, {"", "c"}}));
    const std::vector<DuplicatePair> remembered{{"1", "a"}, {"2", "b"}, {"3", "c"}};
    // With one pair for each line, in the same order, the remembered pairs come back unchanged.
    QCOMPARE(_duplicate_report_pairs(lines, remembered), remembered);
    // The words "vorhanden" and "ausgeblendet" are expected in the English report too. The unknown
    // present line leaves its place blank but keeps its label.
    QVERIFY(_duplicate_report_text(_duplicate_report_pairs(lines, {}), "en").ends_with(
        "\n    3  vorhanden    \n       ausgeblendet c\n"));
  }

  void report_files_match_golden_files() {
    // The second pair combines an unknown present line with markup, both kinds of quotes and a
    // letter outside ASCII, so one pair covers the escaping.
    const std::vector<DuplicatePair> pairs{{A, A_AGAIN}, {"", "<script>alert('&')</script> \"ü\""}};
    for (const char* lang : {"en", "de"}) {
      struct File {
        std::string name;
        std::string text;
      };
      const File files[] = {{std::string("duplicate_report_") + lang + ".txt", duplicate_report_txt_file(pairs, lang)},
                            {std::string("duplicate_report_") + lang + ".html", duplicate_report_html_file(pairs, lang)}};
      for (const auto& file : files) {
        const std::string mismatch = golden_mismatch(file.name, file.text);
        QVERIFY2(mismatch.empty(), mismatch.c_str());
      }
    }
    const std::string html = duplicate_report_html_file(pairs, "en");
    QVERIFY(html.find("<script>") == std::string::npos);
    // Input lines are shown as text: angle brackets, the ampersand and both quotes become
    // entities, while "ü" stays as it is.
    QVERIFY(html.find("&lt;script&gt;alert(&#x27;&amp;&#x27;)&lt;/script&gt; &quot;ü&quot;") != std::string::npos);
  }

  void ades_report_text() {
    const std::string text = ades_conversion_report_text(
        "https://example.invalid/a.xml", 1, {"Line 3: no magnitude band", "Line 4: station missing"}, "de");
    // The line break added here is part of what is compared with the golden file.
    const std::string mismatch = golden_mismatch("ades_report_de.txt", text + "\n");
    QVERIFY2(mismatch.empty(), mismatch.c_str());
  }
};

VEMORA_REGISTER_TEST(DuplicateReportTest);
#include "duplicate_report_test.moc"
