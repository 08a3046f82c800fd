// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/context/screen_fit.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vemora::inspector {

// A window not yet visible is judged by its parent's screen, as that is where a dialog opens.
// Without a widget or a screen of its own the primary screen counts, and with no screen at all a
// fixed size stands in.
QRect screen_area(const QWidget* widget) {
  QScreen* screen = nullptr;
  if (widget) {
    const QWidget* top = widget->window();
    screen = top->screen();
    if (const QWidget* parent = top->parentWidget(); parent && !top->isVisible()) screen = parent->window()->screen();
  }
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
}

QSize largest_window_size(const QWidget* widget) {
  const QSize free = screen_area(widget).size() - WINDOW_FRAME_ALLOWANCE;
  // A free area of 1920 by 1040 gives 1904 by 992; the floors keep the size usable on a tiny or
  // oddly reported screen.
  return {std::max(free.width(), 200), std::max(free.height(), 150)};
}

void resize_within_screen(QWidget& window, QSize wanted) {
  const QSize largest = largest_window_size(&window);
  // Lowered first, because a resize cannot go below the window's minimum size.
  window.setMinimumSize(window.minimumSize().boundedTo(largest));
  window.resize(wanted.boundedTo(largest));
}

void fit_window_to_screen(QWidget& window) { resize_within_screen(window, window.size()); }

void move_within_screen(QWidget& window) {
  // A hidden window has no settled place to correct.
  if (!window.isVisible()) return;
  const QRect area = screen_area(&window);
  const QRect frame = window.frameGeometry();
  // Without a window manager's frame yet, the allowance stands in for it.
  const int right_room = frame.width() > window.width() ? 0 : WINDOW_FRAME_ALLOWANCE.width();
  const int bottom_room = frame.height() > window.height() ? 0 : WINDOW_FRAME_ALLOWANCE.height();
  QPoint place = frame.topLeft();
  // QRect::right() is the last pixel inside, hence the + 1. On an area from 0 to 1919, a frame
  // 1000 wide at 1200 moves to 920. The outer max wins when the window is larger than the area, so
  // its top left corner stays in view.
  place.setX(std::max(area.left(), std::min(place.x(), area.right() + 1 - frame.width() - right_room)));
  place.setY(std::max(area.top(), std::min(place.y(), area.bottom() + 1 - frame.height() - bottom_room)));
  if (place != frame.topLeft()) window.move(place);
}

}  // namespace vemora::inspector
