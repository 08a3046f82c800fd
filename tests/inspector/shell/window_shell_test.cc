// SPDX-License-Identifier: BSD-3-Clause
#include <QAbstractItemModel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include <set>
#include <vector>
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

// Drives the window shell's language switch, font steps and control bar on a window from the
// layout fixture. The tests call the shell's methods directly, then read the outcome from the
// shared context, from live widgets or from the layout saved to disk. Each test builds its own
// Window, so language, font and file start afresh.
struct Window : testing::LayoutWindow {
  Window() : LayoutWindow({.layout_name = fs::path(".wamo") / "vemora_gui_layout.json"}) {}
};

}  // namespace

class WindowShellTest : public QObject {
  Q_OBJECT

 private slots:
  void language_switch_relabels_and_saves() {
    Window w;
    // The upper-case code must come back as "de" from both the context and the saved layout, so
    // the setter has to normalise it before storing.
    w.gui->parts().shell._set_ui_language("DE");
    QCOMPARE(w.gui->parts().context.language(), QString("de"));
    QCOMPARE(w.saved()["ui_language"].get<std::string>(), std::string("de"));
    // Collected once and read again after the toggle, so the check also needs the switch to
    // relabel the existing buttons, not replace them.
    auto buttons = w.gui->findChildren<QPushButton*>();
    auto has_text = [&](const QString& text) {
      return std::any_of(buttons.begin(), buttons.end(), [&](QPushButton* b) { return b->text() == text; });
    };
    // The language button names the language it switches to: "English" while the window is German,
    // "Deutsch" once it is English.
    QVERIFY(has_text("English"));
    QVERIFY(has_text("WAMO starten"));
    QCOMPARE(w.gui->parts().table.view()->model()->headerData(table_column_index("is_discovery"), Qt::Horizontal).toString(),
             QString("Entdeckung"));
    w.gui->parts().shell._toggle_language();
    QCOMPARE(w.gui->parts().context.language(), QString("en"));
    QVERIFY(has_text("Deutsch"));
    // A language without texts here leaves the current one, "en", in place.
    w.gui->parts().shell._set_ui_language("fr");
    QCOMPARE(w.gui->parts().context.language(), QString("en"));
  }

  void font_limits_still_save() {
    Window w;
    w.gui->parts().shell._set_font(20);
    // With the file gone, the saved size can come only from the step that follows, although 20 + 1
    // stays at the upper limit of 20.
    fs::remove(w.file);
    w.gui->parts().shell._adjust_font(1);
    QCOMPARE(w.gui->parts().context.font_size(), 20);
    QCOMPARE(w.saved()["font_size"].get<int>(), 20);
    // The same at the lower limit: 6 - 1 stays 6 and is still written.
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

  // At the largest font on a 1366-pixel screen the control bar's buttons lost
  // the ends of their texts ("chrift vergrößer"); the right group now goes to
  // a line of its own where the window is too narrow for both.
  void control_bar_buttons_show_their_whole_texts() {
    Window w;
    const WindowParts& parts = w.gui->parts();
    QWidget* bar = parts.shell.control_bar();
    struct Case {
      QString lang;
      int font;
      bool wrapped;
    };
    const std::vector<Case> cases{{"en", 8, false}, {"de", 8, false}, {"en", 20, false}, {"de", 20, true}};
    for (const Case& c : cases) {
      parts.shell._set_ui_language(c.lang, false);
      parts.shell._set_font(c.font, false);
      w.gui->resize(1366 - 16, 700);
      // A resize may take effect later, so the geometry is read only once the width is 1350 and
      // pending layout events have run.
      QTRY_COMPARE(w.gui->width(), 1366 - 16);
      QCoreApplication::processEvents();
      const QString name = c.lang + " " + QString::number(c.font);
      // Buttons on one line share a y, so the number of different values is the number of lines.
      std::set<int> lines;
      auto* row = bar->findChild<QLayout*>("control_buttons");
      QVERIFY(row);
      QCOMPARE(row->count(), 7);
      for (int i = 0; i < row->count(); ++i) {
        QWidget* button = row->itemAt(i)->widget();
        QVERIFY(button);
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(name + ": " + button->objectName()));
        QVERIFY2(bar->rect().contains(button->geometry()), qPrintable(name + ": " + button->objectName()));
        lines.insert(button->y());
      }
      // Two lines of buttons where they must, one where they fit.
      QVERIFY2(lines.size() == std::size_t{c.wrapped ? 2u : 1u}, qPrintable(name + QString(" on %1 lines, bar %2 wide").arg(lines.size()).arg(bar->width())));
    }
  }
};

VEMORA_REGISTER_TEST(WindowShellTest);
#include "window_shell_test.moc"
