// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QFont>
#include <QObject>
#include <QString>

#include "inspector/context/dialogs.h"
#include "inspector/core/context/background_jobs.h"
#include "inspector/core/context/log_file.h"
#include "inspector/core/context/settings.h"

class QWidget;

namespace vemora::inspector {

// The services every concern of the window uses, and the signals of the
// window's life. Concerns hold a reference to this object; what a concern
// knows it keeps itself and offers through its own narrow interface or its
// signals, and the window wires the concerns together.
class InspectorContext : public QObject {
  Q_OBJECT

 public:
  explicit InspectorContext(QObject* parent = nullptr);
  ~InspectorContext() override;

  // Texts: every window text is looked up here by section and key (the
  // tables are in core/text/).
  const QString& language() const { return language_; }
  // `by_user`: the user switched, not the layout file restoring the language.
  void set_language(const QString& lang, bool by_user = false);
  QString _t(const QString& section, const QString& key, const QString& fallback = QString()) const;
  // The text with its {name} placeholders filled.
  QString text(const QString& section, const QString& key, const std::map<QString, QString>& values = {}) const;

  // Fonts of the text views, labels and buttons.
  int font_size() const { return font_size_; }
  const QFont& text_font() const { return text_font_; }
  const QFont& bold_font() const { return bold_font_; }
  void set_fonts(int size, const QFont& text, const QFont& bold);

  // The settings the layout file keeps; save_layout() writes them.
  InspectorSettings& settings() { return settings_; }
  const InspectorSettings& settings() const { return settings_; }
  void save_layout() { emit save_layout_requested(); }

  LogFile& log_file() { return *log_; }
  // For work that may end after the window: the file stays open to it.
  std::shared_ptr<LogFile> shared_log_file() const { return log_; }
  void _log(const QString& message) { log_->log(message); }

  Dialogs& dialogs() { return *dialogs_; }
  void set_dialogs(std::shared_ptr<Dialogs> dialogs);

  // Work off the window thread; every job has ended when the context goes.
  BackgroundJobs& jobs() { return jobs_; }
  const BackgroundJobs& jobs() const { return jobs_; }

  // The status line under the control bar: a notice shows for a while,
  // and while a transfer or file read is going on (one at a time) the
  // window shows `text` there and the fields wait.
  void _show_status_notice(const QString& message, int duration_ms = 2500);
  bool busy() const { return busy_; }
  void set_busy(bool busy, const QString& text = QString());

  // Shows the widget's tooltip from the "widget_tooltips" texts and lets it follow the text font.
  void register_widget(QWidget* widget, const QString& tooltip_key) { emit widget_registered(widget, tooltip_key); }

  // Features a menu entry or button starts by name (the names are in
  // core/context/features.h). The concern that carries a feature out
  // registers it when it is built; an entry whose feature nobody registered
  // is shown disabled, so the menu can list every entry before every concern
  // exists.
  void register_feature(const QString& name, std::function<void()> action);
  bool has_feature(const QString& name) const { return features_.count(name) != 0; }
  // Runs the feature; false when none is registered under that name.
  bool run_feature(const QString& name) const;

  // While the layout file is being restored nothing is saved.
  bool layout_restoring() const { return layout_restoring_; }
  void set_layout_restoring(bool restoring) { layout_restoring_ = restoring; }
  // The restore has ended: the window is complete.
  void notify_layout_restored() { emit layout_restored(); }

 signals:
  // Every concern relabels its widgets in the new language.
  void language_changed(bool by_user);
  // Every concern gives its widgets the new fonts.
  void font_changed();
  void busy_changed(bool busy, const QString& text);
  void status_notice_requested(const QString& message, int duration_ms);
  void save_layout_requested();
  void widget_registered(QWidget* widget, const QString& tooltip_key);
  void features_changed();
  void layout_restored();

 private:
  QString language_ = "en";
  int font_size_ = 8;
  QFont text_font_;
  QFont bold_font_;
  InspectorSettings settings_;
  bool layout_restoring_ = false;
  std::shared_ptr<LogFile> log_ = std::make_shared<LogFile>();
  std::shared_ptr<Dialogs> dialogs_;
  bool busy_ = false;
  std::map<QString, std::function<void()>> features_;
  // Last, so it goes first: jobs may still write to the log until they end.
  BackgroundJobs jobs_;
};

}  // namespace vemora::inspector
