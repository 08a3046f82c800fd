// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/run/original_output_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "inspector/context/inspector_context.h"
#include "inspector/context/screen_fit.h"
#include "inspector/core/context/features.h"
#include "inspector/core/help/help_texts.h"
#include "inspector/run/run_control.h"

namespace vemora::inspector {
namespace {

constexpr int WIDTH = 920;
constexpr int HEIGHT = 520;
constexpr int MIN_WIDTH = 500;
constexpr int MIN_HEIGHT = 320;

}  // namespace

OriginalOutputWindow::OriginalOutputWindow(InspectorContext& context, RunControl& run_control, QWidget* window)
    : QObject(window), context_(context), run_control_(run_control), main_window_(window) {
  context_.register_feature(features::ORIGINAL_OUTPUT, [this] { _show_original_output(); });
  // Refills an open view only. A run that ends without a result leaves the view empty, as it was
  // cleared when the run started.
  connect(&run_control_, &RunControl::run_finished, this, [this] {
    if (view_ && run_control_.result()) fill();
  });
  // Shared by the two connections below, each holding its own copy. emptied() is sent only when a
  // view exists.
  auto empty = [this] {
    if (!view_) return;
    view_->clear();
    emit emptied();
  };
  connect(&run_control_, &RunControl::results_cleared, this, empty);
  // Only the start of a run empties the view; the change back to inactive is ignored, so it cannot
  // wipe text that run_finished has filled in.
  connect(&run_control_, &RunControl::running_changed, this, [empty](bool active) {
    if (active) empty();
  });
  connect(&context_, &InspectorContext::font_changed, this, [this] {
    if (view_) view_->setFont(context_.text_font());
  });
  connect(&context_, &InspectorContext::language_changed, this, [this] { retranslate(); });
  // Lets eventFilter see the main window closing, so this window goes with it.
  main_window_->installEventFilter(this);
}

// The window belongs to the main window, which may already have deleted it.
OriginalOutputWindow::~OriginalOutputWindow() { delete window_.data(); }

void OriginalOutputWindow::_show_original_output() {
  // Without a run result there is nothing to show, so no window is made and an existing one is
  // left as it is.
  if (!run_control_.result()) return;
  if (!window_) create_window();
  fill();
  // Clears only the minimized bit, so a maximized window comes back maximized. show() and raise()
  // alone would not restore a minimized one.
  window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  window_->show();
  window_->raise();
  window_->activateWindow();
  close_button_->setFocus();
}

void OriginalOutputWindow::create_window() {
  // Being a child of the main window, it is deleted along with it unless it was closed earlier.
  window_ = new QWidget(main_window_, Qt::Window);
  window_->setObjectName("original_output_window");
  window_->setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
  resize_within_screen(*window_, QSize(WIDTH, HEIGHT));
  auto* layout = new QVBoxLayout(window_);
  // Built like the input and WAMO output views.
  view_ = new QPlainTextEdit(window_);
  view_->setObjectName("original_output_text");
  view_->setReadOnly(true);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  view_->setFont(context_.text_font());
  layout->addWidget(view_, 1);
  auto* buttons = new QHBoxLayout;
  close_button_ = new QPushButton(window_);
  close_button_->setObjectName("original_output_close");
  close_button_->setAutoDefault(false);
  close_button_->setFont(context_.text_font());
  buttons->addStretch(1);
  buttons->addWidget(close_button_);
  layout->addLayout(buttons);
  connect(close_button_, &QPushButton::clicked, this, [this] { _on_close_original_output(); });
  // Catches closing through the title bar, which then takes the same path as the Close button.
  window_->installEventFilter(this);
  // Sets the title and the button text, so it must come after window_ and close_button_ have been
  // assigned.
  retranslate();
}

// Replaces the whole text and puts a newline after each line, the last one included: {"a", "b"}
// becomes "a\nb\n". filled() reports 2 for this, the number of output lines, not the view's
// blocks, which include an empty last one.
void OriginalOutputWindow::fill() {
  QString text;
  const std::vector<std::string> lines = run_control_._get_original_output_lines();
  for (const std::string& line : lines) {
    text += QString::fromStdString(line);
    text += '\n';
  }
  view_->setPlainText(text);
  view_->setFont(context_.text_font());
  emit filled(view_, static_cast<int>(lines.size()));
}

void OriginalOutputWindow::retranslate() {
  // One check covers the button as well: window_, view_ and close_button_ are set together in
  // create_window and cleared together on closing.
  if (!window_) return;
  window_->setWindowTitle(context_._t("labels", "original_output"));
  close_button_->setText(QString::fromStdString(help_window_texts(context_.language().toStdString()).close));
}

void OriginalOutputWindow::_on_close_original_output() {
  if (!window_) return;
  // The members are cleared before the widget is touched, so a call that comes back in while it is
  // hiding finds window_ null and returns, and closed() is emitted once. The next request builds a
  // new window.
  QWidget* closing = window_;
  window_ = nullptr;
  view_ = nullptr;
  close_button_ = nullptr;
  closing->removeEventFilter(this);
  closing->hide();
  // Deletion is deferred because this can run inside the button's click or the window's own close
  // event, where deleting at once would destroy an object still in use.
  closing->deleteLater();
  emit closed();
}

bool OriginalOutputWindow::eventFilter(QObject* watched, QEvent* event) {
  // The event is not consumed: it goes on to the base class, so the watched window still handles
  // its own closing. After _on_close_original_output window_ is null, so later close events do
  // nothing here.
  if (event->type() == QEvent::Close && window_ && (watched == window_ || watched == main_window_))
    _on_close_original_output();
  return QObject::eventFilter(watched, event);
}

}  // namespace vemora::inspector
