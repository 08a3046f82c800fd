// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/context/inspector_context.h"

#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {

// Starts with a Dialogs object of its own, so dialogs() has something to return before
// set_dialogs() is called.
InspectorContext::InspectorContext(QObject* parent) : QObject(parent), dialogs_(std::make_shared<Dialogs>()) {}

// Cancels and joins the jobs while the other members, the log among them, still exist.
InspectorContext::~InspectorContext() { jobs_.end_all(); }

void InspectorContext::set_language(const QString& lang, bool by_user) {
  language_ = normalize_language(lang);
  // The dialogs switch before the signal goes out, so a slot that opens one finds it in the new
  // language.
  dialogs_->set_language(language_);
  emit language_changed(by_user);
}

QString InspectorContext::_t(const QString& section, const QString& key, const QString& fallback) const {
  // The app title belongs to no section: it is a field of the language's own record, and the
  // fallback serves a language without a record.
  if (section.isEmpty() && key == "app_title") {
    auto record = UI_TEXTS().find(language_.toStdString());
    return record == UI_TEXTS().end() ? fallback : QString::fromStdString(record->second.app_title);
  }
  return lookup_ui_text(language_, section, key, fallback);
}

QString InspectorContext::text(const QString& section, const QString& key,
                               const std::map<QString, QString>& values) const {
  // The key doubles as its own fallback, and whichever text comes back has its placeholders
  // filled.
  return fill_placeholders(_t(section, key, key), values);
}

void InspectorContext::set_fonts(int size, const QFont& text, const QFont& bold) {
  font_size_ = size;
  text_font_ = text;
  bold_font_ = bold;
  emit font_changed();
}

void InspectorContext::set_dialogs(std::shared_ptr<Dialogs> dialogs) {
  // A null pointer is replaced by a fresh Dialogs, since dialogs() dereferences without a check;
  // the replacement is then told the current language.
  dialogs_ = dialogs ? std::move(dialogs) : std::make_shared<Dialogs>();
  dialogs_->set_language(language_);
}

void InspectorContext::set_busy(bool busy, const QString& text) {
  // Stored before the signal, so slots that ask busy() get the new state.
  busy_ = busy;
  emit busy_changed(busy, text);
}

void InspectorContext::_show_status_notice(const QString& message, int duration_ms) {
  if (message.isEmpty()) return;
  _log(message);
  emit status_notice_requested(message, duration_ms);
}

void InspectorContext::register_feature(const QString& name, std::function<void()> action) {
  // An empty function unregisters the name, so has_feature() is true only for features that can be
  // run.
  if (action) features_[name] = std::move(action);
  else features_.erase(name);
  emit features_changed();
}

bool InspectorContext::run_feature(const QString& name) const {
  auto it = features_.find(name);
  if (it == features_.end()) return false;
  // A copy: the action may register or replace features while it runs.
  auto action = it->second;
  action();
  return true;
}

}  // namespace vemora::inspector
