// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/timeline/painting_tools.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "timeline/label_layout.h"
#include "timeline/palette.h"

namespace vemora::inspector::timeline_painting {

using vemora::timeline::MarkKind;

// Gives the timeline painters their colours, fonts and pens, and draws symbols, texts and the time
// axis at positions the caller supplies. Text is drawn in the painter's current font, so that has
// to be set first. draw_symbol() and draw_haloed_text() restore the painter, while draw_text()
// leaves its pen set and draw_axis() leaves pen and brush changed; a caller must set its own pen
// before drawing lines after them.
QColor colour(std::string_view text) { return QColor(QString::fromUtf8(text.data(), static_cast<int>(text.size()))); }

QColor colour(std::string_view text, double alpha) {
  QColor c = colour(text);
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

QString qt(const std::string& text) { return QString::fromStdString(text); }

QFont font(bool bold, int pixel_size) {
  QFont f(QStringLiteral("DejaVu Sans Mono"));
  // If the family is not installed, the hint asks for another fixed-width font, which positions
  // counted in glyph widths rely on.
  f.setStyleHint(QFont::Monospace);
  // Pixels, not points, keep the text in step with the pixel offsets around it. A size of 0 or
  // less selects FONT_SIZE.
  f.setPixelSize(pixel_size > 0 ? pixel_size : static_cast<int>(vemora::timeline::FONT_SIZE));
  f.setBold(bold);
  return f;
}

QPen ready_pen() {
  QPen pen(Qt::black, 1.2);
  // In pen widths, as Qt expects: dashes of 5 pixels and gaps of 3.
  pen.setDashPattern({5 / 1.2, 3 / 1.2});
  return pen;
}

// `fill` colours the outline of the hollow symbols and the inside of the solid ones; the winner
// ignores it and has its own colour.
void draw_symbol(QPainter& painter, MarkKind kind, QPointF at, const QColor& fill) {
  painter.save();
  switch (kind) {
    case MarkKind::winner: {
      const double r = 7;
      QPolygonF diamond({{at.x(), at.y() - r}, {at.x() + r, at.y()}, {at.x(), at.y() + r}, {at.x() - r, at.y()}});
      painter.setPen(QPen(Qt::black, 1.2));
      painter.setBrush(colour(vemora::timeline::WINNER_COLOUR));
      painter.drawPolygon(diamond);
      break;
    }
    case MarkKind::no_match:
      painter.setPen(QPen(fill, 0.8));
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(at.x() - 2.5, at.y() - 2.5, 5, 5));
      break;
    case MarkKind::late:
    case MarkKind::invalid_code:
      painter.setPen(QPen(fill, 0.8));
      painter.setBrush(Qt::white);
      painter.drawEllipse(at, 3, 3);
      break;
    case MarkKind::close_loser:
      painter.setPen(QPen(colour("#c00000"), 1.6));
      painter.setBrush(fill);
      painter.drawEllipse(at, 3.5, 3.5);
      break;
    case MarkKind::candidate:
    case MarkKind::no_submission:
      painter.setPen(QPen(fill, 0.8));
      painter.setBrush(fill);
      painter.drawEllipse(at, 2.5, 2.5);
      break;
  }
  painter.restore();
}

void draw_text(QPainter& painter, QPointF at, const QString& text, const QColor& colour, bool centred) {
  // `at` is the left end of the baseline; a centred text 40 wide at x 100 therefore starts at 80.
  if (centred) at.rx() -= QFontMetricsF(painter.font()).horizontalAdvance(text) / 2;
  painter.setPen(colour);
  painter.drawText(at, text);
}

void draw_haloed_text(QPainter& painter, QPointF at, const QString& text, const QColor& colour) {
  QPainterPath path;
  path.addText(at, painter.font(), text);
  painter.save();
  QPen rim(Qt::white, 4);
  rim.setJoinStyle(Qt::RoundJoin);
  // The rim straddles the outline, so 2 of its 4 pixels show outside the letters; the fill has to
  // come second to cover the inner half.
  painter.strokePath(path, rim);
  painter.fillPath(path, colour);
  painter.restore();
}

void draw_axis(QPainter& painter, const vemora::timeline::TimeAxis& axis, double x0, double x1, double axis_y,
               double top) {
  const QColor grey = colour("#555555");
  painter.setPen(QPen(grey, 1));
  painter.drawLine(QPointF(x0, axis_y), QPointF(x1, axis_y));
  const QColor text_colour = colour(TEXT_COLOUR);
  for (const auto& tick : axis.ticks()) {
    // Set again for every tick, because draw_text() leaves the pen in the text colour.
    painter.setPen(grey);
    painter.drawLine(QPointF(tick.x, axis_y), QPointF(tick.x, axis_y + 4));
    draw_text(painter, QPointF(tick.x, axis_y + 15), qt(tick.label), text_colour, true);
  }
  for (const auto& segment : axis.segments()) {
    if (segment.caption.empty()) continue;
    draw_text(painter, QPointF((segment.x0 + segment.x1) / 2, axis_y + 29), qt(segment.caption),
              colour(CAPTION_COLOUR), true);
  }
  for (const auto& gap : axis.breaks()) {
    painter.setPen(QPen(colour("#999999"), 1));
    painter.setBrush(Qt::white);
    // The white box blanks the axis line and what was painted above it. A gap from 100 to 130 gets
    // a box from 103 to 127, with slanted strokes at 103 to 109 and 121 to 127.
    painter.drawRect(QRectF(QPointF(gap.x0 + 3, top - 2), QPointF(gap.x1 - 3, axis_y + 6)));
    painter.setPen(QPen(colour("#888888"), 0.6));
    painter.drawLine(QPointF(gap.x0 + 3, axis_y - 5), QPointF(gap.x0 + 9, axis_y + 5));
    painter.drawLine(QPointF(gap.x1 - 9, axis_y - 5), QPointF(gap.x1 - 3, axis_y + 5));
  }
  painter.setBrush(Qt::NoBrush);
}

}  // namespace vemora::inspector::timeline_painting
