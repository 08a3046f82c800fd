// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/table/table_columns.h"
#include "inspector/core/table/table_rows.h"
#include "tests/inspector/core/result_rows.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::WamoMatchRow;
using vemora::inspector::testing::found_row;
using vemora::inspector::testing::obs_line;
using vemora::inspector::testing::utc;

namespace {

// Bundles rows with the index and context that cell and sort functions need. The context points at
// members of this same object, so a copied or moved Table would still refer to the old one; build
// it in place and keep it there.
struct Table {
  std::vector<WamoMatchRow> rows;
  MarginIndex margins;
  TableContext context;

  // The margins are built from the member rows, not from the parameter, which has been moved from
  // by then. This works because rows is declared before margins, and members are initialized in
  // that order.
  explicit Table(std::vector<WamoMatchRow> r, std::optional<vemora::UtcTime> issue = std::nullopt)
      : rows(std::move(r)), margins(rows) {
    context.rows = &rows;
    context.margins = &margins;
    context.mpec_issue_time = issue;
    context.several_objects = TableObjects(rows).several();
  }
  // Gives the row indexes in input order, the starting point for sorting; rows with equal keys can
  // then be recognized by their unchanged order.
  std::vector<int> all() const {
    std::vector<int> held(rows.size());
    for (size_t i = 0; i < held.size(); ++i) held[i] = static_cast<int>(i);
    return held;
  }
  std::vector<int> sorted(const char* column, bool descending = false) const {
    return _sort_rows(all(), column, descending, context);
  }
};

}  // namespace

// Covers what a table row shows and where it stands: colors and marks, object grouping, sort keys,
// cell texts in two languages, the CSV export and the counts. Most tests build a Table, adjust its
// context and compare either cell texts or the index order returned by sorting, with expected
// orders written as indexes into the rows as they were added.
class TableRowsTest : public QObject {
  Q_OBJECT

 private slots:
  void colours() {
    QCOMPARE(QString(opposition_color(13)), QString("#8b00c8"));
    // The numbers 13 and -3 are sixteen apart and share a color, so a negative number wraps around
    // instead of reading before the start of the palette.
    QCOMPARE(QString(opposition_color(-3)), QString("#8b00c8"));
    QCOMPARE(QString(opposition_color(0)), QString("#0047ff"));
    QCOMPARE(QString(opposition_color(std::nullopt)), QString("#808080"));
    // The same color is expected further down for the object with index 1, so object colors repeat
    // as well.
    QCOMPARE(QString(object_color(13)), QString("#00a650"));

    WamoMatchRow winner = found_row("A", utc(2024, 1, 1), true);
    winner.opposition_no = 13;
    WamoMatchRow inferred = found_row("B", utc(2024, 1, 2));
    inferred.submission_inferred_from_observation = true;
    // The row is flagged as winner but its code is invalid, and the mark must then be withheld.
    WamoMatchRow invalid = found_row("B", utc(2024, 1, 3), true);
    invalid.wamo_code_is_valid = false;
    // With one object the color tells oppositions apart, here opposition 13. Once a second object
    // is present, the color follows the object's index instead.
    Table single({winner});
    RowMarks marks = _table_row_marks(winner, single.context, TableObjects(single.rows));
    QCOMPARE(QString(marks.color), QString("#8b00c8"));
    QVERIFY(marks.winner);
    Table two({winner, inferred, invalid});
    const TableObjects objects(two.rows);
    QVERIFY(two.context.several_objects);
    QCOMPARE(QString(_table_row_marks(inferred, two.context, objects).color), QString("#00a650"));
    QVERIFY(_table_row_marks(inferred, two.context, objects).inferred);
    QVERIFY(!_table_row_marks(invalid, two.context, objects).winner);
  }

  void object_options_and_filter() {
    WamoMatchRow a = found_row("2024 PT5", utc(2024, 1, 1));
    // The leading parenthesis is dropped from both the key and the label, and the key is in lower
    // case as well.
    WamoMatchRow b = found_row("(433) Eros", utc(2024, 1, 2));
    WamoMatchRow a2 = found_row("2024 pt5", utc(2024, 1, 3));
    const std::vector<WamoMatchRow> rows{a, b, a2};
    const TableObjects objects(rows);
    // The spellings "2024 PT5" and "2024 pt5" fold into one option, so three rows give two
    // objects.
    QCOMPARE(objects.options.size(), size_t(2));
    QCOMPARE(objects.options[1].first, std::string("433) eros"));
    QCOMPARE(objects.options[1].second, std::string("433) Eros"));
    QCOMPARE(objects.color_index("2024 pt5"), 0);
    // A key that is not in the list gets index 0, the same as the first object, so the result
    // cannot tell whether the key exists.
    QCOMPARE(objects.color_index("missing"), 0);
    QCOMPARE(filter_rows_by_object(rows, "2024 pt5", objects), (std::vector<int>{0, 2}));
    // A choice that no longer matches an object lets the rows through rather than leaving the
    // table empty.
    QCOMPARE(filter_rows_by_object(rows, "gone", objects), (std::vector<int>{0, 1, 2}));
  }

