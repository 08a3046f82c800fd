// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/context/fitted_text.h"

#include <algorithm>
#include <cmath>

#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>

namespace vemora::inspector {

FittedText::FittedText(const QString& text, QWidget* parent) : QTextEdit(parent) {
  setObjectName("box_text");
  setReadOnly(true);
  setAcceptRichText(false);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::ClickFocus);
  setFrameShape(QFrame::NoFrame);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The dialog's own background, as a label has.
  QPalette look = palette();
  look.setColor(QPalette::Base, look.color(QPalette::Window));
  setPalette(look);
  setPlainText(text);
}

void FittedText::set_limits(int wrap_width, int max_height) {
  wrap_width_ = std::max(wrap_width, 40);
  max_height_ = std::max(max_height, fontMetrics().lineSpacing() * 2);
  updateGeometry();
}

QSize FittedText::content_size() const {
  // Laid out on a copy, so measuring never disturbs what is shown.
  QTextDocument doc;
  doc.setDefaultFont(document()->defaultFont());
  doc.setDefaultTextOption(document()->defaultTextOption());
  doc.setDocumentMargin(document()->documentMargin());
  doc.setPlainText(toPlainText());
  doc.setTextWidth(-1);
  const int natural = static_cast<int>(std::ceil(doc.size().width()));
  const int width = std::min(natural, wrap_width_);
  doc.setTextWidth(width);
  return {width, static_cast<int>(std::ceil(doc.size().height()))};
}

bool FittedText::scrolls() const { return content_size().height() > max_height_; }

QSize FittedText::sizeHint() const {
  const QSize content = content_size();
  const int frame = 2 * frameWidth();
  const bool tall = content.height() > max_height_;
  const int bar = tall ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
  return {content.width() + frame + bar, std::min(content.height(), max_height_) + frame};
}

QSize FittedText::minimumSizeHint() const {
  // A dialog never squeezes its text below what fits: it may only scroll
  // the part that goes beyond its height limit.
  return sizeHint();
}

}  // namespace vemora::inspector
