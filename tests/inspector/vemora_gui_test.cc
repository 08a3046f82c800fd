// SPDX-License-Identifier: BSD-3-Clause
#include <fstream>

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "inspector/context/inspector_context.h"
#include "inspector/core/layout/layout_file.h"
#include "inspector/core/table/table_columns.h"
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

class VemoraGuiTest : public QObject {
  Q_OBJECT

 private slots:
  void first_start_writes_the_default_layout() {
    Window w;
    QVERIFY(!w.gui->parts().context.layout_restoring());
    const nlohmann::json saved = w.saved();
    QVERIFY(layout_is_complete(saved));
    QCOMPARE(saved["display_columns"].size(), size_t(17));
    QCOMPARE(w.gui->windowTitle(), QString("Vemora"));
  }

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

  void restart_restores_language_font_and_columns() {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "layout.json";
    nlohmann::json data{{"layout_mode", "embedded_workspace"},
                        {"geometry", "1460x900"},
                        {"input_window_geometry", "640x360+12+12"},
                        {"wamo_result_window_geometry", "640x360+664+12"},
                        {"output_window_geometry", "1292x360+12+384"},
                        {"font_size", 10},
                        {"ui_language", "de"},
                        {"display_columns", {"observation_utc", "submission_utc", "delta", "is_discovery", "reason"}},
                        {"column_widths", {{"reason", 250}}}};
    {
      std::ofstream(file) << data.dump();
    }
    VemoraGui gui(std::vector<LayoutLocation>{{file, true}});
    QSignalSpy restored(&gui.parts().context, &InspectorContext::layout_restored);
    gui.show();
    QVERIFY(restored.wait(5000));
    QCOMPARE(gui.parts().context.language(), QString("de"));
    QCOMPARE(gui.parts().context.font_size(), 10);
    QCOMPARE(gui.parts().table.columns()._table_display_columns(),
             (std::vector<std::string>{"observation_utc", "submission_utc", "observation_night", "delta", "is_discovery",
                                       "discovery_margin", "reason"}));
    QCOMPARE(gui.parts().table.view()->columnWidth(table_column_index("reason")), 250);
  }

  void incomplete_layout_keeps_settings_but_uses_default_arrangement() {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "layout.json";
    {
      std::ofstream(file) << R"({"geometry": "800x600", "ui_language": "de", "font_size": 12})";
    }
    VemoraGui gui(std::vector<LayoutLocation>{{file, true}});
    QSignalSpy restored(&gui.parts().context, &InspectorContext::layout_restored);
    gui.show();
    QVERIFY(restored.wait(5000));
    QCOMPARE(gui.parts().context.language(), QString("de"));
    QCOMPARE(gui.parts().context.font_size(), 12);
    QCOMPARE(gui.parts().table.columns()._table_display_columns().size(), size_t(17));
    QVERIFY(layout_is_complete(*read_layout_object(file)));
  }

  void panel_widgets_follow_the_model() {
    Window w;
    w.gui->parts().workspace._minimize_floating_window("input_window");
    QCOMPARE(w.gui->parts().workspace.panel("input_window")->height(), 30);
    QCOMPARE(w.gui->parts().workspace.panel("input_window")->width(), 540);
    w.gui->parts().workspace._toggle_maximize_floating_window("input_window");
    QVERIFY(w.gui->parts().workspace.panel("input_window")->height() > 30);
    w.gui->parts().workspace._close_floating_window("output_window");
    QVERIFY(!w.gui->parts().workspace.panel("output_window")->isVisible());
    QCOMPARE(w.saved()["output_window_visible"].get<bool>(), false);
    w.gui->parts().workspace._arrange_floating_windows_evenly();
    QVERIFY(w.gui->parts().workspace.panel("output_window")->isVisible());
  }

  void features_run_by_name_and_report_absence() {
    InspectorContext context;
    QSignalSpy changed(&context, &InspectorContext::features_changed);
    int runs = 0;
    QVERIFY(!context.has_feature("faq"));
    QVERIFY(!context.run_feature("faq"));
    context.register_feature("faq", [&] { ++runs; });
    QVERIFY(context.has_feature("faq"));
    QVERIFY(context.run_feature("faq"));
    QCOMPARE(runs, 1);
    // An action may replace itself while it runs.
    context.register_feature("again", [&] { context.register_feature("again", nullptr); ++runs; });
    QVERIFY(context.run_feature("again"));
    QVERIFY(!context.has_feature("again"));
    QCOMPARE(runs, 2);
    QCOMPARE(changed.size(), 3);
  }

  void last_visible_column_cannot_be_hidden() {
    Window w;
    for (const std::string& id : w.gui->parts().table.columns()._table_display_columns())
      if (id != "reason") QVERIFY(w.gui->parts().table.columns()._toggle_table_column(QString::fromStdString(id), false));
    QString shown;
    QTimer::singleShot(50, [&shown] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->text();
        box->close();
      }
    });
    QVERIFY(!w.gui->parts().table.columns()._toggle_table_column("reason", false));
    QCOMPARE(shown, QString("At least one column must stay visible."));
    QCOMPARE(w.gui->parts().table.columns()._table_display_columns(), std::vector<std::string>{"reason"});
    QCOMPARE(w.saved()["display_columns"].dump(), std::string(R"(["reason"])"));
  }
};

VEMORA_REGISTER_TEST(VemoraGuiTest);
#include "vemora_gui_test.moc"
