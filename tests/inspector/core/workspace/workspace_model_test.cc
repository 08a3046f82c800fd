// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/workspace/workspace_model.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

// Pins down the panel layout of WorkspaceModel: tiling, minimising, maximising, dragging and
// reading saved geometry, plus the width input_content_width asks for. Most tests start from
// tiled(), which sets the viewport and then fits the panels, and compare exact rectangles written
// as x, y, width, height. The panels share one model, so a change to the margin, the gap or a
// minimum size shifts expected numbers in many tests at once. Declaring Rect as a metatype lets it
// serve as a column type in the data tables.
Q_DECLARE_METATYPE(vemora::inspector::Rect)

namespace {

// The viewport is set first because fit() lays the panels out inside it; content_width becomes the
// width of the input panel.
WorkspaceModel tiled(int w, int h, int content_width) {
  WorkspaceModel model;
  model.set_viewport(w, h);
  model.fit(content_width);
  return model;
}

}  // namespace

class WorkspaceModelTest : public QObject {
  Q_OBJECT

 private slots:
  void tiling_data() {
    QTest::addColumn<int>("view_w");
    QTest::addColumn<int>("view_h");
    QTest::addColumn<int>("content");
    QTest::addColumn<Rect>("input");
    QTest::addColumn<Rect>("result");
    QTest::addColumn<Rect>("table");
    // With 12 pixels as margin and gap, the output panel starts at 12 + 540 + 12 = 564 and is 1120
    // - 564 - 12 = 544 wide. The table starts at 12 + 324 + 12 = 348 and is 620 - 348 - 12 = 260
    // high.
    QTest::newRow("minimum workspace") << 1120 << 620 << 540 << Rect{12, 12, 540, 324} << Rect{564, 12, 544, 324}
                                       << Rect{12, 348, 1096, 260};
    QTest::newRow("view below the minimum tiles like the minimum")
        << 800 << 500 << 540 << Rect{12, 12, 540, 324} << Rect{564, 12, 544, 324} << Rect{12, 348, 1096, 260};
    QTest::newRow("usual window") << 1400 << 800 << 540 << Rect{12, 12, 540, 380} << Rect{564, 12, 824, 380}
                                  << Rect{12, 404, 1376, 384};
    // Only 1400 - 924 - 12 = 464 pixels would be left for the output panel, so it takes 540 and
    // runs past the view. The table widens with it, to 924 + 540 - 12 = 1452.
    QTest::newRow("wide input lines push the output panel right")
        << 1400 << 800 << 900 << Rect{12, 12, 900, 380} << Rect{924, 12, 540, 380} << Rect{12, 404, 1452, 384};
    // The upper panels stay 380 high as in the usual window; the extra height goes to the table,
    // 1200 - 404 - 12 = 784.
    QTest::newRow("large screen") << 2000 << 1200 << 700 << Rect{12, 12, 700, 380} << Rect{724, 12, 1264, 380}
                                  << Rect{12, 404, 1976, 784};
  }
  void tiling() {
    QFETCH(int, view_w);
    QFETCH(int, view_h);
    QFETCH(int, content);
    QFETCH(Rect, input);
    QFETCH(Rect, result);
    QFETCH(Rect, table);
    WorkspaceModel model = tiled(view_w, view_h, content);
    QCOMPARE(*model.rect("input_window"), input);
    QCOMPARE(*model.rect("wamo_result_window"), result);
    QCOMPARE(*model.rect("output_window"), table);
  }

  void scroll_region_grows_with_wide_content() {
    WorkspaceModel model = tiled(1400, 800, 900);
    // The output panel ends at 924 + 540 = 1464, and the right margin makes 1476.
    QCOMPARE(model.scroll_region(), (Size{1476, 800}));
    model = tiled(1400, 800, 540);
    QCOMPARE(model.scroll_region(), (Size{1400, 800}));
    // With no panel left to measure, the region must fall back to the size of the view.
    model.close("output_window");
    model.close("input_window");
    model.close("wamo_result_window");
    QCOMPARE(model.scroll_region(), (Size{1400, 800}));
  }

