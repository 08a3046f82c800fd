// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/timeline/timeline_view.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "inspector/context/dialogs.h"
#include "inspector/core/text/ui_texts.h"
#include "timeline/palette.h"
#include "timeline/timeline_svg.h"

namespace vemora::inspector {
namespace {

constexpr double HIT_RADIUS = 5.0;
constexpr int MIN_WIDTH = 600;

QColor colour(std::string_view text) { return QColor(QString::fromUtf8(text.data(), static_cast<int>(text.size()))); }

QString qt(const std::string& text) { return QString::fromStdString(text); }

QFont timeline_font(bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(static_cast<int>(timeline::FONT_SIZE));
  font.setBold(bold);
  return font;
}

void draw_symbol(QPainter& painter, timeline::MarkKind kind, QPointF at, const QColor& fill) {
  using timeline::MarkKind;
  painter.save();
  switch (kind) {
    case MarkKind::winner: {
      const double r = 7;
      QPolygonF diamond({{at.x(), at.y() - r}, {at.x() + r, at.y()}, {at.x(), at.y() + r}, {at.x() - r, at.y()}});
      painter.setPen(QPen(Qt::black, 1.2));
      painter.setBrush(colour(timeline::WINNER_COLOUR));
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

timeline::MarkKind legend_kind(const std::string& kind) {
  using timeline::MarkKind;
  if (kind == "winner") return MarkKind::winner;
  if (kind == "close-loser") return MarkKind::close_loser;
  if (kind == "late") return MarkKind::late;
  if (kind == "no-match") return MarkKind::no_match;
  return MarkKind::candidate;
}

QPen ready_pen() {
  QPen pen(Qt::black, 1.2);
  pen.setDashPattern({5 / 1.2, 3 / 1.2});
  return pen;
}

}  // namespace

TimelineView::TimelineView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setMinimumWidth(MIN_WIDTH);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // English until the timeline window labels them in its language.
  save_png_action_ = new QAction(lookup_ui_text("en", "labels", "timeline_save_png"), this);
  save_svg_action_ = new QAction(lookup_ui_text("en", "labels", "timeline_save_svg"), this);
  connect(save_png_action_, &QAction::triggered, this, &TimelineView::ask_and_save_png);
  connect(save_svg_action_, &QAction::triggered, this, &TimelineView::ask_and_save_svg);
  rebuild();
}

void TimelineView::set_rows(std::vector<WamoMatchRow> rows) {
  rows_ = std::move(rows);
  rebuild();
}

void TimelineView::set_object_filter(const QString& object_key) {
  if (object_key == object_key_) return;
  object_key_ = object_key;
  rebuild();
}

void TimelineView::set_tooltip_text(TooltipText tooltip_text) { tooltip_text_ = std::move(tooltip_text); }

void TimelineView::set_language(timeline::Language language) {
  if (language == language_) return;
  language_ = language;
  rebuild();
}

void TimelineView::set_dialogs(std::function<Dialogs&()> dialogs) { dialogs_ = std::move(dialogs); }

void TimelineView::rebuild() {
  timeline::TimelineOptions options;
  options.width = std::max(width(), MIN_WIDTH);
  options.language = language_;
  options.object_key = object_key_.toStdString();
  timeline_ = timeline::build_timeline(rows_, options);
  setMinimumHeight(static_cast<int>(std::ceil(timeline_.height)));
  updateGeometry();
  update();
}

QSize TimelineView::sizeHint() const {
  return {static_cast<int>(std::ceil(timeline_.width)), static_cast<int>(std::ceil(timeline_.height))};
}

std::optional<std::size_t> TimelineView::row_at(QPointF point) const {
  // Of the marks within reach, the one drawn last: the one the user sees on
  // top (the winner above the rows submitted with it).
  std::optional<std::size_t> found;
  for (const auto& panel : timeline_.panels) {
    if (point.y() < panel.y0 || point.y() > panel.y1) continue;
    for (const auto& mark : panel.marks) {
      if (std::hypot(mark.x - point.x(), mark.y - point.y()) <= HIT_RADIUS) found = mark.row;
    }
  }
  return found;
}

QString TimelineView::tooltip_at(QPointF point) const {
  const std::optional<std::size_t> row = row_at(point);
  if (!row) return {};
  if (tooltip_text_) return tooltip_text_(*row);
  for (const auto& panel : timeline_.panels) {
    for (const auto& mark : panel.marks) {
      if (mark.row == *row) return qt(timeline::mark_title(rows_[*row], *row, mark.kind, language_));
    }
  }
  return {};
}

bool TimelineView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = tooltip_at(help->pos());
    if (text.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
  }
  return QWidget::event(event);
}

void TimelineView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    if (const auto row = row_at(event->position())) emit row_clicked(static_cast<int>(*row));
  }
  QWidget::mousePressEvent(event);
}

