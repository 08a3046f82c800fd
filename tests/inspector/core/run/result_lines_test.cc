// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/run/result_lines.h"
#include "tests/inspector/core/result_rows.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::WamoMatchRow;
using vemora::inspector::testing::utc;

namespace {

// Checks how result rows are tied to the input lines they came from, put in input order and turned
// into the text of the output window. Rows are matched against the whole input text or against its
// lines already cut, and both ways must give the same numbers, counted from 1 with 0 for no line.
// Those numbers decide the row order, and the row order decides the order of the text lines.
WamoMatchRow line_row(const std::string& line) {
  WamoMatchRow row;
  row.input_line = line;
  return row;
}

}  // namespace

class ResultLinesTest : public QObject {
  Q_OBJECT

 private slots:
  // Both copies of the submission time go, not just the leading one, and the observation time is
  // put in front. The blanks around the second copy stay, hence the two blanks before (MPS 1).
  void clean_status_line_cuts_every_submission_time() {
    WamoMatchRow row;
    row.submitted_at = utc(2024, 8, 7, 12, 0, 1);
    row.observation_datetime = utc(2024, 8, 7, 10, 30, 0);
    row.status_decoded = "2024-08-07 12:00:01 K24P05T found 2024-08-07 12:00:01 (MPS 1)";
    QCOMPARE(QString::fromStdString(_clean_status_line(row)), QString("2024-08-07 10:30:00 K24P05T found  (MPS 1)"));
    // Cutting leaves no status here, and there is no observation time either, so both parts fall
    // back to a dash.
    row.status_decoded = "2024-08-07 12:00:01";
    row.observation_datetime.reset();
    QCOMPARE(QString::fromStdString(_clean_status_line(row)), QString("- -"));
  }

  void input_line_map() {
    struct Case {
      const char* name;
      std::string input;
      std::vector<std::string> row_lines;
      std::vector<int> expected;
    };
    const std::vector<Case> cases{
        {"identical lines map in order", "A\nA\nA\n", {"A", "A", "A"}, {1, 2, 3}},
        {"blank lines do not count", "\n  \nA\r\n\nB\n", {"B", "A"}, {2, 1}},
        {"a trimmed row matches a padded line", "  A  \nB", {"A", "B"}, {1, 2}},
        {"a padded row matches a trimmed line", "A\nB", {" B ", "A"}, {2, 1}},
        {"a line is used once", "A\nB", {"A", "A", "C"}, {1, 0, 0}},
        {"exact before trimmed", " A\nA", {"A", " A"}, {2, 1}},
    };
    for (const auto& c : cases) {
      std::vector<WamoMatchRow> rows;
      for (const auto& line : c.row_lines) rows.push_back(line_row(line));
      QVERIFY2(_build_input_line_index_cache(rows, c.input) == c.expected, c.name);
      // The worker matches against the text already cut into lines.
      std::vector<std::string_view> lines;
      // Cuts at \n only, so A keeps its \r and a text ending in \n gives one more empty piece. The
      // views point into c.input, which outlives them.
      for (std::string_view rest = c.input;;) {
        const auto end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
      }
      QVERIFY2(_build_input_line_index_cache(rows, lines) == c.expected, c.name);
    }
  }

  void rows_asked_by_an_identifier_take_the_lines_that_named_it() {
    const std::string obs = "     K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edSM22";
    auto asked = [](const std::string& identifier, const std::string& line) {
      WamoMatchRow row = line_row(line);
      row.identifier = identifier;
      return row;
    };
    // A trkSub on line 1 gives three records, the obsID on line 3 one, and
    // the line on line 2 is matched by its text as before, as is a row whose
    // identifier the run did not note.
    const std::vector<WamoMatchRow> rows{asked("5T0D452 703", "A"), asked("5T0D452 703", "B"), asked(obs, obs),
                                         asked("5T0D452 703", "C"), asked("L4eBVG000000CfiO010000A9a", ""),
                                         asked("other", "D")};
    const IdentifierLines identifiers{{"5T0D452 703", {1}}, {"L4eBVG000000CfiO010000A9a", {3}}};
    QCOMPARE(_build_input_line_index_cache(rows, "5T0D452 703\n" + obs + "\n\nL4eBVG000000CfiO010000A9a x\nD",
                                           &identifiers),
             (std::vector<int>{1, 1, 2, 1, 3, 4}));
  }

