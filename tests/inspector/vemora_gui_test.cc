// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/context/inspector_context.h"
#include "inspector/core/layout/layout_file.h"
#include "inspector/vemora_gui.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;

namespace {

// Starts the window on a layout file that does not exist yet, in a subfolder the fixture does not
// create, and checks that the first start writes a complete default layout there.
struct Window : testing::LayoutWindow {
  Window() : LayoutWindow({.layout_name = fs::path(".wamo") / "vemora_gui_layout.json"}) {}
};

}  // namespace

class VemoraGuiTest : public QObject {
  Q_OBJECT

 private slots:
  void first_start_writes_the_default_layout() {
    Window w;
    // The fixture returns only after the restore, so the file read next is what the window saved.
    QVERIFY(!w.gui->parts().context.layout_restoring());
    const nlohmann::json saved = w.saved();
    QVERIFY(layout_is_complete(saved));
    QCOMPARE(saved["display_columns"].size(), size_t(22));
    QCOMPARE(w.gui->windowTitle(), QString("Vemora"));
  }
};

VEMORA_REGISTER_TEST(VemoraGuiTest);
#include "vemora_gui_test.moc"
