// SPDX-License-Identifier: BSD-3-Clause
#include "tests/inspector/support/menu_screenshot.h"

#include <cstdio>
#include <memory>

#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QMainWindow>
#include <QTimer>

#include "inspector/context/inspector_context.h"
#include "inspector/menu/main_menu.h"
#include "inspector/window_parts.h"

namespace vemora::inspector::testing {
namespace {

// Walks the menu bar by index, one menu per round: open it, wait for it to paint, grab the screen,
// close it and schedule the next index. Control passes from round to round through timers bound to
// the main window, so nothing blocks the event loop that has to draw the menus. The walk ends by
// closing the window.
constexpr int PAINT_WAIT_MS = 400;

void shoot_menu(const WindowParts& window, const QString& prefix, size_t index) {
  const auto& menus = window.menu.menus();
  // Also the end of the walk: with three menus, indices 0 to 2 are pictured and index 3 closes the
  // window.
  if (index >= menus.size()) {
    window.window.close();
    return;
  }
  QMenu* menu = menus[index];
  // Opening it through the bar draws the title as pressed, as a click would.
  window.window.menuBar()->setActiveAction(menu->menuAction());
  QTimer::singleShot(PAINT_WAIT_MS, &window.window, [&window, prefix, index, menu] {
    const QString file = prefix + "_" + menu->objectName() + ".png";
    QScreen* screen = QGuiApplication::primaryScreen();
    // A popup menu is a top-level window, so a grab of the main window alone would miss it.
    const bool ok = screen && screen->grabWindow(0).save(file, "PNG");
    std::fprintf(stderr, "%s %s\n", ok ? "screenshot written:" : "screenshot failed:", file.toLocal8Bit().constData());
    menu->close();
    QTimer::singleShot(100, &window.window, [&window, prefix, index] { shoot_menu(window, prefix, index + 1); });
  });
}

}  // namespace

void take_menu_screenshots_when_ready(const WindowParts& window, const QString& prefix) {
  QObject::connect(
      &window.context, &InspectorContext::layout_restored, &window.window,
      [&window, prefix] { QTimer::singleShot(300, &window.window, [&window, prefix] { shoot_menu(window, prefix, 0); }); },
      Qt::SingleShotConnection);
}

}  // namespace vemora::inspector::testing
