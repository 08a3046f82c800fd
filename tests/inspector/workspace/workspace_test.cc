// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/vemora_gui.h"
#include "inspector/workspace/floating_panel.h"
#include "inspector/workspace/workspace.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;

namespace {

// Fixes the layout file name so that a test can open a window without arguments.
struct Window : testing::LayoutWindow {
  Window() : LayoutWindow({.layout_name = fs::path(".wamo") / "vemora_gui_layout.json"}) {}
};

}  // namespace

class WorkspaceTest : public QObject {
  Q_OBJECT

 private slots:
  void panel_widgets_follow_the_model() {
    Window w;
    w.gui->parts().workspace._minimize_floating_window("input_window");
    // A minimized panel is a strip 30 high and 540 wide; the maximize check below measures against
    // this height.
    QCOMPARE(w.gui->parts().workspace.panel("input_window")->height(), 30);
    QCOMPARE(w.gui->parts().workspace.panel("input_window")->width(), 540);
    // The panel is still minimized here, so maximizing also has to undo the 30 height.
    w.gui->parts().workspace._toggle_maximize_floating_window("input_window");
    QVERIFY(w.gui->parts().workspace.panel("input_window")->height() > 30);
    w.gui->parts().workspace._close_floating_window("output_window");
    QVERIFY(!w.gui->parts().workspace.panel("output_window")->isVisible());
    // The test makes no save call of its own, so closing alone must have written the flag.
    QCOMPARE(w.saved()["output_window_visible"].get<bool>(), false);
    // Needs output_window closed beforehand, or the visibility check would prove nothing.
    w.gui->parts().workspace._arrange_floating_windows_evenly();
    QVERIFY(w.gui->parts().workspace.panel("output_window")->isVisible());
  }
};

VEMORA_REGISTER_TEST(WorkspaceTest);
#include "workspace_test.moc"
