// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QFont>
#include <QObject>
#include <QString>

#include "base/time.h"
#include "inspector/context/dialogs.h"
#include "inspector/core/context/background_jobs.h"
#include "inspector/core/context/log_file.h"
#include "inspector/core/context/settings.h"

class QWidget;

namespace vemora::inspector {

// What the MPEC context tells the other concerns while it is not built: the
// questions of a file load depend on it.
struct MpecContextInfo {
  bool active = false;
  QString object_designation;  // as the circular names it
  QString object_field;        // the 12 obs80 object columns of its lines
  std::optional<UtcTime> issue_time;  // when the circular was issued, if known
};

// The state every concern of the window shares, and the requests one concern
// makes of another. Concerns hold a reference to this object and never to one
// another's widgets: the window connects each request signal to the concern
// that carries it out.
class InspectorContext : public QObject {
  Q_OBJECT

 public:
  explicit InspectorContext(QObject* parent = nullptr);
  ~InspectorContext() override;

  // Texts.
  const QString& language() const { return language_; }
  void set_language(const QString& lang);
  QString _t(const QString& section, const QString& key, const QString& fallback = QString()) const;
  // The English text, or the German one in a German window.
  QString tr2(const QString& english, const QString& german) const { return language_ == "de" ? german : english; }

  // Fonts of the text views, labels and buttons.
  int font_size() const { return font_size_; }
  const QFont& text_font() const { return text_font_; }
  const QFont& bold_font() const { return bold_font_; }
  void set_fonts(int size, const QFont& text, const QFont& bold);

  InspectorSettings& settings() { return settings_; }
  const InspectorSettings& settings() const { return settings_; }
  Histories& histories() { return histories_; }
  const Histories& histories() const { return histories_; }
  bool layout_restoring() const { return layout_restoring_; }
  void set_layout_restoring(bool restoring) { layout_restoring_ = restoring; }

  LogFile& log_file() { return *log_; }
  // For work that may end after the window: the file stays open to it.
  std::shared_ptr<LogFile> shared_log_file() const { return log_; }
  void _log(const QString& message) { log_->log(message); }

  Dialogs& dialogs() { return *dialogs_; }
  void set_dialogs(std::shared_ptr<Dialogs> dialogs);

  // Work off the window thread; every job has ended when the context goes.
  BackgroundJobs& jobs() { return jobs_; }
  const BackgroundJobs& jobs() const { return jobs_; }

  // Whether a WAMO run is going on, and whether any result is shown.
  bool run_active() const { return run_active_; }
  void set_run_active(bool active);
  bool has_results() const { return has_results_; }
  void set_has_results(bool has) { has_results_ = has; }
  int table_row_count() const { return table_row_count_; }
  void set_table_row_count(int count) { table_row_count_ = count; }
  // The table filter's part of the footer line; empty when no filter is set.
  const QString& table_filter_status() const { return table_filter_status_; }
  void set_table_filter_status(const QString& status) { table_filter_status_ = status; }

  // A transfer or file read is going on; the window shows `text` meanwhile.
  bool busy() const { return busy_; }
  void set_busy(bool busy, const QString& text = QString());

  // Whether the update check refuses runs and downloads now; it shows its own
  // dialog when asked. The update check installs it; never blocks without one.
  std::function<bool()> update_gate_blocks = [] { return false; };

  // The object page of the last MPC download, for the discoverer check.
  const std::string& mpc_page_content() const { return mpc_page_content_; }
  void set_mpc_page_content(std::string page) { mpc_page_content_ = std::move(page); }

  // The MPEC context, inactive until it is built. Whoever owns it emits
  // mpec_context_changed() after every change (loaded, appended, cleared).
  std::function<MpecContextInfo()> mpec_context_info = [] { return MpecContextInfo{}; };
  void notify_mpec_context_changed() { emit mpec_context_changed(); }
  const QString& mpec_extra_info() const { return mpec_extra_info_; }
  void set_mpec_extra_info(const QString& info) { mpec_extra_info_ = info; }

  // Features a menu entry or button starts by name ("discovery_audit",
  // "faq", ...). The concern that carries a feature out registers it when it
  // is built; an entry whose feature nobody registered is shown disabled, so
  // the menu can list every entry before every concern exists.
  void register_feature(const QString& name, std::function<void()> action);
  bool has_feature(const QString& name) const { return features_.count(name) != 0; }
  // Runs the feature; false when none is registered under that name.
  bool run_feature(const QString& name) const;

  // Requests.
  void save_layout() { emit save_layout_requested(); }
  void refit_workspace(bool save) { emit refit_requested(save); }
  void update_panel_titles() { emit titles_update_requested(); }
  void reapply_column_layout() { emit column_layout_requested(); }
  void _set_run_status(const QString& message, bool refresh_titles = true) {
    emit run_status_requested(message, refresh_titles);
  }
  void _show_status_notice(const QString& message, int duration_ms = 2500);
  void _clear_result_outputs() { emit clear_results_requested(); }
  void clear_mpec_context(bool keep_issue_time) { emit mpec_context_clear_requested(keep_issue_time); }
  void abandon_run() { emit abandon_run_requested(); }
  // Starts a run 10 ms from now, once the input text has been painted.
  void start_query_soon();
  void set_footer_text(const QString& text) { emit footer_text_changed(text); }
  // Shows the widget's tooltip from the "widget_tooltips" texts and lets it follow the text font.
  void register_widget(QWidget* widget, const QString& tooltip_key) { emit widget_registered(widget, tooltip_key); }

 signals:
  void language_changed();
  void font_changed();
  void run_active_changed(bool active);
  void busy_changed(bool busy, const QString& text);
  void save_layout_requested();
  void refit_requested(bool save);
  void titles_update_requested();
  void column_layout_requested();
  void run_status_requested(const QString& message, bool refresh_titles);
  void status_notice_requested(const QString& message, int duration_ms);
  void clear_results_requested();
  void mpec_context_clear_requested(bool keep_issue_time);
  void abandon_run_requested();
  void start_query_requested();
  void footer_text_changed(const QString& text);
  void widget_registered(QWidget* widget, const QString& tooltip_key);
  void input_cursor_line_changed(int line);
  void features_changed();
  void mpec_context_changed();

 private:
  QString language_ = "en";
  int font_size_ = 8;
  QFont text_font_;
  QFont bold_font_;
  InspectorSettings settings_;
  Histories histories_;
  bool layout_restoring_ = false;
  std::shared_ptr<LogFile> log_ = std::make_shared<LogFile>();
  std::shared_ptr<Dialogs> dialogs_;
  bool run_active_ = false;
  bool has_results_ = false;
  int table_row_count_ = 0;
  QString table_filter_status_;
  bool busy_ = false;
  QString mpec_extra_info_;
  std::string mpc_page_content_;
  std::map<QString, std::function<void()>> features_;
  // Last, so it goes first: jobs may still write to the log until they end.
  BackgroundJobs jobs_;
};

}  // namespace vemora::inspector
