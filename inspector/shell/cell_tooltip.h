// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QFont>
#include <QPointer>
#include <QString>

class QScrollArea;
class QWidget;

namespace vemora::inspector {

// The window's own tooltip popup, shared by widget and table cell tooltips.
// Showing the same key again does nothing, so a popup keyed on the pointer
// position follows the pointer without flicker from identical re-shows.
// Lines wrap at 680 pixels. The popup stays on the screen: a text taller
// than the screen is set in columns side by side, and where even those do
// not fit it scrolls (the wheel over the widget it explains scrolls it).
class CellToolTip {
 public:
  static constexpr int WRAP_WIDTH = 680;

  CellToolTip() = default;
  ~CellToolTip();
  CellToolTip(const CellToolTip&) = delete;
  CellToolTip& operator=(const CellToolTip&) = delete;

  void show(const QString& text, int x, int y, const QString& key);
  void hide();
  void set_font(const QFont& font) { font_ = font; }
  bool visible() const;
  // The popup while it shows: a label, or a frame of column labels, or a
  // scroll area around a label.
  QWidget* popup() const { return popup_; }
  // A wheel step over the explained widget: scrolls a popup that scrolls
  // and is not at its end yet in that direction; false otherwise, so the
  // widget scrolls itself.
  bool scroll_by(int wheel_delta);

 private:
  QWidget* build(const QString& text, const QRect& area, bool force_scroll);

  QPointer<QWidget> popup_;
  QPointer<QScrollArea> scroll_;
  QString key_;
  QString text_;
  QFont font_;
};

}  // namespace vemora::inspector
