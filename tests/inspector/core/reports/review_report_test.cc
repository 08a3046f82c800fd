// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include <algorithm>

#include "inspector/core/reports/review_report.h"
#include "inspector/core/table/table_filters.h"
#include "tests/inspector/core/golden.h"
#include "tests/inspector/core/report_rows.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::WamoMatchRow;
using vemora::inspector::testing::golden_mismatch;
using vemora::inspector::testing::two_opposition_run;

// Checks the review report, which joins the filter status, the discovery summary, the audit text
// and the table into one text. The tests take the same path: rows, indexes over them, the filtered
// row numbers, then the report input. Indexes and inputs refer to the rows and to each other by
// pointer, so the rows must stay alive and unchanged once the indexes are built.
class ReviewReportTest : public QObject {
  Q_OBJECT

 private slots:
  void problem_filter_report_matches_golden_file() {
    auto rows = two_opposition_run();
    // Values the table shows must not break the tab-separated lines.
    rows[3].reason = "WAMO said:\tnothing\r\nfound";
    rows[1].reason = "Losing candidate; only one night so far";
    const std::vector<std::string> summary{"2024 PT5: winner M22"};
    InspectorSettings settings;
    _set_table_filter(settings, "problem");
    const MarginIndex margins(rows);
    const TableObjects objects(rows);
    const TableFilterContext filter{&rows, &margins, std::nullopt, nullptr, nullptr};
    std::vector<int> held = _collect_rows_for_table(settings, filter, "", objects);
    // These are positions in the run, counted from 0 and in run order. The winner and the
    // satellite row are left out, while row 1 is held with its one-night reason.
    QCOMPARE(held, (std::vector<int>{1, 3, 4, 5}));

    TableContext table;
    table.rows = &rows;
    table.margins = &margins;
    table.lang = "en";
    table.input_origin = [](int row) { return row == 4 ? std::string("appended") : std::string(); };
    // The table is sorted newest first; the report keeps the run order.
    const std::vector<int> sorted = _sort_rows(held, "submission_utc", true, table);
    // The comet was submitted in 2037, so newest first puts row 4 ahead of row 1. Were both orders
    // equal, the golden file could not show which one the report uses.
    QVERIFY(sorted != held);

    for (const char* lang : {"en", "de"}) {
      table.lang = lang;
      ReviewReportInput input;
      input.filter_status =
          _table_filter_status_text(rows, {"problem", "", static_cast<int>(held.size()), 3, false}, lang);
      input.discovery_summary = &summary;
      input.audit_text = _build_discovery_audit_text({&rows, &summary, false, lang});
      input.table_rows = held;
      input.table = &table;
      input.lang = lang;
      const std::string report = _review_report_text(input);
      const std::string mismatch = golden_mismatch(std::string("review_report_") + lang + ".txt", report);
      QVERIFY2(mismatch.empty(), mismatch.c_str());
      // Tab, "\r" and "\n" each become one blank, hence one blank before "nothing" and two after
      // it.
      QVERIFY(report.find("WAMO said: nothing  found\n") != std::string::npos);
      // Both searches measure the title line, which has no break before it. With "WAMO review
      // report" they stop at offset 18, whichever line ending is used.
      QCOMPARE(_review_report_text(input, "\r\n").find("\r\n======"), report.find("\n======"));
    }
  }

  void a_large_run() {
    // 100,000 rows of one object over two oppositions: every text stays one
    // pass over the rows (measured well under a second without sanitizers).
    const auto base = two_opposition_run();
    std::vector<WamoMatchRow> rows;
    rows.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
      // Just the first three rows are repeated. They come from found_row and have both times set,
      // which the additions below rely on; the fourth has none.
      WamoMatchRow row = base[static_cast<std::size_t>(i % 3)];
      row.is_discovery = i == 0;
      *row.submitted_at += std::chrono::minutes(i);
      *row.observation_datetime += std::chrono::minutes(i);
      // The times move by up to 99,999 minutes, about 69 days, so the copied night would no longer
      // fit them.
      row.observation_night.clear();
      rows.push_back(std::move(row));
    }
    const MarginIndex margins(rows);
    TableContext table;
    table.rows = &rows;
    table.margins = &margins;
    InspectorSettings settings;
    const TableFilterContext filter{&rows, &margins, std::nullopt, nullptr, nullptr};
    ReviewReportInput input;
    input.audit_text = _build_discovery_audit_text({&rows, nullptr, false, "en"});
    input.table_rows = _collect_rows_for_table(settings, filter, "", TableObjects(rows));
    input.table = &table;
    const std::string report = _review_report_text(input);
    // Each row adds one line to the audit and one to the table, and 14 line breaks are fixed:
    // 200,014 together. A lost row or a break left inside a value would change the count.
    QCOMPARE(std::count(report.begin(), report.end(), '\n'), 2 * 100000L + 14);
  }

  void without_rows() {
    const std::vector<WamoMatchRow> rows;
    ReviewReportInput input;
    input.filter_status = _table_filter_status_text(rows, {}, "en");
    input.audit_text = _build_discovery_audit_text({&rows, nullptr, false, "en"});
    // Neither a summary nor a table is set. The summary leaves no section, but the column header
    // is still printed.
    QCOMPARE(_review_report_text(input),
             "WAMO review report\n" + std::string(72, '=') +
                 "\n\n\nAudit:\nNo evaluation available yet.\n\nTable:\nObservation\tSubmission\tDelta\tSource\t"
                 "Input source\tWAMO\tRA\tDEC\tID\tMPS\tStation\tOpp\tElong\tDiscovery\tReason\n");
  }
};

VEMORA_REGISTER_TEST(ReviewReportTest);
#include "review_report_test.moc"
