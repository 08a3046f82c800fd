// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/input/input_text.h"

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include "inspector/context/inspector_context.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/core/workspace/workspace_model.h"

namespace vemora::inspector {
namespace {

// The input text; a paste is reported so its lines can be marked "manual".
class InputTextEdit : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  // Empty until InputText::build sets it, and again once ~InputText has cleared it.
  std::function<void()> on_paste;

 protected:
  // The base class inserts first, so the document already holds the new text when on_paste runs.
  void insertFromMimeData(const QMimeData* source) override {
    QPlainTextEdit::insertFromMimeData(source);
    if (on_paste) on_paste();
  }
};

}  // namespace

// Starting the running timer again begins its 150 ms anew: changes at 0, 100 and 200 ms give a
// single settled at about 350 ms.
InputText::InputText(InspectorContext& context, QObject* parent) : QObject(parent), context_(context) {
  change_timer_.setSingleShot(true);
  change_timer_.setInterval(150);
  connect(&change_timer_, &QTimer::timeout, this, &InputText::settled);
}

// The view belongs to the widget tree of `content` and may outlive this object. on_paste is a
// plain function holding `this`, not a Qt connection, so it has to be cleared by hand.
InputText::~InputText() {
  if (view_) {
    disconnect(view_, nullptr, this, nullptr);
    view_->removeEventFilter(this);
    static_cast<InputTextEdit*>(view_)->on_paste = nullptr;
  }
}

void InputText::build(QFrame* content) {
  auto* outer = new QVBoxLayout(content);
  outer->setContentsMargins(4, 4, 4, 4);
  frame_ = new QGroupBox(content);
  auto* layout = new QVBoxLayout(frame_);
  hint_ = new QLabel(frame_);
  auto* text = new InputTextEdit(frame_);
  text->on_paste = [this] { on_pasted(); };
  view_ = text;
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view_->installEventFilter(this);
  view_->setFont(context_.text_font());
  // The cached width needs no reset here, since content_width_limit compares its font with the
  // view's.
  connect(&context_, &InspectorContext::font_changed, this, [this] { view_->setFont(context_.text_font()); });
  layout->addWidget(hint_);
  layout->addWidget(view_, 1);
  outer->addWidget(frame_);
  // Connected before on_text_changed, and Qt calls slots in that order: whoever asks for the count
  // on edited finds the old one gone.
  connect(view_, &QPlainTextEdit::textChanged, this, [this] { observation_count_cache_.reset(); });
  connect(view_, &QPlainTextEdit::textChanged, this, [this] { on_text_changed(); });
  context_.register_widget(hint_, "input_hint");
  context_.register_widget(frame_, "input_frame");
  context_.register_widget(view_, "input_text");
}

void InputText::relabel() {
  if (!frame_) return;
  hint_->setText(context_._t("labels", "file_hint"));
  frame_->setTitle(context_._t("labels", "input_frame"));
}

QString InputText::text() const { return view_ ? view_->toPlainText() : QString(); }

bool InputText::is_blank() const {
  if (!view_) return true;
  for (QTextBlock block = view_->document()->begin(); block.isValid(); block = block.next())
    if (!block.text().trimmed().isEmpty()) return false;
  return true;
}

// Counts the text itself, because observation_count may answer with the number a fill left.
void InputText::cover_origins(const QString& fallback) {
  const int lines = view_ ? count_non_empty_lines(view_->toPlainText().toStdString()) : 0;
  origins_.cover(static_cast<size_t>(lines), fallback.toStdString(), context_.language().toStdString());
}

// Returns the previous state for the caller to restore, so a replace within a fill does not end
// the fill's programmatic phase.
bool InputText::set_programmatic(bool programmatic) { return std::exchange(programmatic_, programmatic); }

void InputText::filled(const std::string& content, int non_empty) {
  line_count_override_ = non_empty;
  // The text just filled is at hand as bytes; measuring it there spares the
  // re-tiling a copy of the whole document.
  content_width_cache_ = measure_content_width(content);
}

// setPlainText emits textChanged before it returns, so the flag must be up around it.
// on_text_changed then keeps both the line count override and the cached width, which is why they
// are dropped here.
void InputText::replace(const std::string& content, InputOrigins origins) {
  const bool previous = set_programmatic(true);
  view_->setPlainText(QString::fromStdString(content));
  set_programmatic(previous);
  line_count_override_.reset();
  content_width_cache_.reset();
  origins_ = std::move(origins);
}

void InputText::on_text_changed() {
  if (!programmatic_) content_width_cache_.reset();
  // The modified flag marks a change not yet handled. It is cleared for the program's changes too,
  // so that they are not taken for the user's later.
  if (!view_->document()->isModified()) return;
  view_->document()->setModified(false);
  if (programmatic_) return;
  line_count_override_.reset();
  emit edited();
  change_timer_.start();
}

void InputText::on_pasted() {
  // The short delay lets the insertion finish before the text is read. The whole text goes to the
  // origins, not just the pasted part, and settled is sent without waiting for the change timer.
  QTimer::singleShot(1, this, [this] {
    line_count_override_.reset();
    origins_.set_for_content(view_->toPlainText().toStdString(), "manual", "", context_.language().toStdString());
    emit pasted();
    emit settled();
  });
}

bool InputText::eventFilter(QObject* watched, QEvent* event) {
  if (view_ && watched == view_ && event->type() == QEvent::KeyRelease) emit key_released();
  return QObject::eventFilter(watched, event);
}

int InputText::observation_count() const {
  if (line_count_override_) return *line_count_override_;
  if (!view_) return 0;
  // The panel titles ask on every progress tick of a run; a large text is
  // counted once per change, not copied each time.
  if (!observation_count_cache_) observation_count_cache_ = count_non_empty_lines(view_->toPlainText().toStdString());
  return *observation_count_cache_;
}

// A cached width of 650 with a minimum of 400 gives 650, one of 300 gives 400.
int InputText::content_width_limit(int minimum) const {
  if (!view_) return minimum;
  if (!content_width_cache_ || content_width_cache_->font != view_->font())
    content_width_cache_ = measure_content_width(view_->toPlainText().toStdString());
  return std::max(minimum, content_width_cache_->width);
}

// The font is stored with the width so that a later font change shows. Blank text has width 0, and
// the line views point into `text`, which must live until the measuring is done.
InputText::ContentWidth InputText::measure_content_width(const std::string& text) const {
  ContentWidth cached{0, view_->font()};
  if (inspector::is_blank(text)) return cached;
  const std::vector<std::string_view> lines = split_lines(text);
  const QFontMetrics metrics(cached.font);
  cached.width = input_content_width(
      lines,
      [&](std::string_view line) {
        return metrics.horizontalAdvance(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
      },
      0);
  return cached;
}

}  // namespace vemora::inspector
