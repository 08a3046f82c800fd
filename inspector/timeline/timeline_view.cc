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
#include <QToolTip>

#include "inspector/context/dialogs.h"
#include "inspector/core/text/ui_texts.h"
#include "inspector/timeline/timeline_painting.h"
#include "timeline/timeline_svg.h"

namespace vemora::inspector {
namespace {

// Keeps one laid-out timeline model and uses it for painting, hit-testing, size hints and both
// exports, so that picture, tooltips and clicks agree. The setters for rows, filter and language
// store their value and go through rebuild(), which lays the model out for the current width and
// schedules a repaint; painting itself lays nothing out. Row indexes given to the owner are
// positions in the rows last set. PNG export paints the model into an image, while SVG export
// passes model and rows to the SVG writer.
constexpr double HIT_RADIUS = 5.0;
constexpr int MIN_WIDTH = 600;

// A row's mark in the overview or its magnified twin, whichever is drawn
// last within reach of the point: the one the user sees on top (the winner
// above the rows submitted with it, the magnified window below the overview).
struct MarkHit {
  std::size_t row = 0;
  timeline::MarkKind kind{};
};

// Does not stop at the first hit: each later one replaces it, which follows the drawing order.
// With marks at x = 100 and x = 104 on one height, a point at x = 102 is within reach of both, and
// the second is returned.
std::optional<MarkHit> mark_at(const timeline::Timeline& model, QPointF point) {
  std::optional<MarkHit> found;
  const auto near = [&point](double x, double y) { return std::hypot(x - point.x(), y - point.y()) <= HIT_RADIUS; };
  for (const auto& panel : model.panels) {
    if (point.y() < panel.y0 || point.y() > panel.y1) continue;
    for (const auto& mark : panel.marks) {
      if (near(mark.x, mark.y)) found = MarkHit{mark.row, mark.kind};
    }
    if (!panel.decisive) continue;
    for (const auto& mark : panel.decisive->marks) {
      if (near(mark.x, mark.y)) found = MarkHit{mark.row, mark.kind};
    }
  }
  return found;
}

}  // namespace

TimelineView::TimelineView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setMinimumWidth(MIN_WIDTH);
  // Qt then skips erasing the background, so each paint must cover the whole widget;
  // paint_timeline's white fill does that.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // English until the timeline window labels them in its language.
  save_png_action_ = new QAction(lookup_ui_text("en", "labels", "timeline_save_png"), this);
  save_svg_action_ = new QAction(lookup_ui_text("en", "labels", "timeline_save_svg"), this);
  connect(save_png_action_, &QAction::triggered, this, &TimelineView::ask_and_save_png);
  connect(save_svg_action_, &QAction::triggered, this, &TimelineView::ask_and_save_svg);
  // Gives painting, sizeHint() and hit-testing a built model even before the owner has set any
  // rows.
  rebuild();
}

void TimelineView::set_rows(std::vector<WamoMatchRow> rows) {
  rows_ = std::move(rows);
  rebuild();
}

void TimelineView::set_object_filter(const QString& object_key) {
  // An unchanged key returns early, since a rebuild lays out the whole picture again. set_rows has
  // no such test and rebuilds on each call.
  if (object_key == object_key_) return;
  object_key_ = object_key;
  rebuild();
}

void TimelineView::set_language(timeline::Language language) {
  if (language == language_) return;
  language_ = language;
  rebuild();
}

void TimelineView::set_tooltip_text(TooltipText tooltip_text) { tooltip_text_ = std::move(tooltip_text); }

void TimelineView::set_dialogs(std::function<Dialogs&()> dialogs) { dialogs_ = std::move(dialogs); }

void TimelineView::rebuild() {
  timeline::TimelineOptions options;
  // A widget 450 wide is still laid out at 600. resizeEvent has to apply the same lower limit.
  options.width = std::max(width(), MIN_WIDTH);
  options.object_key = object_key_.toStdString();
  options.language = language_;
  options.details = true;
  timeline_ = timeline::build_timeline(rows_, options);
  // Rounded up so that a fractional height, such as 412.3, gets 413 pixels and loses no part of
  // its last row. The minimum height is what makes a surrounding scroll area scroll instead of
  // squeezing the view.
  setMinimumHeight(static_cast<int>(std::ceil(timeline_.height)));
  updateGeometry();
  update();
}

QSize TimelineView::sizeHint() const {
  return {static_cast<int>(std::ceil(timeline_.width)), static_cast<int>(std::ceil(timeline_.height))};
}

std::optional<std::size_t> TimelineView::row_at(QPointF point) const {
  const auto hit = mark_at(timeline_, point);
  if (!hit) return std::nullopt;
  return hit->row;
}

QString TimelineView::tooltip_at(QPointF point) const {
  const auto hit = mark_at(timeline_, point);
  if (!hit) return {};
  if (tooltip_text_) return tooltip_text_(hit->row);
  // The index fits rows_ because rebuild() makes the model from these same rows; replacing rows_
  // without a rebuild would break that.
  return QString::fromStdString(timeline::mark_title(rows_[hit->row], hit->row, hit->kind, language_));
}

bool TimelineView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = tooltip_at(help->pos());
    if (text.isEmpty()) {
      QToolTip::hideText();
      // Away from the marks an old tip is hidden and the event is left unaccepted. It still counts
      // as handled here, so the base class does not see it.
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
  // The menu lives only for this call, but the actions belong to the view and so survive it for
  // the next menu or a toolbar.
  QMenu menu(this);
  menu.addAction(save_png_action_);
  menu.addAction(save_svg_action_);
  menu.exec(event->globalPos());
}

void TimelineView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only a width that differs from the model's needs a new layout. This also ends the cycle in
  // which rebuild() raises the minimum height and so causes another resize.
  if (static_cast<int>(timeline_.width) != std::max(width(), MIN_WIDTH)) rebuild();
}

void TimelineView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter);
}

void TimelineView::paint(QPainter& painter) const {
  // The area is the widget's size even when save_png paints into an image; whatever lies beyond
  // the image is clipped.
  timeline_painting::paint_timeline(painter, timeline_, QSizeF(width(), height()));
}

bool TimelineView::save_png(const QString& path) const {
  QImage image(static_cast<int>(std::ceil(timeline_.width)), static_cast<int>(std::ceil(timeline_.height)),
               QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  paint(painter);
  // The painter must let go of the image before the image is written out.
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

// The fallback when the owner has set no dialogs: one instance, created on first use and shared by
// all views.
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
  // An empty path means that no file was chosen, so nothing is saved and no warning appears.
  if (!path.isEmpty() && !save_png(path)) dialogs.warning(this, save_error_title(), path);
}

void TimelineView::ask_and_save_svg() {
  Dialogs& dialogs = dialogs_ ? dialogs_() : own_dialogs();
  const QString path = dialogs.save_file_name(this, save_svg_action_->text(), QStringLiteral("SVG (*.svg)"),
                                              QStringLiteral("svg"), QStringLiteral("timeline.svg"));
  if (!path.isEmpty() && !save_svg(path)) dialogs.warning(this, save_error_title(), path);
}

}  // namespace vemora::inspector