  void table_index_knows_each_rows_object() {
    WamoMatchRow a = found_row("2024 PT5", utc(2024, 1, 1), true);
    WamoMatchRow b = found_row("(433) Eros", utc(2024, 1, 2));
    WamoMatchRow a2 = found_row("2024 pt5", utc(2024, 1, 3));
    const std::vector<WamoMatchRow> rows{a, b, a2};
    const TableIndex index(rows);
    QCOMPARE(index.objects.options, TableObjects(rows).options);
    // Row 2 shares index 0 with row 0 although its name is written in lower case, because objects
    // are compared by their folded key.
    QCOMPARE(index.object_index_by_row, (std::vector<int>{0, 1, 0}));
    QCOMPARE(index.margins._discovery_margin_value(a2), MarginIndex(rows)._discovery_margin_value(a2));
  }

  // Sorts the same four rows by one column after another. Times, codes and texts are chosen so
  // that the expected order differs from the input order in most columns, and row 3 shows where a
  // missing value goes.
  void sort_keys_for_every_column() {
    const auto t0 = utc(2024, 8, 7, 10);
    WamoMatchRow r0 = found_row("X", t0 + std::chrono::hours(3), true, "M22");
    WamoMatchRow r1 = found_row("X", t0 + std::chrono::hours(1), false, "F51");
    // The lower-case code checks that case is ignored: ascending stations are F51, g96, M22, XXX.
    WamoMatchRow r2 = found_row("X", t0 + std::chrono::hours(2), false, "g96");
    r0.opposition_no = 2;
    r1.opposition_no = 1;
    r0.observed_elongation_deg = 90;
    r2.observed_elongation_deg = 45;
    r0.observation_night = "2024-08-08";
    r1.observation_night = "2024-08-07";
    r0.reason = "winner";
    r1.reason = "losing candidate";
    r2.reason = "MPC criterion: earliest timetag";
    r0.published_in_mps = "MPS 3";
    r1.published_in_mps = "mps 1";
    r2.published_in_mps = "MPS 2";
    r1.input_line = obs_line("     X", "01 00 00.0", "+05 00 00", "F51");
    r2.input_line = obs_line("     X", "02 00 00.0", "-05 00 00", "G96");
    r0.source = "found";
    r1.wamo_code = "abc123def456ghi789jkl012Z";
    r2.wamo_code_is_valid = false;
    // Without times and measured values this row sorts first in columns such as observation_utc,
    // but last in delta, mpec_diff and elongation.
    WamoMatchRow r3;  // nothing but its line
    r3.source = "error";
    r3.input_line = obs_line("     X", "", "", "XXX");
    r3.submission_inferred_from_observation = true;
    // The issue time is 15:00 and the submissions came at 13:00, 11:00 and 12:00, so the
    // differences are 2, 4 and 3 hours and mpec_diff orders the rows 0, 2, 1, 3.
    Table t({r0, r1, r2, r3}, t0 + std::chrono::hours(5));
    t.context.input_origin = [](int index) { return std::string(index == 2 ? "B file" : "a file"); };

    struct Case {
      const char* column;
      std::vector<int> ascending;
    };
    // Declinations are ordered as text, not as angles: the plus sign comes before the minus sign,
    // so +05 leads and -01 precedes -05. A column without a sort key, or an unknown one, leaves
    // the input order.
    const std::vector<Case> cases{
        {"observation_utc", {3, 1, 2, 0}},   {"submission_utc", {3, 1, 2, 0}},
        {"observation_night", {2, 3, 1, 0}}, {"delta", {0, 1, 2, 3}},
        {"mpec_diff", {0, 2, 1, 3}},         {"is_discovery", {2, 3, 1, 0}},
        {"object", {0, 1, 2, 3}},            {"discovery_margin", {0, 2, 1, 3}},
        {"ra", {3, 1, 2, 0}},                {"dec", {1, 3, 0, 2}},
        {"wamo_code", {0, 2, 3, 1}},         {"opposition_no", {2, 3, 1, 0}},
        {"elongation", {2, 0, 1, 3}},        {"identified_as", {3, 0, 1, 2}},
        {"source", {3, 0, 1, 2}},            {"input_origin", {0, 1, 3, 2}},
        {"station", {1, 2, 0, 3}},           {"reason", {3, 2, 1, 0}},
        {"published_in_mps", {3, 1, 2, 0}},  {"object_marker", {0, 1, 2, 3}},
        {"no_such_column", {0, 1, 2, 3}},
    };
    for (const auto& c : cases) QVERIFY2(t.sorted(c.column) == c.ascending, c.column);
  }

