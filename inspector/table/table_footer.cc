// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/table/table_footer.h"

#include <algorithm>

#include <QEvent>
#include <QLabel>

#include "inspector/context/inspector_context.h"
#include "inspector/core/table/footer_text.h"
#include "inspector/table/result_table.h"

namespace vemora::inspector {

// Composes the line under the result table from the discovered-object line, the extra info, the
// filter status and the run's row count. The setters of the extra info and the filter status only
// store their part; refresh() reads all parts and writes the text. The label's "empty" property
// tells whether a text was ever written, and relabel() and results_cleared() act on it. The
// mismatch display replaces text and style, and end_mismatch() puts back the style alone.
TableFooter::TableFooter(InspectorContext& context, const ResultTable& table, QWidget* frame, QObject* parent)
    : QObject(parent), context_(context), table_(table), frame_(frame), label_(new QLabel(frame)) {
  label_->setTextFormat(Qt::PlainText);
  // Until the first text of its own the line shows the "none" text of the language.
  label_->setProperty("empty", true);
  label_->setWordWrap(true);
  label_->setMaximumWidth(wrap_width(frame->width()));
  frame->installEventFilter(this);
  normal_style_ = label_->styleSheet();
  connect(&context_, &InspectorContext::language_changed, this, [this] {
    if (!discovered_line_.isEmpty()) refresh();
  });
}

TableFooter::~TableFooter() {
  // frame_ is a QPointer, so it is null here if the frame was destroyed first.
  if (frame_) frame_->removeEventFilter(this);
}

// A frame 400 wide wraps at 384; one 190 wide wraps at 180, not 174.
int TableFooter::wrap_width(int frame_width) { return std::max(180, frame_width - 16); }

void TableFooter::set_text(const QString& text) {
  label_->setProperty("empty", false);
  label_->setText(text);
}

void TableFooter::set_discovered_line(const QString& line) {
  discovered_line_ = line;
  refresh();
}

void TableFooter::refresh() {
  // The rows of the run, not those the filter left: a filter that leaves
  // none must still say which filter is on.
  const SharedRows& rows = table_.model().shared_rows();
  const int run_rows = rows ? static_cast<int>(rows->size()) : 0;
  set_text(QString::fromStdString(footer_line_text(
      discovered_line_.toStdString(), context_._t("labels", "no_discovered_line").toStdString(), run_rows,
      extra_info_.toStdString(), filter_status_.toStdString(), context_.language().toStdString())));
}

void TableFooter::results_cleared() {
  if (!label_->property("empty").toBool()) refresh();
}

void TableFooter::relabel() {
  if (label_->property("empty").toBool()) label_->setText(context_._t("labels", "no_discovered_line"));
}

void TableFooter::show_mismatch(const QString& text, const QString& style) {
  label_->setStyleSheet(style);
  set_text(text);
}

void TableFooter::end_mismatch() { label_->setStyleSheet(normal_style_); }

bool TableFooter::eventFilter(QObject* watched, QEvent* event) {
  if (frame_ && watched == frame_ && event->type() == QEvent::Resize)
    label_->setMaximumWidth(wrap_width(frame_->width()));
  // The resize is only observed: passing it on lets the frame handle it as usual.
  return QObject::eventFilter(watched, event);
}

}  // namespace vemora::inspector