void TimelineView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(save_png_action_);
  menu.addAction(save_svg_action_);
  menu.exec(event->globalPos());
}

void TimelineView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (static_cast<int>(timeline_.width) != std::max(width(), MIN_WIDTH)) rebuild();
}

void TimelineView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter);
}

void TimelineView::paint(QPainter& painter) const {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(0, 0, std::max<double>(width(), timeline_.width), std::max<double>(height(), timeline_.height)),
                   Qt::white);
  painter.setFont(timeline_font());
  const QColor text_colour("#222222");

  for (const auto& item : timeline_.legend) {
    const QPointF at(item.x + 8, item.y - 4);
    if (item.kind == "delay") {
      painter.setPen(QPen(colour("#0047ff"), 0.6));
      painter.drawLine(QPointF(at.x() - 6, at.y() - 5), QPointF(at.x() + 6, at.y() + 5));
    } else if (item.kind == "night") {
      QColor band = colour("#0047ff");
      band.setAlphaF(0.12);
      painter.fillRect(QRectF(at.x() - 6, at.y() - 6, 12, 12), band);
    } else if (item.kind == "ready") {
      painter.setPen(ready_pen());
      painter.drawLine(QPointF(at.x(), at.y() - 7), QPointF(at.x(), at.y() + 7));
    } else {
      draw_symbol(painter, legend_kind(item.kind), at, colour("#0047ff"));
    }
    painter.setPen(text_colour);
    painter.drawText(QPointF(item.x + 20, item.y), qt(item.text));
  }

  for (const auto& panel : timeline_.panels) {
    double y = panel.y0 + 12;
    for (std::size_t i = 0; i < panel.headline.size(); ++i) {
      painter.setFont(timeline_font(i == 0));
      painter.setPen(i == 0 ? colour(panel.colour) : text_colour);
      painter.drawText(QPointF(12, y), qt(panel.headline[i]));
      y += 16;
    }
    painter.setFont(timeline_font());
    for (const auto& lane : panel.lanes) {
      const QRectF box(panel.plot_x0, lane.y0, panel.plot_x1 - panel.plot_x0, lane.y1 - lane.y0);
      painter.setPen(lane.discovery ? colour(timeline::WINNER_COLOUR) : QColor("#e0e0e0"));
      painter.setBrush(lane.discovery ? QColor("#fffaf0") : QColor("#fafafa"));
      painter.drawRect(box);
      painter.fillRect(QRectF(12, lane.y0, 4, lane.y1 - lane.y0), colour(lane.colour));
      painter.setFont(timeline_font(true));
      painter.setPen(colour(lane.colour));
      painter.drawText(QPointF(22, lane.y0 + 14), qt(lane.title));
      painter.setFont(timeline_font());
      painter.setPen(text_colour);
      double note_y = lane.y0 + 28;
      for (const auto& note : lane.notes) {
        painter.drawText(QPointF(22, note_y), qt(note));
        note_y += 13;
      }
      QColor band = colour(lane.colour);
      band.setAlphaF(0.12);
      for (const auto& night : lane.nights) {
        painter.fillRect(QRectF(night.x0, lane.y0 + 1, night.x1 - night.x0, lane.y1 - lane.y0 - 2), band);
      }
      painter.setPen(QPen(QColor("#d0d0d0"), 0.8));
      painter.drawLine(QPointF(panel.plot_x0, lane.observation_y), QPointF(panel.plot_x1, lane.observation_y));
      if (!lane.apart) {
        painter.drawLine(QPointF(panel.plot_x0, lane.submission_y), QPointF(panel.plot_x1, lane.submission_y));
      }
    }
    // Delay lines beneath the marks, as in the SVG.
    for (const auto& mark : panel.marks) {
      if (!mark.submission_x || mark.kind == timeline::MarkKind::winner) continue;
      QColor line = colour(panel.lanes[mark.lane].colour);
      QPen pen(line, 0.6);
      if (mark.kind == timeline::MarkKind::late) {
        line.setAlphaF(0.8);
        pen.setColor(line);
        pen.setDashPattern({3 / 0.6, 2 / 0.6});
      } else {
        line.setAlphaF(0.45);
        pen.setColor(line);
      }
      painter.setPen(pen);
      painter.drawLine(QPointF(mark.x, mark.y), QPointF(*mark.submission_x, mark.submission_y));
      painter.setPen(QPen(colour(panel.lanes[mark.lane].colour), 0.8));
      painter.drawLine(QPointF(*mark.submission_x, mark.submission_y - 4),
                       QPointF(*mark.submission_x, mark.submission_y + 4));
    }
    painter.setPen(ready_pen());
    for (const auto& lane : panel.lanes) {
      if (lane.ready) painter.drawLine(QPointF(lane.ready->x, lane.y0 + 2), QPointF(lane.ready->x, lane.y1 - 2));
    }
    for (const auto& mark : panel.marks) {
      if (mark.kind == timeline::MarkKind::winner && mark.submission_x) {
        painter.setPen(QPen(colour(timeline::WINNER_COLOUR), 2.5));
        painter.drawLine(QPointF(mark.x, mark.y), QPointF(*mark.submission_x, mark.submission_y));
      }
      draw_symbol(painter, mark.kind, QPointF(mark.x, mark.y), colour(mark.colour));
    }
    for (const auto& label : panel.labels) {
      if (label.leader_to) {
        const double lx = std::clamp(label.leader_to->first, label.box.x0, label.box.x1);
        const double ly = label.leader_to->second < label.box.y0 ? label.box.y0 : label.box.y1;
        painter.setPen(QPen(QColor("#888888"), 0.6));
        painter.drawLine(QPointF(label.leader_to->first, label.leader_to->second), QPointF(lx, ly));
      }
      painter.setPen(colour(label.colour));
      painter.drawText(QPointF(label.x, label.y), qt(label.text));
    }
    painter.setPen(QPen(QColor("#555555"), 1));
    painter.drawLine(QPointF(panel.plot_x0, panel.axis_y), QPointF(panel.plot_x1, panel.axis_y));
    const QFontMetricsF metrics(timeline_font());
    for (const auto& tick : panel.axis.ticks()) {
      painter.setPen(QColor("#555555"));
      painter.drawLine(QPointF(tick.x, panel.axis_y), QPointF(tick.x, panel.axis_y + 4));
      painter.setPen(text_colour);
      const QString label = qt(tick.label);
      painter.drawText(QPointF(tick.x - metrics.horizontalAdvance(label) / 2, panel.axis_y + 15), label);
    }
    painter.setPen(QColor("#666666"));
    for (const auto& segment : panel.axis.segments()) {
      if (segment.caption.empty()) continue;
      const QString caption = qt(segment.caption);
      painter.drawText(QPointF((segment.x0 + segment.x1) / 2 - metrics.horizontalAdvance(caption) / 2,
                               panel.axis_y + 29),
                       caption);
    }
    const double lanes_top = panel.lanes.empty() ? panel.axis_y : panel.lanes.front().y0;
    for (const auto& gap : panel.axis.breaks()) {
      painter.setPen(QPen(QColor("#999999"), 1));
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(gap.x0 + 3, lanes_top - 2, gap.x1 - gap.x0 - 6, panel.axis_y + 8 - lanes_top));
    }
    painter.setPen(QColor("#666666"));
    for (const auto& note : panel.notes) painter.drawText(QPointF(12, panel.notes_y + 10), qt(note));
  }
}

