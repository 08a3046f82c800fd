// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/shell/cell_tooltip.h"

#include <algorithm>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "inspector/core/context/app_info.h"

namespace vemora::inspector {

CellToolTip::~CellToolTip() { hide(); }

void CellToolTip::show(const QString& text, int x, int y, const QString& key) {
  if (text.isEmpty()) {
    hide();
    return;
  }
  if (popup_ && key == key_) return;
  hide();
  auto* label = new QLabel(tooltip_sentence_lines(text));
  // Transparent for input: a popup pushed under the pointer must not take
  // the pointer away from the widget it explains.
  label->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
  label->setAttribute(Qt::WA_DeleteOnClose);
  label->setAttribute(Qt::WA_ShowWithoutActivating);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setMaximumWidth(680);
  label->setFont(font_);
  label->setStyleSheet("QLabel { background: #ffffe0; color: black; border: 1px solid black; padding: 2px 4px; }");
  label->adjustSize();
  // Kept on the screen, as a popup beside a pointer near the edge would be cut off.
  QPoint at(x, y);
  QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect area = screen->availableGeometry();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - label->width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - label->height())));
  }
  label->move(at);
  label->show();
  popup_ = label;
  key_ = key;
}

void CellToolTip::hide() {
  if (popup_) popup_->close();
  popup_ = nullptr;
  key_.clear();
}

bool CellToolTip::visible() const { return popup_ && popup_->isVisible(); }

}  // namespace vemora::inspector
