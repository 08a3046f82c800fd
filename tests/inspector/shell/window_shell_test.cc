// SPDX-License-Identifier: BSD-3-Clause
#include <QAbstractItemModel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "inspector/context/inspector_context.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/shell/window_shell.h"
#include "inspector/table/result_table.h"
#include "inspector/vemora_gui.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;

namespace {

struct Window : testing::LayoutWindow {
  Window() : LayoutWindow({.layout_name = fs::path(".wamo") / "vemora_gui_layout.json"}) {}
};

}  // namespace

class WindowShellTest : public QObject {
  Q_OBJECT

 private slots:
  void language_switch_relabels_and_saves() {
    Window w;
    w.gui->parts().shell._set_ui_language("DE");
    QCOMPARE(w.gui->parts().context.language(), QString("de"));
    QCOMPARE(w.saved()["ui_language"].get<std::string>(), std::string("de"));
    auto buttons = w.gui->findChildren<QPushButton*>();
    auto has_text = [&](const QString& text) {
      return std::any_of(buttons.begin(), buttons.end(), [&](QPushButton* b) { return b->text() == text; });
    };
    QVERIFY(has_text("English"));
    QVERIFY(has_text("WAMO starten"));
    QCOMPARE(w.gui->parts().table.view()->model()->headerData(table_column_index("is_discovery"), Qt::Horizontal).toString(),
             QString("Entdeckung"));
    w.gui->parts().shell._toggle_language();
    QCOMPARE(w.gui->parts().context.language(), QString("en"));
    QVERIFY(has_text("Deutsch"));
    w.gui->parts().shell._set_ui_language("fr");
    QCOMPARE(w.gui->parts().context.language(), QString("en"));
  }

  void font_limits_still_save() {
    Window w;
    w.gui->parts().shell._set_font(20);
    fs::remove(w.file);
    w.gui->parts().shell._adjust_font(1);
    QCOMPARE(w.gui->parts().context.font_size(), 20);
    QCOMPARE(w.saved()["font_size"].get<int>(), 20);
    w.gui->parts().shell._set_font(6);
    fs::remove(w.file);
    w.gui->parts().shell._adjust_font(-1);
    QCOMPARE(w.gui->parts().context.font_size(), 6);
    QCOMPARE(w.saved()["font_size"].get<int>(), 6);
  }

  void font_step_keeps_column_widths() {
    Window w;
    QTreeView* table = w.gui->parts().table.view();
    const int reason = table_column_index("reason");
    table->setColumnWidth(reason, 333);
    w.gui->parts().shell._adjust_font(1);
    QCOMPARE(w.gui->parts().context.font_size(), 9);
    QCOMPARE(table->columnWidth(reason), 333);
  }
};

VEMORA_REGISTER_TEST(WindowShellTest);
#include "window_shell_test.moc"
