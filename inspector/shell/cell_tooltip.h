// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QFont>
#include <QPointer>
#include <QString>

class QLabel;

namespace vemora::inspector {

// The window's own tooltip popup, shared by widget and table cell tooltips.
// Showing the same key again does nothing, so a popup keyed on the pointer
// position follows the pointer without flicker from identical re-shows.
class CellToolTip {
 public:
  CellToolTip() = default;
  ~CellToolTip();
  CellToolTip(const CellToolTip&) = delete;
  CellToolTip& operator=(const CellToolTip&) = delete;

  void show(const QString& text, int x, int y, const QString& key);
  void hide();
  void set_font(const QFont& font) { font_ = font; }
  bool visible() const;

 private:
  QPointer<QLabel> popup_;
  QString key_;
  QFont font_;
};

}  // namespace vemora::inspector