  void input_order_puts_unmatched_rows_last() {
    const RowOrder order = _order_rows_like_input({3, 0, 1, 0, 2});
    QCOMPARE(order.ordered, (std::vector<int>{2, 4, 0, 1, 3}));
    QCOMPARE(order.result_line_by_row, (std::vector<int>{3, 4, 1, 5, 2}));
  }

  void result_text_follows_the_order() {
    std::vector<WamoMatchRow> rows(2);
    rows[0].status_decoded = "second";
    rows[1].status_decoded = "first";
    QCOMPARE(result_text_lines(rows, {1, 0}), (std::vector<std::string>{"- first", "- second"}));
  }

  void original_output_lines_from_nested_payloads() {
    // nlohmann::json keeps object keys sorted, so misc is walked before not_found and four and
    // five precede three. A filled status_decoded ends the walk of its object, which keeps hidden
    // out; an empty one lets it go on to x.
    const std::vector<nlohmann::json> payloads{
        nlohmann::json::parse(R"({"found": [{"status_decoded": " one ", "nested": {"status": "hidden"}},
                                             {"status": "two"}],
                                  "not_found": {"line": {"error": "three"}},
                                  "misc": [" four ", "", 5, null, true, {"status_decoded": "", "x": "five"}]})"),
        nlohmann::json("six")};
    QCOMPARE(_raw_payload_original_output_lines(payloads),
             (std::vector<std::string>{"one", "two", "four", "five", "three", "six"}));

    std::vector<WamoMatchRow> rows(5);
    rows[0].raw_status_decoded = " raw ";
    rows[1].raw_payload = nlohmann::json{{"status", "from payload"}};
    rows[2].status_decoded = "decoded";
    rows[3].status = "plain status";
    QCOMPARE(_extract_original_output_lines(rows),
             (std::vector<std::string>{"raw", "from payload", "decoded", "plain status", "-"}));
  }

  void output_window_limit_and_notice() {
    std::vector<std::string> lines;
    for (int i = 1; i <= 2500; ++i) lines.push_back("line " + std::to_string(i));
    ResultTextPlan plan = plan_result_text(lines, "", "en");
    QVERIFY(plan.chunked);
    // 2000 rows plus the closing notice, which is why the placeholder also counts to 2001.
    QCOMPARE(plan.lines.size(), size_t(2001));
    QCOMPARE(plan.lines[1999], std::string("line 2000"));
    QCOMPARE(QString::fromStdString(plan.lines.back()),
             QString("... WAMO output window shows 2000 of 2500 rows. The complete original output is available "
                     "through 'View WAMO Output'."));
    QCOMPARE(QString::fromStdString(plan.placeholder),
             QString("WAMO data received; building output preview: 0/2001 rows."));

    plan = plan_result_text({"a", "b"}, "ADES -> obs80: 2 rows", "de");
    QVERIFY(!plan.chunked);
    QCOMPARE(plan.line_offset, 1);
    QCOMPARE(plan.lines, (std::vector<std::string>{"ADES -> obs80: 2 rows", "a", "b"}));

    // The notice counts towards the limit.
    plan = plan_result_text(std::vector<std::string>(2000, "x"), "ADES -> obs80: 2000 rows", "de");
    QVERIFY(plan.chunked);
    QCOMPARE(QString::fromStdString(plan.lines.back()),
             QString::fromUtf8("... WAMO-Ausgabefenster zeigt 2000 von 2001 Zeilen. Die vollständige Originalausgabe "
                               "ist über 'WAMO-Ausgabe anzeigen' verfügbar."));
  }
};

VEMORA_REGISTER_TEST(ResultLinesTest);
#include "result_lines_test.moc"