  // With several objects, sorting works inside each object's group, and the groups stay in order
  // of first appearance. B comes before A here because row 0 belongs to B.
  void sorting_keeps_object_groups_and_reverses() {
    const auto t0 = utc(2024, 8, 7, 10);
    std::vector<WamoMatchRow> rows{found_row("B", t0 + std::chrono::hours(5)), found_row("A", t0),
                                   found_row("B", t0 + std::chrono::hours(1)), found_row("A", t0 + std::chrono::hours(9))};
    WamoMatchRow no_delta = found_row("B", t0);
    // Without an observation time this row has no delta, but it still belongs to group B.
    no_delta.observation_datetime.reset();
    rows.push_back(no_delta);
    Table t(rows);
    QCOMPARE(t.sorted("observation_utc"), (std::vector<int>{4, 2, 0, 1, 3}));
    QCOMPARE(t.sorted("delta"), (std::vector<int>{0, 2, 4, 1, 3}));
    // Descending reverses the keys, not the groups: row 4, last in B before, is now first. Rows 0
    // and 2 have the same delta of two hours and keep their input order in both directions.
    QCOMPARE(t.sorted("delta", true), (std::vector<int>{4, 0, 2, 1, 3}));
  }

  void mpec_differences_sort_by_signed_seconds() {
    const auto issue = utc(2024, 9, 1);
    // Submitted 31 days before the issue, which is 31 times 24 or 744 hours; hours are not broken
    // up into days.
    std::vector<WamoMatchRow> rows{found_row("A", issue - std::chrono::hours(24 * 31)),
                                   found_row("A", issue + std::chrono::seconds(5)),
                                   found_row("A", issue - std::chrono::hours(1))};
    Table t(rows, issue);
    QCOMPARE(QString::fromStdString(cell_text(table_column_index("mpec_diff"), 0, t.context)),
             QString("! 744:00:00"));
    QCOMPARE(QString::fromStdString(cell_text(table_column_index("mpec_diff"), 1, t.context)),
             QString("! -0:00:05"));
    // The order follows the values -5, 3600 and 2678400 seconds. A submission after the issue time
    // counts as negative and therefore comes first.
    QCOMPARE(t.sorted("mpec_diff"), (std::vector<int>{1, 2, 0}));
  }

  void cells_in_both_languages() {
    WamoMatchRow row = found_row("2024 PT5", utc(2024, 8, 7, 12), true);
    row.reason = "MPC criterion: winner";
    Table t({row, found_row("Other", utc(2024, 8, 8))});
    // The padding is computed from the finished rows and has to be in the context before cells are
    // read.
    t.context.padding = _collect_column_decimal_padding(t.rows);
    // The lambda captures the table by reference, so the change of language below takes effect in
    // later calls.
    auto cell = [&](const char* column, int index = 0) {
      return QString::fromStdString(cell_text(table_column_index(column), index, t.context));
    };
    QCOMPARE(cell("object_marker"), QString::fromUtf8("┃"));
    QCOMPARE(cell("is_discovery"), QString("yes"));
    // The prefix "MPC criterion:" is left out, and the rest is shown as a translated word.
    QCOMPARE(cell("reason"), QString("Winner"));
    // No origin function is set in this context, and the cell shows a dash for that.
    QCOMPARE(cell("input_origin"), QString("-"));
    QCOMPARE(cell("delta"), QString("2:00:00"));
    QCOMPARE(cell("ra"), QString("12 34 56.78"));
    t.context.lang = "de";
    QCOMPARE(cell("is_discovery"), QString("ja"));
    QCOMPARE(cell("reason"), QString("Gewinner"));
    // A missing reason gives an empty cell, not the dash used in other columns.
    QCOMPARE(cell("reason", 1), QString());
  }

