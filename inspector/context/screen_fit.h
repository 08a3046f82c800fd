// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace vemora::inspector {

// Room the window manager takes around a window (title bar and borders), so
// that a window of the size given here fits on the screen with its frame.
inline constexpr QSize WINDOW_FRAME_ALLOWANCE{16, 48};

// The free part of the screen `widget` (or the window it belongs to) is on;
// the primary screen's when it is on none yet.
QRect screen_area(const QWidget* widget);

// The largest size a window on that screen may have, frame included.
QSize largest_window_size(const QWidget* widget);

// Keeps a window, its wanted size and its minimum size within the screen:
// a window asked to be taller or wider than the screen gets what there is
// and its layout (scroll bars, wrapped lines) makes do.
void fit_window_to_screen(QWidget& window);
void resize_within_screen(QWidget& window, QSize wanted);
// Moves a shown window that has grown past the screen's end back onto it,
// frame included.
void move_within_screen(QWidget& window);

}  // namespace vemora::inspector
