/*
 * Shows one borderless popup label at a time, remembered with the key it was opened for, and
 * closes it before another takes its place.
 */
#include "inspector/cell_tooltip.h"

#include <QLabel>

#include "inspector/core/app_info.h"

namespace vemora::inspector {

CellToolTip::~CellToolTip() { hide(); }

void CellToolTip::show(const QString& text, int x, int y, const QString& key) {
  if (text.isEmpty()) {
    hide();
    return;
  }
  // The same key leaves the open popup as it is, even if the text or position differs.
  if (popup_ && key == key_) return;
  hide();
  auto* label = new QLabel(tooltip_sentence_lines(text));
  label->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  label->setAttribute(Qt::WA_DeleteOnClose);
  label->setAttribute(Qt::WA_ShowWithoutActivating);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setMaximumWidth(680);
  label->setFont(font_);
  label->setStyleSheet("QLabel { background: #ffffe0; color: black; border: 1px solid black; padding: 2px 4px; }");
  label->adjustSize();
  label->move(x, y);
  label->show();
  popup_ = label;
  key_ = key;
}

void CellToolTip::hide() {
  // Closing also frees the label, through WA_DeleteOnClose; it has no parent, and nothing else
  // here deletes it.
  if (popup_) popup_->close();
  popup_ = nullptr;
  key_.clear();
}

bool CellToolTip::visible() const { return popup_ && popup_->isVisible(); }

QString CellToolTip::shown_text() const { return popup_ ? popup_->text() : QString(); }

}  // namespace vemora::inspector
