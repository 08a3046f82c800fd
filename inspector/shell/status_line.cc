// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/shell/status_line.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include "inspector/context/inspector_context.h"
#include "inspector/core/context/features.h"
#include "inspector/core/mpec/mpec_status.h"

namespace vemora::inspector {
namespace {

// Drives one label that is shared by a standing text, timed notices and the text of a running
// transfer. The standing text is kept in text_ even while something else is shown, and it returns
// when the notice timer fires or the transfer ends. Every text goes through show, which refits
// font size and wrapping to the width at hand; resizes and font changes refit it too.
constexpr const char* BACKGROUND = "#f7f5e6";

}  // namespace

// The label is a child of the bar, which must outlive this object, as the destructor still uses
// the label.
StatusLine::StatusLine(InspectorContext& context, QWidget* bar, QWidget* window, QObject* parent)
    : QObject(parent), context_(context), window_(window), label_(new QLabel(bar)) {
  label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label_->setAutoFillBackground(true);
  QPalette palette = label_->palette();
  palette.setColor(QPalette::Window, QColor(BACKGROUND));
  label_->setPalette(palette);
  label_->setTextFormat(Qt::PlainText);
  // Long texts shrink or wrap; they must never widen the window.
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  label_->installEventFilter(this);
  notice_timer_.setSingleShot(true);
  connect(&notice_timer_, &QTimer::timeout, this, [this] { show(text_); });
  connect(&context_, &InspectorContext::status_notice_requested, this, &StatusLine::show_notice);
  connect(&context_, &InspectorContext::busy_changed, this, [this](bool busy, const QString& text) {
    if (busy) {
      // Override cursors form a stack, so each busy start needs exactly one matching end.
      QApplication::setOverrideCursor(Qt::BusyCursor);
      // Otherwise a notice still running would expire during the transfer and put the standing
      // text over its message.
      notice_timer_.stop();
      show(text);
    } else {
      QApplication::restoreOverrideCursor();
      show(text_);
    }
  });
  // The window sets every font after announcing the new size; fit afterwards.
  connect(&context_, &InspectorContext::font_changed, this, [this] { QTimer::singleShot(0, this, [this] { fit(); }); });
  context_.register_widget(label_, "mpec_status");
}

StatusLine::~StatusLine() {
  // A transfer still running hands its result to no one, so its busy cursor goes here.
  if (context_.busy()) QApplication::restoreOverrideCursor();
  label_->removeEventFilter(this);
}

void StatusLine::set_text(const QString& text) {
  text_ = text;
  if (!notice_timer_.isActive() && !context_.busy()) show(text);
}

void StatusLine::show_notice(const QString& message, int duration_ms) {
  show(message);
  // A notice stays at least half a second, even if 100 ms is asked for. Starting the timer again
  // gives a newer notice its full time.
  notice_timer_.start(std::max(500, duration_ms));
}

void StatusLine::show(const QString& text) {
  label_->setText(text);
  fit();
}

void StatusLine::fit() {
  const QString text = label_->text();
  std::optional<int> window_width;
  // Without a window, or before it has a width, the value stays empty and the helper gets the
  // label's width alone.
  if (window_ && window_->width() > 0) window_width = window_->width();
  const int available = mpec_status_available_width(label_->width(), window_width);
  const QFont base = context_.text_font();
  // The fit starts from the context's font size, not the label's current one, so a text that was
  // shrunk can grow again when there is room. The callback measures the text at each size the
  // helper tries.
  const MpecStatusFit fitted = _fit_mpec_status_line(context_.font_size(), available, [&](int size) {
    QFont font = base;
    font.setPointSize(size);
    return std::optional<int>(QFontMetrics(font).horizontalAdvance(text));
  });
  QFont font = base;
  font.setPointSize(fitted.point_size);
  // Changed only where different, since a new font or wrap mode sets off another layout, whose
  // resize would lead back here.
  if (label_->font() != font) label_->setFont(font);
  if (label_->wordWrap() != fitted.wrap) label_->setWordWrap(fitted.wrap);
}

// Events are passed on to the base class, so the label still handles them itself.
bool StatusLine::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label_ && event->type() == QEvent::Resize) fit();
  if (watched == label_ && event->type() == QEvent::MouseButtonRelease) context_.run_feature(features::DUPLICATE_REPORT);
  return QObject::eventFilter(watched, event);
}

}  // namespace vemora::inspector
