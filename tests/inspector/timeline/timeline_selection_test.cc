// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include <set>

#include "inspector/timeline/timeline_view.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"
#include "tests/timeline/timeline_rows.h"

using namespace vemora;
using namespace vemora::inspector;
using namespace vemora::inspector::testing;

// In the whole window: a click on a mark of the magnified decisive window
// selects its row in the table, as a click in the overview does.
class TimelineSelectionTest : public QObject {
  Q_OBJECT

 private slots:
  void magnified_marks_select_their_rows_in_the_table() {
    LayoutWindow w({.recording_dialogs = true});
    ResultTable& table = w.gui->parts().table;
    table._display_rows_in_table(
        std::make_shared<const std::vector<WamoMatchRow>>(timeline::testing::two_opposition_rows()), RowLines{});
    w.gui->parts().timeline.show_window();
    TimelineView* view = w.gui->parts().timeline.view();
    QVERIFY(view);
    const auto& window = view->model().panels.at(0).decisive;
    QVERIFY(window);
    // Marks close together answer with the one drawn on top (F51's second
    // observation lies under the winner's diamond).
    std::set<int> selected;
    for (const auto& mark : window->marks) {
      const QPoint at(static_cast<int>(mark.x), static_cast<int>(mark.y));
      const auto expected = view->row_at(at);
      QVERIFY(expected);
      QTest::mouseClick(view, Qt::LeftButton, {}, at);
      const QModelIndex current = table.view()->currentIndex();
      QVERIFY(current.isValid());
      QCOMPARE(table.model().row_index_at(current.row()), static_cast<int>(*expected));
      selected.insert(table.model().row_index_at(current.row()));
    }
    // The winner and the loser of the second night.
    QStringList got;
    for (int row : selected) got << QString::number(row);
    QCOMPARE(got.join(','), QStringLiteral("1,2"));
  }
};

VEMORA_REGISTER_TEST(TimelineSelectionTest);
#include "timeline_selection_test.moc"