  void minimise_keeps_position_and_minimum_width_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<Rect>("expected");
    QTest::newRow("input: its minimum wins over 420") << "input_window" << Rect{12, 12, 540, 30};
    // The panel was 824 wide when tiled, so minimising narrows it to 540 as well as cutting its
    // height to 30.
    QTest::newRow("output panel") << "wamo_result_window" << Rect{564, 12, 540, 30};
    QTest::newRow("table") << "output_window" << Rect{12, 404, 620, 30};
  }
  void minimise_keeps_position_and_minimum_width() {
    QFETCH(QString, key);
    QFETCH(Rect, expected);
    WorkspaceModel model = tiled(1400, 800, 540);
    // A copy, because minimize() changes the rectangle that the last line compares with.
    const Rect before = *model.rect(key.toStdString());
    model.minimize(key.toStdString());
    QVERIFY(model.minimized(key.toStdString()));
    QCOMPARE(*model.rect(key.toStdString()), expected);
    // On a minimised panel the toggle restores the old rectangle instead of filling the view.
    model.toggle_maximize(key.toStdString());
    QVERIFY(!model.minimized(key.toStdString()));
    QCOMPARE(*model.rect(key.toStdString()), before);
  }

  void maximise_fills_the_view_and_restore_goes_back() {
    WorkspaceModel model = tiled(1400, 800, 540);
    model.toggle_maximize("output_window");
    QVERIFY(model.maximized("output_window"));
    // The view less a margin on both sides: 1400 - 24 = 1376 and 800 - 24 = 776.
    QCOMPARE(*model.rect("output_window"), (Rect{12, 12, 1376, 776}));
    QCOMPARE(*model.restore_geometry("output_window"), (Rect{12, 404, 1376, 384}));
    model.toggle_maximize("output_window");
    QVERIFY(!model.maximized("output_window"));
    // The remembered rectangle is dropped once used, so a later restore cannot bring back a stale
    // place.
    QVERIFY(!model.restore_geometry("output_window"));
    QCOMPARE(*model.rect("output_window"), (Rect{12, 404, 1376, 384}));
  }

  void minimise_then_maximise_restores_the_first_geometry() {
    WorkspaceModel model = tiled(1400, 800, 540);
    model.minimize("input_window");
    // Maximising a minimised panel must keep the rectangle remembered first. Storing the current
    // one would make restore() return to the strip 30 pixels high.
    model.maximize("input_window");
    QVERIFY(!model.minimized("input_window"));
    QCOMPARE(*model.rect("input_window"), (Rect{12, 12, 1376, 776}));
    model.restore("input_window");
    QCOMPARE(*model.rect("input_window"), (Rect{12, 12, 540, 380}));
  }

  void maximised_panel_follows_a_resized_view() {
    WorkspaceModel model = tiled(1400, 800, 540);
    model.maximize("wamo_result_window");
    model.set_viewport(1600, 900);
    // fit() gives the maximised panel the new full size, 1600 - 24 by 900 - 24, and tiles the
    // input panel as usual.
    model.fit(540);
    QCOMPARE(*model.rect("wamo_result_window"), (Rect{12, 12, 1576, 876}));
    QCOMPARE(*model.rect("input_window"), (Rect{12, 12, 540, 380}));
  }

  void restore_without_remembered_geometry_retiles() {
    WorkspaceModel model = tiled(1400, 800, 540);
    // Placing a panel directly remembers nothing to go back to, so restore() falls back to the
    // tiled place.
    model.set_panel_rect("input_window", 300, 300, 600, 400);
    model.restore("input_window");
    QCOMPARE(*model.rect("input_window"), (Rect{12, 12, 540, 380}));
  }

  void close_and_show() {
    WorkspaceModel model = tiled(1400, 800, 540);
    model.maximize("input_window");
    // Closing also ends the maximised state, so the panel does not come back with the mark still
    // set.
    model.close("input_window");
    QVERIFY(!model.visible("input_window"));
    QVERIFY(!model.maximized("input_window"));
    model.show("input_window");
    QVERIFY(model.visible("input_window"));
  }

  void arrange_evenly_clears_marks_and_retiles() {
    WorkspaceModel model = tiled(1400, 800, 540);
    model.minimize("input_window");
    model.maximize("output_window");
    model.close("wamo_result_window");
    model.arrange_evenly();
    for (const char* key : {"input_window", "wamo_result_window", "output_window"}) {
      QVERIFY(model.visible(key));
      QVERIFY(!model.minimized(key));
      QVERIFY(!model.maximized(key));
    }
    QCOMPARE(*model.rect("output_window"), (Rect{12, 404, 1376, 384}));
  }

  void drag_stops_at_the_margin() {
    WorkspaceModel model = tiled(1400, 800, 540);
    QVERIFY(model.begin_drag("wamo_result_window", 1000, 100));
    // The grab point lies 436 right of and 88 below the panel's corner at 564, 12. The new corner
    // would be 200 - 436 = -236, which stops at 12, and 350 - 88 = 262.
    QVERIFY(model.drag_to(200, 350));
    QCOMPARE(*model.rect("wamo_result_window"), (Rect{12, 262, 824, 380}));
    model.end_drag();
    QVERIFY(!model.dragging());
    // A dragged place does not outlast the next fit(), which tiles the panel again.
    model.fit(540);
    QCOMPARE(*model.rect("wamo_result_window"), (Rect{564, 12, 824, 380}));
  }

  void no_drag_on_a_maximised_panel() {
    WorkspaceModel model = tiled(1400, 800, 540);
    model.maximize("input_window");
    QVERIFY(!model.begin_drag("input_window", 10, 10));
    // Without an accepted begin_drag() there is nothing to move, and drag_to() reports that with
    // false.
    QVERIFY(!model.drag_to(100, 100));
  }

  void panel_geometry_parsing_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<Rect>("expected");
    QTest::newRow("as written") << "input_window" << "700x400+20+30" << false << Rect{20, 30, 700, 400};
    QTest::newRow("raised to minimum and margin") << "input_window" << "100x100+0+0" << false << Rect{12, 12, 540, 320};
    QTest::newRow("unreadable takes the default") << "output_window" << "junk" << false << Rect{12, 384, 1292, 360};
    QTest::newRow("no position reads as origin") << "input_window" << "700x400" << false << Rect{12, 12, 700, 400};
    // Legacy text has its y lowered by 108, so 300 becomes 192; x and the size stay as written.
    QTest::newRow("legacy screen position moves up") << "input_window" << "700x400+40+300" << true
                                                     << Rect{40, 192, 700, 400};
    // 110 - 108 = 2 would lie above the margin, so y becomes 12.
    QTest::newRow("legacy lift stops at the margin") << "input_window" << "700x400+40+110" << true
                                                     << Rect{40, 12, 700, 400};
    QTest::newRow("legacy below 100 stays") << "input_window" << "700x400+40+90" << true << Rect{40, 90, 700, 400};
  }
  void panel_geometry_parsing() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, legacy);
    QFETCH(Rect, expected);
    // No viewport is set: reading saved geometry depends only on the key, the text and the legacy
    // flag.
    WorkspaceModel model;
    QCOMPARE(model.parse_panel_geometry(key.toStdString(), text.toStdString(), legacy), expected);
  }

  void input_width_measures_a_bounded_set_of_lines() {
    std::vector<std::string> storage(2500, std::string(80, 'x'));
    // The widest line sits beyond the number of lines measured, so measuring only the leading ones
    // would miss it. It must be set before the views are taken, since changing a string may move
    // its characters.
    storage[2300] = std::string(120, 'y');
    std::vector<std::string_view> lines(storage.begin(), storage.end());
    int measured = 0;
    auto measure = [&](std::string_view line) {
      ++measured;
      return static_cast<int>(line.size()) * 7;
    };
    QCOMPARE(input_content_width(lines, measure, 540), 120 * 7 + 72);
    // Checked before the calls below, which share the counter. 2001 calls for 2500 lines show that
    // the work is bounded.
    QCOMPARE(measured, 2001);
    QCOMPARE(input_content_width({}, measure, 540), 540);
    std::vector<std::string_view> short_lines{"abc"};
    // Three characters give 3 * 7 + 72 = 93, so the minimum of 540 wins.
    QCOMPARE(input_content_width(short_lines, measure, 540), 540);
  }
};

VEMORA_REGISTER_TEST(WorkspaceModelTest);
#include "workspace_model_test.moc"
