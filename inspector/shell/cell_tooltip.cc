// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/shell/cell_tooltip.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "inspector/core/context/app_info.h"
#include "inspector/core/context/tooltip_layout.h"

namespace vemora::inspector {
namespace {

constexpr int PAD_X = 4;
constexpr int PAD_Y = 2;
constexpr int BORDER = 1;

// The popup's look, by palette and frame rather than a style sheet: with a
// style sheet's padding a label reckons its wrapped height for a narrower
// width than it paints at.
void give_look(QFrame* widget, bool framed) {
  widget->setAutoFillBackground(true);
  QPalette look = widget->palette();
  look.setColor(QPalette::Window, QColor("#ffffe0"));
  look.setColor(QPalette::WindowText, Qt::black);
  widget->setPalette(look);
  widget->setFrameShape(framed ? QFrame::Box : QFrame::NoFrame);
  widget->setFrameShadow(QFrame::Plain);
  widget->setLineWidth(BORDER);
}

// Transparent for input: a popup pushed under the pointer must not take
// the pointer away from the widget it explains.
void make_popup(QWidget* widget) {
  widget->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
  widget->setAttribute(Qt::WA_DeleteOnClose);
  widget->setAttribute(Qt::WA_ShowWithoutActivating);
}

QLabel* text_label(const QString& text, const QFont& font, int column_width, QWidget* parent, bool framed) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  // A framed label would otherwise indent its text by half an "x" inside
  // the width measured for it, and wrap the longest line.
  label->setIndent(0);
  label->setFont(font);
  give_look(label, framed);
  // The frame's line takes its part of the contents margins, the padding the rest.
  const int line = framed ? BORDER : 0;
  label->setContentsMargins(PAD_X + line, PAD_Y + line, PAD_X + line, PAD_Y + line);
  // The text wraps at the column width exactly, not at the width a label
  // would pick for itself.
  label->resize(column_width * 2, 100);
  label->setFixedWidth(column_width + label->width() - label->contentsRect().width());
  label->setFixedHeight(label->heightForWidth(label->width()));
  return label;
}

}  // namespace

CellToolTip::~CellToolTip() { hide(); }

QWidget* CellToolTip::build(const QString& text, const QRect& area, bool force_scroll) {
  const QFontMetrics metrics(font_);
  const QFontMetricsF exact(font_);
  const QStringList lines = text.split('\n');
  // Laid out with fractional advances, a line is a little wider than the
  // sum of its rounded ones: measured the same way, and a pixel to spare,
  // the longest line stays on one line.
  double natural = 0;
  for (const QString& line : lines) natural = std::max(natural, exact.horizontalAdvance(line));
  const int column = std::min(static_cast<int>(std::ceil(natural)) + 2, WRAP_WIDTH);
  // Each line's height as a label sets it among the others: its wrapped
  // lines at the font's line spacing.
  const int leading = metrics.lineSpacing() - metrics.height();
  std::vector<int> heights;
  for (const QString& line : lines) {
    heights.push_back(line.isEmpty() ? metrics.lineSpacing()
                                     : metrics.boundingRect(QRect(0, 0, column, 1 << 20), Qt::TextWordWrap, line).height() +
                                           leading);
  }
  const int chrome = 2 * PAD_X + 2 * BORDER;
  // A blank between columns, so the end of one line never runs into the next column's.
  const int gap = metrics.horizontalAdvance(QLatin1Char(' '));
  const TooltipPlan plan = plan_tooltip(heights, column + gap, chrome, area.width(), area.height());
  if (plan.scrolls || force_scroll) {
    auto* scroll = new QScrollArea;
    make_popup(scroll);
    // Input reaches the popup only through scroll_by.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    give_look(scroll, true);
    QLabel* label = text_label(text, font_, column, nullptr, false);
    scroll->setWidget(label);
    const int bar = scroll->verticalScrollBar()->sizeHint().width();
    scroll->resize(std::min(label->width() + bar + 2 * BORDER, area.width()),
                   std::min(label->height() + 2 * BORDER, area.height()));
    scroll_ = scroll;
    return scroll;
  }
  if (plan.column_starts.size() == 1) {
    QLabel* label = text_label(text, font_, column, nullptr, true);
    make_popup(label);
    return label;
  }
  auto* frame = new QFrame;
  make_popup(frame);
  frame->setObjectName("tooltip_columns");
  give_look(frame, true);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(BORDER, BORDER, BORDER, BORDER);
  row->setSpacing(gap);
  for (std::size_t c = 0; c < plan.column_starts.size(); ++c) {
    const auto first = static_cast<qsizetype>(plan.column_starts[c]);
    const auto end = c + 1 < plan.column_starts.size() ? static_cast<qsizetype>(plan.column_starts[c + 1]) : lines.size();
    QLabel* label = text_label(lines.mid(first, end - first).join('\n'), font_, column, frame, false);
    row->addWidget(label, 0, Qt::AlignTop);
  }
  frame->adjustSize();
  return frame;
}

void CellToolTip::show(const QString& text, int x, int y, const QString& key) {
  if (text.isEmpty()) {
    hide();
    return;
  }
  if (popup_ && key == key_) return;
  QPoint at(x, y);
  QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
  const QString shown = tooltip_sentence_lines(text);
  // The same text under a moving pointer only moves, and a scrolled list keeps its place.
  if (!popup_ || shown != text_) {
    hide();
    popup_ = build(shown, area, false);
    if (!scroll_) popup_->adjustSize();
    // Should the columns come out larger than planned, the text scrolls rather than leave the screen.
    if (!scroll_ && (popup_->width() > area.width() || popup_->height() > area.height())) {
      delete popup_.data();
      popup_ = build(shown, area, true);
    }
    text_ = shown;
  }
  // Kept on the screen, as a popup beside a pointer near the edge would be cut off.
  at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - popup_->width())));
  at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - popup_->height())));
  popup_->move(at);
  popup_->show();
  key_ = key;
}

bool CellToolTip::scroll_by(int wheel_delta) {
  if (!popup_ || !scroll_ || wheel_delta == 0) return false;
  QScrollBar* bar = scroll_->verticalScrollBar();
  const int step = 3 * QFontMetrics(font_).lineSpacing() * wheel_delta / 120;
  const int before = bar->value();
  bar->setValue(before - step);
  return bar->value() != before;
}

void CellToolTip::hide() {
  if (popup_) popup_->close();
  popup_ = nullptr;
  scroll_ = nullptr;
  key_.clear();
  text_.clear();
}

bool CellToolTip::visible() const { return popup_ && popup_->isVisible(); }

}  // namespace vemora::inspector
