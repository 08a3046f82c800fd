// SPDX-License-Identifier: BSD-3-Clause
#include <fstream>

#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "inspector/context/inspector_context.h"
#include "inspector/core/layout/layout_file.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/input/input_fields.h"
#include "inspector/input/input_panel.h"
#include "inspector/table/column_layout.h"
#include "inspector/table/result_table.h"
#include "inspector/vemora_gui.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;

// Starts the real window on a layout file written moments earlier and compares the restored
// language, font, columns and histories with what the file held. The file has to be in place
// before the window is built, and the checks have to wait until the restore is over, since it
// finishes after show() returns. Two tests wait for layout_restored themselves and the other two
// leave the start to the fixture. Checks that read the file again cover the way back, from the
// window to the disk.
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
      // The unnamed stream closes at the end of this statement, so the JSON is completely on disk
      // before the window looks for it.
      std::ofstream(file) << data.dump();
    }
    VemoraGui gui(std::vector<LayoutLocation>{{file, true}});
    // Connected before show() so that no emission is lost. wait() counts a signal that arrives
    // while it runs the event loop, up to 5 seconds.
    QSignalSpy restored(&gui.parts().context, &InspectorContext::layout_restored);
    gui.show();
    QVERIFY(restored.wait(5000));
    QCOMPARE(gui.parts().context.language(), QString("de"));
    QCOMPARE(gui.parts().context.font_size(), 10);
    // Five columns are stored but seven come back: observation_night is put in after
    // submission_utc, and discovery_margin after is_discovery. The stored order is otherwise kept.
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
    // Without display_columns in the file the table shows its default set of 22 columns.
    QCOMPARE(gui.parts().table.columns()._table_display_columns().size(), size_t(22));
    // Looks at the disk, not the window: a complete layout must have replaced the three keys by
    // the time layout_restored arrives.
    QVERIFY(layout_is_complete(*read_layout_object(file)));
  }

  // A layout file the window cannot read whole used to crash it at every
  // start: it goes aside as ".bad", the window starts with its defaults and
  // says so in its log, and the next save writes a sound file in its place.
  void deeply_nested_layout_file_is_set_aside_and_the_defaults_used() {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "layout.json";
    // The language and font size stand before the 200000 brackets and are valid by themselves.
    // Finding "en" and 8 below, not "de" and 12, shows that nothing is taken from a file that
    // fails further on.
    const std::string deep = R"({"ui_language": "de", "font_size": 12, "number_history": )" +
                             std::string(200000, '[') + std::string(200000, ']') + "}";
    {
      std::ofstream(file, std::ios::binary) << deep;
    }
    const std::unique_ptr<VemoraGui> gui = testing::open_shown_window(file);
    QCOMPARE(gui->parts().context.language(), QString("en"));
    QCOMPARE(gui->parts().context.font_size(), 8);
    std::ifstream bad(file.string() + ".bad", std::ios::binary);
    QCOMPARE(std::string(std::istreambuf_iterator<char>(bad), {}), deep);
    QVERIFY(testing::log_text(gui->parts().context)
                .contains(QString::fromStdString("layout: " + file.string() + " nests deeper than 512 levels; set aside as " +
                                                 file.string() + ".bad, default layout")));
    // The new file is written some time after the start, so this polls until a readable layout
    // stands at the original path again.
    QVERIFY(QTest::qWaitFor([&] { return read_layout_object(file).has_value(); }, 5000));
    QCOMPARE((*read_layout_object(file))["ui_language"].get<std::string>(), std::string("en"));
  }

  // A history of any length comes back whole and in order, in its field too.
  void long_histories_are_restored_whole() {
    nlohmann::json numbers = nlohmann::json::array();
    // Makes the 100000 different entries "100000" to "199999"; the line after the loop repeats the
    // first one, giving 100001.
    for (int i = 0; i < 100000; ++i) numbers.push_back(std::to_string(100000 + i));
    numbers.push_back("100000");
    testing::LayoutWindow w(
        {.layout = {{"number_history_limit", 0}, {"number_history", numbers}, {"file_history", {"/a.txt", "/a.txt"}}}});
    const Histories& kept = w.gui->parts().input.fields().histories();
    // The repeated "100000" is dropped and its first occurrence keeps its place, so 100001 stored
    // entries become 100000. The doubled file path shrinks to one in the same way.
    QCOMPARE(kept.number.size(), size_t(100000));
    QCOMPARE(kept.number.front(), std::string("100000"));
    QCOMPARE(kept.number.back(), std::string("199999"));
    QCOMPARE(kept.file, std::vector<std::string>{"/a.txt"});
    QComboBox* field = w.gui->parts().input.number_entry();
    QCOMPARE(field->count(), 100000);
    QCOMPARE(field->itemText(99999), QString("199999"));
  }
};

VEMORA_REGISTER_TEST(WindowLayoutTest);
#include "window_layout_test.moc"
