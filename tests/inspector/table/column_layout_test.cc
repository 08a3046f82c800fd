// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/table/column_layout.h"
#include "inspector/table/result_table.h"
#include "inspector/vemora_gui.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;

namespace {

// Checks that the table refuses to hide its last visible column. The test hides every column but
// one through the same toggle, then expects the next call to fail, one recorded information box,
// and the remaining column both in memory and in the saved layout.
struct Window : testing::LayoutWindow {
  Window() : LayoutWindow({.layout_name = fs::path(".wamo") / "vemora_gui_layout.json", .recording_dialogs = true}) {}
};

}  // namespace

class ColumnLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void last_visible_column_cannot_be_hidden() {
    Window w;
    for (const std::string& id : w.gui->parts().table.columns()._table_display_columns())
      if (id != "reason") QVERIFY(w.gui->parts().table.columns()._toggle_table_column(QString::fromStdString(id), false));
    // The call that succeeded for the other columns must now return false and leave the column
    // shown.
    QVERIFY(!w.gui->parts().table.columns()._toggle_table_column("reason", false));
    QCOMPARE(w.dialogs->shown.size(), std::size_t(1));
    QCOMPARE(w.dialogs->shown[0].kind, QString("information"));
    QCOMPARE(w.dialogs->shown[0].title, QString("Window"));
    QCOMPARE(w.dialogs->shown[0].text, QString("At least one column must stay visible."));
    QCOMPARE(w.gui->parts().table.columns()._table_display_columns(), std::vector<std::string>{"reason"});
    // Reads the saved layout, so a refusal that still stored an empty column list would fail here.
    QCOMPARE(w.saved()["display_columns"].dump(), std::string(R"(["reason"])"));
  }
};

VEMORA_REGISTER_TEST(ColumnLayoutTest);
#include "column_layout_test.moc"
