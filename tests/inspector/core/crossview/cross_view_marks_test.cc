// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/crossview/cross_view_marks.h"
#include "tests/inspector/core/result_rows.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::WamoMatchRow;
using vemora::inspector::testing::found_row;
using vemora::inspector::testing::utc;

namespace {

// Checks the arithmetic that links input lines, result rows and lines of the output view, and the
// colour marks built on it. Line numbers start at 1, and 0 stands for a row without a line, while
// row indices start at 0. Lookups that find nothing return an empty optional, which this helper
// spells as a typed value so that QCOMPARE sees the same type on both sides.
std::optional<int> none() { return std::nullopt; }

}  // namespace

class CrossViewMarksTest : public QObject {
  Q_OBJECT

 private slots:
  // Physical input lines against the numbers of the non-empty lines rows carry.
  void blank_lines_between_observations() {
    const NonEmptyLineMap map = NonEmptyLineMap::from_text("A\n\nB\n   \n\tC\nD\n\n");
    const std::vector<std::pair<int, std::optional<int>>> physical_of{{1, 1}, {2, 3}, {3, 5}, {4, 6}, {5, none()},
                                                                      {0, none()}, {-1, none()}};
    for (auto [number, physical] : physical_of) QCOMPARE(map.physical_line(number), physical);
    const std::vector<std::pair<int, std::optional<int>>> number_of{{1, 1}, {2, none()}, {3, 2}, {4, none()},
                                                                    {5, 3}, {6, 4}, {7, none()}, {99, none()}};
    for (auto [physical, number] : number_of) QCOMPARE(map.non_empty_number(physical), number);
    QCOMPARE(NonEmptyLineMap::from_text("").physical_line(1), none());
    // With CRLF line ends, the carriage return left on the middle line must not make it count as
    // text.
    QCOMPARE(NonEmptyLineMap::from_text("x\r\n\r\ny").physical_line(2), std::optional<int>(3));
  }

  void notice_line_shifts_the_output_view() {
    QCOMPARE(result_view_line(1, 0), std::optional<int>(1));
    QCOMPARE(result_view_line(1, 1), std::optional<int>(2));
    QCOMPARE(result_view_line(0, 1), none());
    QCOMPARE(result_line_of_view_line(2, 1), std::optional<int>(1));
    QCOMPARE(result_line_of_view_line(1, 1), none());  // the notice belongs to no row
    QCOMPARE(result_line_of_view_line(7, 0), std::optional<int>(7));
    QCOMPARE(row_index_of_line({0, 3, 5, 3}, 3), std::optional<int>(1));
    // Zero never matches, even though row 0 carries that very value.
    QCOMPARE(row_index_of_line({0, 3}, 0), none());
    QCOMPARE(row_index_of_line({0, 3}, 4), none());
  }

  void mark_plan_per_line() {
    // One object: opposition colours, grey without an opposition, bold for stars.
    WamoMatchRow a = found_row("2024 PT5", utc(2024, 8, 7, 10));
    a.opposition_no = 13;
    WamoMatchRow b = found_row("2024 PT5", utc(2024, 8, 8, 10));
    WamoMatchRow c = found_row("2024 PT5", utc(2024, 8, 9, 10));
    c.opposition_no = 1;
    // Index 12 is column 13 of an obs80 line, where the discovery asterisk stands.
    c.input_line[12] = '*';
    WamoMatchRow d = found_row("2024 PT5", utc(2024, 8, 9, 11));
    d.opposition_no = -2;
    d.status_decoded = "2024 08 09  found *";
    WamoMatchRow e = found_row("2024 PT5", utc(2024, 8, 9, 12));
    e.status_decoded = std::string(40, 'x') + "*";  // past the 40 columns that count
    std::vector<WamoMatchRow> rows{a, b, c, d, e};
    QCOMPARE(plan_line_marks(rows, {2, 0, 1, 4, 5}),
             (std::vector<LineMark>{{2, "#8b00c8", false}, {1, "#008000", true}, {4, "#c00000", true},
                                    {5, "#808080", false}}));

    // Several objects: every line takes its object's colour.
    rows[1] = found_row("2023 AB", utc(2024, 8, 8, 10));
    // Row a still has opposition 13, but with two objects among the rows the object's colour takes
    // precedence.
    QCOMPARE(plan_line_marks(rows, {1, 2, 0, 0, 0}),
             (std::vector<LineMark>{{1, "#0066ff", false}, {2, "#00a650", false}}));
    // Fewer line numbers than rows are allowed, and rows without a number get no mark.
    QCOMPARE(plan_line_marks(rows, {}), std::vector<LineMark>{});

    // A line is marked changed when any row on it moved: a trkSub's records share their line.
    rows[3].previous_category = "pending";
    QCOMPARE(plan_line_marks(rows, {1, 0, 0, 2, 2}),
             (std::vector<LineMark>{{1, "#0066ff", false, false}, {2, "#0066ff", true, true},
                                    {2, "#0066ff", false, true}}));
  }
};

VEMORA_REGISTER_TEST(CrossViewMarksTest);
#include "cross_view_marks_test.moc"