bool TimelineView::save_png(const QString& path) const {
  QImage image(static_cast<int>(std::ceil(timeline_.width)), static_cast<int>(std::ceil(timeline_.height)),
               QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  paint(painter);
  painter.end();
  return image.save(path, "PNG");
}

bool TimelineView::save_svg(const QString& path) const {
  try {
    timeline::write_timeline_svg(path.toStdString(), timeline_, rows_);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// The box of a failed save reads English whatever the window's language, as it always did.
QString save_error_title() { return lookup_ui_text("en", "dialogs", "save_error_title"); }

Dialogs& own_dialogs() {
  static Dialogs dialogs;
  return dialogs;
}

}  // namespace

// A name typed without extension gets the one of the format, so that saving
// "picture" as SVG after "picture" as PNG writes picture.svg beside picture.png.
void TimelineView::ask_and_save_png() {
  Dialogs& dialogs = dialogs_ ? dialogs_() : own_dialogs();
  const QString path = dialogs.save_file_name(this, save_png_action_->text(), QStringLiteral("PNG (*.png)"),
                                              QStringLiteral("png"), QStringLiteral("timeline.png"));
  if (!path.isEmpty() && !save_png(path)) dialogs.warning(this, save_error_title(), path);
}

void TimelineView::ask_and_save_svg() {
  Dialogs& dialogs = dialogs_ ? dialogs_() : own_dialogs();
  const QString path = dialogs.save_file_name(this, save_svg_action_->text(), QStringLiteral("SVG (*.svg)"),
                                              QStringLiteral("svg"), QStringLiteral("timeline.svg"));
  if (!path.isEmpty() && !save_svg(path)) dialogs.warning(this, save_error_title(), path);
}

}  // namespace vemora::inspector
