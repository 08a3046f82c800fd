// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/help/help_windows.h"

#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include "inspector/context/default_program.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/context/features.h"
#include "inspector/core/help/help_document.h"
#include "inspector/core/help/help_texts.h"

namespace vemora::inspector {

// Shows the quick-help box and the two sections windows, and closes those windows on a language
// change or with the main window. Features and an application-wide F1 shortcut lead to the show
// methods, which build their content in the current language. The two sections windows go through
// show_sections_window, which creates a window when its slot is empty and otherwise raises the
// open one. Once a window announces closed(), its slot is cleared and the next request builds a
// new one.
HelpWindows::HelpWindows(InspectorContext& context, QWidget* window)
    : QObject(window), context_(context), window_(window), default_program_(std::make_shared<DefaultProgram>()) {
  context_.register_feature(features::QUICK_HELP, [this] { _show_quick_help(); });
  context_.register_feature(features::COMPREHENSIVE_HELP, [this] { _show_help(); });
  context_.register_feature(features::FAQ, [this] { _show_faq(); });
  // F1 anywhere, the help and FAQ windows included.
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window_);
  f1->setContext(Qt::ApplicationShortcut);
  connect(f1, &QShortcut::activated, this, [this] { _show_help(); });
  // The windows hold texts of one language.
  connect(&context_, &InspectorContext::language_changed, this, [this] {
    _close_help_window();
    _close_faq_window();
  });
  window_->installEventFilter(this);
}

// A null argument becomes a fresh DefaultProgram, so default_program_ is never null. The pointer
// is handed over when a window is created, so a window already open is not given the new one.
void HelpWindows::set_default_program(std::shared_ptr<DefaultProgram> program) {
  default_program_ = program ? std::move(program) : std::make_shared<DefaultProgram>();
}

void HelpWindows::_show_quick_help() {
  const std::string lang = context_.language().toStdString();
  context_.dialogs().information(window_, QString::fromStdString(quick_help_title(lang)),
                                 QString::fromStdString(quick_help_text(lang)));
}

void HelpWindows::_show_help() {
  const std::string lang = context_.language().toStdString();
  show_sections_window(help_window_, {context_._t("dialogs", "help_title"), _help_sections(lang),
                                      _winner_flow_parts(lang), HELP_HTML_FILE});
}

void HelpWindows::_show_faq() {
  const std::string lang = context_.language().toStdString();
  show_sections_window(faq_window_,
                       {context_._t("dialogs", "faq_title"), _faq_sections(lang), std::nullopt,
                        FAQ_HTML_FILE});
}

void HelpWindows::show_sections_window(QPointer<HelpSectionsWindow>& slot, HelpSectionsWindow::Content content) {
  if (!slot) {
    slot = new HelpSectionsWindow(context_, std::move(content), default_program_, window_);
    HelpSectionsWindow* created = slot;
    // The slot is a member of this object, and passing this as context ends the connection with
    // it, so the captured reference cannot dangle. The comparison keeps a late closed() from an
    // earlier window from clearing a slot that already holds its successor.
    connect(created, &HelpSectionsWindow::closed, this, [&slot, created] {
      if (slot == created) slot = nullptr;
    });
  }
  slot->bring_to_front();
}

void HelpWindows::_close_help_window() {
  if (help_window_) help_window_->close();
}

void HelpWindows::_close_faq_window() {
  if (faq_window_) faq_window_->close();
}

bool HelpWindows::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Close) {
    _close_help_window();
    _close_faq_window();
  }
  // The close event is only observed. The base filter returns false, so the main window still
  // handles it afterwards.
  return QObject::eventFilter(watched, event);
}

}  // namespace vemora::inspector
