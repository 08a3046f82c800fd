// SPDX-License-Identifier: BSD-3-Clause
#include <fstream>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "inspector/context/inspector_context.h"
#include "inspector/core/layout/layout_file.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/table/column_layout.h"
#include "inspector/table/result_table.h"
#include "inspector/vemora_gui.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;

class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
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
};

VEMORA_REGISTER_TEST(WindowLayoutTest);
#include "window_layout_test.moc"