  void what_a_row_was_asked_by_and_where_it_stands() {
    auto asked = [](const char* category, const char* identifier, const char* kind, const char* obs_id) {
      WamoMatchRow row = found_row("23662", utc(2025, 11, 13, 20));
      row.status_category = category;
      row.identifier = identifier;
      row.identifier_kind = kind;
      row.obs_id = obs_id;
      return row;
    };
    WamoMatchRow queued = asked("queued", "2025-11-13T20:31:07.318_0000Vm0a", "submission_id", "BMWMWi0100004C9401000000C");
    queued.queue_name = "newobs";
    // The row does have an input line, but this flag suppresses its coordinates: ra is expected as
    // a dash, while the other rows show 12 34 56.78.
    queued.without_astrometry = true;
    WamoMatchRow acknowledged = asked("pending", "BMWMWi0100004C9501000000I", "obsid", "BMWMWi0100004C9501000000I");
    // The identifier kind is still "obsid"; this field is what changes the origin text to an obsID
    // from an acknowledgement.
    acknowledged.ack_submission_id = "2025-11-13T20:31:07.318_0000Vm0a";
    WamoMatchRow plain = found_row("23662", utc(2025, 11, 13, 21));  // a row of the engine before identifiers
    // The kind "something_new" is unknown to the translations and must appear unchanged in both
    // languages.
    Table t({asked("published", "D29T017 D29", "trksub", ""), queued, acknowledged,
             asked("other", "X", "something_new", ""), plain});
    // The last row has no identifier kind, so its dash stays without an addition in parentheses.
    t.context.input_origin = [](int index) { return std::string(index == 4 ? "-" : "manual"); };
    struct Case {
      const char* column;
      std::vector<QString> en;
      std::vector<QString> de;
    };
    const std::vector<Case> cases{
        {"status_category",
         {"published", "in queue newobs", "publication pending", "other", "-"},
         {"veröffentlicht", "in Warteschlange newobs", "Veröffentlichung ausstehend", "sonstiger Status", "-"}},
        {"identifier_kind",
         {"trkSub with station", "submission ID", "obsID", "something_new", "-"},
         {"trkSub mit Station", "Submission-ID", "obsID", "something_new", "-"}},
        {"input_origin",
         {"manual (trkSub with station)", "manual (submission ID)", "manual (obsID from an acknowledgement)",
          "manual (something_new)", "-"},
         {"manual (trkSub mit Station)", "manual (Submission-ID)", "manual (obsID aus einer Bestätigung)",
          "manual (something_new)", "-"}},
        {"identifier",
         {"D29T017 D29", "2025-11-13T20:31:07.318_0000Vm0a", "BMWMWi0100004C9501000000I", "X", "-"},
         {"D29T017 D29", "2025-11-13T20:31:07.318_0000Vm0a", "BMWMWi0100004C9501000000I", "X", "-"}},
        {"obs_id",
         {"-", "BMWMWi0100004C9401000000C", "BMWMWi0100004C9501000000I", "-", "-"},
         {"-", "BMWMWi0100004C9401000000C", "BMWMWi0100004C9501000000I", "-", "-"}},
        // No geometry for a record whose astrometry WAMO withholds.
        {"ra", {"12 34 56.78", "-", "12 34 56.78", "12 34 56.78", "12 34 56.78"},
         {"12 34 56.78", "-", "12 34 56.78", "12 34 56.78", "12 34 56.78"}},
    };
    for (const auto& c : cases) {
      for (const char* lang : {"en", "de"}) {
        t.context.lang = lang;
        const std::vector<QString>& want = std::string_view(lang) == "en" ? c.en : c.de;
        for (int i = 0; i < static_cast<int>(want.size()); ++i)
          QCOMPARE(QString::fromStdString(cell_text(table_column_index(c.column), i, t.context, false)), want[i]);
      }
    }
    // The loop above ends with German, so the language is set back before sorting: the expected
    // orders follow the English texts. For the status these are "-", "in queue newobs", "other",
    // "publication pending" and "published".
    t.context.lang = "en";
    QCOMPARE(t.sorted("status_category"), (std::vector<int>{4, 1, 3, 2, 0}));
    QCOMPARE(t.sorted("changed"), (std::vector<int>{0, 1, 2, 3, 4}));
    QCOMPARE(t.sorted("identifier_kind"), (std::vector<int>{4, 2, 3, 1, 0}));
    // The three rows without an obsID come first in input order, then the two others by text.
    QCOMPARE(t.sorted("obs_id"), (std::vector<int>{0, 3, 4, 1, 2}));
  }

