// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace vemora::inspector {

class InputPanel;
class InspectorContext;

// The Settings menu's commands: the setting dialogs, the handlers of the
// check entries, the WAMO cache switch, information and deletion, and the
// start-up warning for a submission delay. Every change is saved at once.
class SettingsCommands : public QObject {
  Q_OBJECT

 public:
  SettingsCommands(InspectorContext& context, InputPanel& input_panel, QWidget* window);

  // Kind "number" or "file".
  void _set_history_limit(const QString& kind);
  void _set_input_progress_threshold();
  void _set_max_submission_delay_years();
  // Shows the warning at most once in the life of this object, which is the
  // life of the program's window.
  void _warn_nonzero_submission_delay_if_needed();

  // The freshness limit of answers that may still change; 0 asks again every time.
  void _set_wamo_cache_max_age();
  void _toggle_wamo_cache();
  void _show_cache_info();
  void _delete_wamo_cache_file();

  void _night_rule_setting_changed();
  void _mpec_enrichment_setting_changed();
  void _sync_positions_setting_changed();

  // A check entry of the menu: its setting's value, and a change of it, which
  // stores the value and runs the entry's handler.
  bool check_state(const QString& key) const;
  void set_check(const QString& key, bool on);
  // The dialog or box of a plain entry; false for a key that is not one.
  static bool has_command(const QString& key);
  bool run_command(const QString& key);

 signals:
  // Counting two stations in one night as two nights was switched: the footer's words follow.
  void night_rule_changed();

 private:
  std::string lang() const;

  InspectorContext& context_;
  InputPanel& input_panel_;
  QWidget* window_;
  bool delay_warning_shown_ = false;
};

}  // namespace vemora::inspector
