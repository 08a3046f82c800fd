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
const std::string A_AGAIN = "     K24P05T  C2024 08 07.12345 12 34 56.78 -01 02 03.4          19.0 Gx9ab  M22";
const std::string B = "     K24P05T  C2024 08 07.22345 12 35 56.78 -01 03 03.4          19.1 G      M22";

}  // namespace

class DuplicateReportTest : public QObject {
  Q_OBJECT

 private slots:
  void appended_lines_are_split() {
    // A is not in the input yet: A and B are new, the repeat of A is its duplicate.
    const DuplicateSplit split = _split_duplicate_append_lines({A, B, A_AGAIN}, {"", "not an observation"});
    QCOMPARE(split.new_lines, (std::vector<std::string>{A, B}));
    QCOMPARE(split.duplicates, (std::vector<std::string>{A_AGAIN}));
    QCOMPARE(split.pairs, (std::vector<DuplicatePair>{{A, A_AGAIN}}));

    // Against the input, a repeat goes with the first existing line of its key.
    const auto existing = existing_input_lines(A + "\r\n\n" + A_AGAIN + "\n");
    QCOMPARE(existing, (std::vector<std::string>{A, A_AGAIN}));
    const DuplicateSplit again = _split_duplicate_append_lines({A_AGAIN, "", B}, existing);
    QCOMPARE(again.new_lines, (std::vector<std::string>{"", B}));
    QCOMPARE(again.pairs, (std::vector<DuplicatePair>{{A, A_AGAIN}}));
  }

  void duplicate_input_lines_are_removed() {
    InputOrigins origins;
    origins.kinds = {"mpec", "mpec", "mpc_object"};
    origins.labels = {"MPEC 2024-P99", "MPEC 2024-P99", "MPC-Objektdaten"};
    const DuplicateRemoval removal = _remove_duplicate_input_lines("X\n\nx \nY\n", origins, "en");
    QCOMPARE(removal.content, std::string("X\n\nY"));
    QCOMPARE(removal.removed, (std::vector<std::string>{"x "}));
    QCOMPARE(removal.pairs, (std::vector<DuplicatePair>{{"", "x "}}));
    QCOMPARE(removal.origins.kinds, (std::vector<std::string>{"mpec", "mpc_object"}));
    QCOMPARE(removal.origins.labels, (std::vector<std::string>{"MPEC 2024-P99", "MPC-Objektdaten"}));

    // Lines without a stored origin are typed in; an observation repeated
    // with other identifiers goes too.
    const DuplicateRemoval typed = _remove_duplicate_input_lines(A + "\n" + B + "\n" + A_AGAIN, {}, "de");
    QCOMPARE(typed.content, A + "\n" + B);
    QCOMPARE(typed.origins.kinds, (std::vector<std::string>{"manual", "manual"}));
    QCOMPARE(typed.origins.labels, (std::vector<std::string>{"manuell", "manuell"}));
    QVERIFY(_remove_duplicate_input_lines("X\nY", {}, "en").removed.empty());
  }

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
    QCOMPARE(_duplicate_report_pairs(lines, {{"x", "a"}}),
             (std::vector<DuplicatePair>{{"", "a"}, {"", "b"}, {"", "c"}}));
    const std::vector<DuplicatePair> remembered{{"1", "a"}, {"2", "b"}, {"3", "c"}};
    QCOMPARE(_duplicate_report_pairs(lines, remembered), remembered);
    QVERIFY(_duplicate_report_text(_duplicate_report_pairs(lines, {}), "en").ends_with(
        "\n    3  vorhanden    \n       ausgeblendet c\n"));
  }

  void report_files_match_golden_files() {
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
    QVERIFY(html.find("&lt;script&gt;alert(&#x27;&amp;&#x27;)&lt;/script&gt; &quot;ü&quot;") != std::string::npos);
  }

  void ades_report_text() {
    const std::string text = ades_conversion_report_text(
        "https://example.invalid/a.xml", 1, {"Line 3: no magnitude band", "Line 4: station missing"}, "de");
    const std::string mismatch = golden_mismatch("ades_report_de.txt", text + "\n");
    QVERIFY2(mismatch.empty(), mismatch.c_str());
  }
};

VEMORA_REGISTER_TEST(DuplicateReportTest);
#include "duplicate_report_test.moc"