  // Checks the sentence built from the previous and the current status. Optional parts, such as
  // the start time, the queue name, the publication and the identification, appear only where the
  // row has them.
  void how_a_status_moved_since_the_last_check() {
    const auto seen = utc(2025, 11, 15, 21, 5, 30);
    auto moved = [&](const char* before, std::optional<vemora::UtcTime> since, const char* now) {
      WamoMatchRow row = found_row("65558", utc(2025, 11, 13, 20));
      row.previous_category = before;
      row.previous_since = since;
      row.status_category = now;
      row.changed_at = seen;
      return row;
    };
    WamoMatchRow published = moved("pending", utc(2025, 11, 14, 8), "published");
    // The two blanks are expected as one in the cell.
    published.published_in_mps = "MPS  2533101";
    // Without a start time the "since" part is left out.
    WamoMatchRow queued = moved("not_found", std::nullopt, "queued");
    queued.queue_name = "newobs";
    queued.changed_at = seen - std::chrono::hours(1);
    // The category is the same before and after, yet the text must still appear, now with the new
    // identification added.
    WamoMatchRow renamed = moved("itf", utc(2025, 11, 14, 8), "itf");
    renamed.identified_as = "2021 VW32";
    Table t({published, queued, renamed, found_row("23662", utc(2025, 11, 13, 20))});
    const std::vector<std::pair<QString, QString>> cases{
        {"publication pending since 2025-11-14 08:00 -> published in MPS 2533101",
         "Veröffentlichung ausstehend seit 2025-11-14 08:00 -> veröffentlicht in MPS 2533101"},
        {"not found -> in queue newobs", "nicht gefunden -> in Warteschlange newobs"},
        {"in the ITF since 2025-11-14 08:00 -> in the ITF (identified as 2021 VW32)",
         "in der ITF seit 2025-11-14 08:00 -> in der ITF (identifiziert als 2021 VW32)"},
        {"", ""},
    };
    for (int i = 0; i < static_cast<int>(cases.size()); ++i) {
      t.context.lang = "en";
      QCOMPARE(QString::fromStdString(cell_text(table_column_index("changed"), i, t.context)), cases[i].first);
      t.context.lang = "de";
      QCOMPARE(QString::fromStdString(cell_text(table_column_index("changed"), i, t.context)), cases[i].second);
    }
    // The latest changes last when ascending, rows without a change after them.
    QCOMPARE(t.sorted("changed"), (std::vector<int>{1, 0, 2, 3}));
  }

  void csv_export_bytes() {
    WamoMatchRow a = found_row("2024 PT5", utc(2024, 8, 7, 12), true);
    // The comma forces quotes around the field, and the quotes inside it are doubled in the
    // output.
    a.reason = "plain, \"quoted\"";
    a.submitted_at.reset();
    WamoMatchRow b = found_row("Other", utc(2024, 8, 8));
    // The short coordinates show that the export takes them without alignment blanks, although the
    // context holds padding.
    b.input_line = obs_line("     Other", "1 02 03.4", "+1 02 03", "F51");
    Table t({a, b});
    t.context.padding = _collect_column_decimal_padding(t.rows);
    // Rows are written in the order given, so row 1 comes first. Headings are column ids rather
    // than translated titles, lines end in CR LF, and the marker cell is left empty.
    const std::string csv =
        table_csv_text({"object_marker", "submission_utc", "ra", "dec", "reason"}, {1, 0}, t.context);
    QCOMPARE(QString::fromStdString(csv), QString("object_marker,submission_utc,ra,dec,reason\r\n"
                                                  ",2024-08-08 00:00:00,1 02 03.4,+1 02 03,\r\n"
                                                  ",-,12 34 56.78,-01 02 03.4,\"plain, \"\"quoted\"\"\"\r\n"));
  }

  void group_counts() {
    WamoMatchRow a = found_row("A", utc(2024, 1, 1));
    a.opposition_no = 1;
    WamoMatchRow b = found_row("", utc(2024, 1, 1));
    // The name is empty, so the object has to be counted through this designation.
    b.iau_desig = "B";
    // No opposition number is set here, so this index has to supply the second opposition.
    b.opposition_index = 2;
    WamoMatchRow c = found_row("A", utc(2024, 1, 1));
    // A row that was not found is left out of the counts; otherwise its 7 would make a third
    // opposition.
    c.source = "not_found";
    c.opposition_no = 7;
    const TableCounts counts = _table_group_counts({a, b, c});
    QCOMPARE(counts.oppositions, 2);
    QCOMPARE(counts.objects, 2);
  }
};

VEMORA_REGISTER_TEST(TableRowsTest);
#include "table_rows_test.moc"
