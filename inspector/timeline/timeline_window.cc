// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/timeline/timeline_window.h"

#include <QEvent>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include "inspector/context/inspector_context.h"
#include "inspector/context/screen_fit.h"
#include "inspector/core/timeline/timeline_language.h"

namespace vemora::inspector {
namespace {

constexpr int DEFAULT_WIDTH = 1000;
constexpr int DEFAULT_HEIGHT = 600;

}  // namespace

TimelineWindow::TimelineWindow(InspectorContext& context, QWidget* parent)
    : QObject(parent), context_(context), parent_(parent) {
  connect(&context_, &InspectorContext::language_changed, this, &TimelineWindow::retranslate);
}

// The window belongs to the main window, which may already have deleted it.
TimelineWindow::~TimelineWindow() { delete window_.data(); }

void TimelineWindow::create_window() {
  // A tool window of the main window: on top of it, gone with it, and not
  // counted when Qt asks whether the last window was closed.
  window_ = new QWidget(parent_ ? parent_->window() : nullptr, Qt::Tool);
  window_->setObjectName(QStringLiteral("timeline_window"));
  resize_within_screen(*window_, QSize(DEFAULT_WIDTH, DEFAULT_HEIGHT));
  auto* layout = new QVBoxLayout(window_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  view_ = new TimelineView;
  auto* tools = new QToolBar(window_);
  tools->addAction(view_->save_png_action());
  tools->addAction(view_->save_svg_action());
  auto* scroll = new QScrollArea(window_);
  // The view lays the picture out at the width it is given and asks for the
  // height it needs, so only the vertical bar is ever needed.
  scroll->setWidgetResizable(true);
  scroll->setWidget(view_);
  layout->addWidget(tools);
  layout->addWidget(scroll);
  view_->set_tooltip_text(tooltip_text_);
  view_->set_dialogs([this]() -> Dialogs& { return context_.dialogs(); });
  connect(view_, &TimelineView::row_clicked, this, &TimelineWindow::row_selected);
  window_->installEventFilter(this);
  rows_changed_ = true;
  retranslate();
}

void TimelineWindow::show_window() {
  if (!window_) create_window();
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void TimelineWindow::set_rows(std::shared_ptr<const std::vector<WamoMatchRow>> rows) {
  rows_ = std::move(rows);
  rows_changed_ = true;
  update_view();
}

void TimelineWindow::set_object_filter(const std::string& key) {
  object_key_ = key;
  update_view();
}

void TimelineWindow::set_tooltip_text(TimelineView::TooltipText tooltip_text) {
  tooltip_text_ = std::move(tooltip_text);
  if (view_) view_->set_tooltip_text(tooltip_text_);
}

void TimelineWindow::retranslate() {
  if (!window_ || !view_) return;
  window_->setWindowTitle(context_._t("labels", "timeline_window"));
  view_->save_png_action()->setText(context_._t("labels", "timeline_save_png"));
  view_->save_svg_action()->setText(context_._t("labels", "timeline_save_svg"));
  // The picture follows once it is on screen, as the rows do.
  update_view();
}

bool TimelineWindow::eventFilter(QObject* watched, QEvent* event) {
  // However the window comes back on screen, it shows the current run.
  if (watched == window_ && event->type() == QEvent::Show) apply_to_view();
  return QObject::eventFilter(watched, event);
}

void TimelineWindow::update_view() {
  if (window_ && window_->isVisible()) apply_to_view();
}

void TimelineWindow::apply_to_view() {
  if (!view_) return;
  view_->set_object_filter(QString::fromStdString(object_key_));
  view_->set_language(timeline_language(context_.language()));
  if (rows_changed_) {
    view_->set_rows(rows_ ? *rows_ : std::vector<WamoMatchRow>{});
    rows_changed_ = false;
  }
}

}  // namespace vemora::inspector
