// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/settings/settings_commands.h"

#include <exception>

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "engine/cache/response_cache.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/menu/main_menu_entries.h"
#include "inspector/core/settings/cache_commands.h"
#include "inspector/core/settings/settings_texts.h"
#include "inspector/core/text/ui_texts.h"
#include "inspector/input/input_fields.h"
#include "inspector/input/input_panel.h"

namespace vemora::inspector {
namespace {

// Carries out the commands of a settings menu on the settings object that the context holds. Check
// entries come in through set_check, which writes the flag and then runs the handler belonging to
// its key; plain entries come in through run_command, which picks a dialog by key. The numeric
// dialogs share one path: ask with the current value, stop if no answer comes back, hand the
// answer to an apply function, then save the layout. Handlers read the setting back from the
// context, so a flag has to be stored before its handler runs.
QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The window becomes the QObject parent and so deletes this object. The context and the input
// panel are held by reference and must outlive it.
SettingsCommands::SettingsCommands(InspectorContext& context, InputPanel& input_panel, QWidget* window)
    : QObject(window), context_(context), input_panel_(input_panel), window_(window) {
  // The warning waits until the restored window has been painted.
  connect(&context_, &InspectorContext::layout_restored, this,
          [this] { QTimer::singleShot(0, this, [this] { _warn_nonzero_submission_delay_if_needed(); }); });
}

std::string SettingsCommands::lang() const { return context_.language().toStdString(); }

// Any other kind is ignored without a dialog. The kind selects which of the two stored limits is
// offered as the current value, and it is passed on so that prompt and change concern the same
// history.
void SettingsCommands::_set_history_limit(const QString& kind) {
  if (kind != "number" && kind != "file") return;
  InspectorSettings& settings = context_.settings();
  const int current = kind == "number" ? settings.number_history_limit : settings.file_history_limit;
  const auto limit = context_.dialogs().ask_integer(window_, context_._t("dialogs", "history_limit_title"),
                                                    q(history_limit_prompt(kind.toStdString(), lang())), current, 0);
  if (!limit) return;
  // The histories are passed along with the settings, and the widgets are refreshed afterwards so
  // that they show the lists as they stand under the new limit.
  apply_history_limit(settings, input_panel_.fields().histories(), kind.toStdString(), *limit, lang());
  input_panel_.fields()._update_history_widgets();
  context_.save_layout();
}

void SettingsCommands::_set_input_progress_threshold() {
  InspectorSettings& settings = context_.settings();
  const auto threshold = context_.dialogs().ask_integer(window_, context_._t("labels", "input_progress_threshold"),
                                                        q(input_progress_threshold_prompt(lang())),
                                                        settings.input_progress_threshold, 0);
  if (!threshold) return;
  apply_input_progress_threshold(settings, *threshold);
  context_.save_layout();
}

// The delay is asked as a real number, so a fraction such as 0.5 years can be entered. This method
// does not itself raise the delay warning.
void SettingsCommands::_set_max_submission_delay_years() {
  InspectorSettings& settings = context_.settings();
  const auto years =
      context_.dialogs().ask_real(window_, context_._t("labels", "max_submission_delay"),
                                  q(max_submission_delay_prompt(lang())), settings.max_submission_delay_years, 0.0);
  if (!years) return;
  apply_max_submission_delay(settings, *years);
  context_.save_layout();
}

void SettingsCommands::_warn_nonzero_submission_delay_if_needed() {
  // A layout can be restored more than once, and each restore queues this check; the flag stops
  // the repeats.
  if (delay_warning_shown_) return;
  const auto warning = submission_delay_warning(context_.settings().max_submission_delay_years, lang());
  if (!warning) return;
  // Set only once there is a warning to show, so a restore without one leaves the chance open for
  // a later restore. It is set before the box opens, so a call arriving while the box is up
  // returns at once.
  delay_warning_shown_ = true;
  context_.dialogs().warning(window_, q(warning->title), q(warning->text));
}

void SettingsCommands::_set_wamo_cache_max_age() {
  InspectorSettings& settings = context_.settings();
  const auto hours = context_.dialogs().ask_real(window_, context_._t("labels", "cache_max_age"),
                                                 q(cache_max_age_prompt(lang())), settings.wamo_cache_max_age_hours, 0.0);
  if (!hours) return;
  apply_cache_max_age(settings, *hours);
  // Saving alone would not reach the cache; this hands it the settings with the new age.
  configure_cache_from_settings(settings);
  // The log line is in English whatever the window's language. It prints the value read back from
  // the settings, not the raw answer.
  context_._log(q(ui_text("en", "settings", "cache_max_age_log",
                          {{"value", format_shortest_number(settings.wamo_cache_max_age_hours)}})));
  context_.save_layout();
}

// Despite its name this flips nothing: set_check has already stored the new value, and this method
// passes it to the cache, logs it and saves. Calling it alone just applies the current state
// again.
void SettingsCommands::_toggle_wamo_cache() {
  const bool enabled = context_.settings().wamo_cache_enabled;
  configure_cache_from_settings(context_.settings());
  context_._log(q(cache_setting_log_line(enabled, get_wamo_cache_db_path().string())));
  context_.save_layout();
}

void SettingsCommands::_show_cache_info() {
  context_.dialogs().information(window_, context_._t("dialogs", "cache_info_title"),
                                 q(_format_cache_info_text(get_wamo_cache_info(), lang())));
}

// Asks the cache for its state, then reports that deletion is blocked, reports that the file is
// missing, or asks for confirmation. A std::exception from any of these steps ends in an error box
// with its message.
void SettingsCommands::_delete_wamo_cache_file() {
  const QString title = context_._t("dialogs", "cache_delete_title");
  Dialogs& dialogs = context_.dialogs();
  try {
    const nlohmann::json info = get_wamo_cache_info();
    // Read once, so the path the user confirms is the very path that is deleted and logged. A
    // missing entry gives an empty string instead of an exception.
    const QString path = q(info.value("path", std::string()));
    switch (cache_deletion_step(info)) {
      case CacheDeletionStep::kBlocked:
        dialogs.error(window_, title,
                      fill_placeholders(context_._t("dialogs", "cache_delete_blocked"),
                                        {{"reason", q(info.value("blocked_reason", std::string()))}}));
        return;
      case CacheDeletionStep::kMissing:
        dialogs.information(window_, title,
                            fill_placeholders(context_._t("dialogs", "cache_delete_missing"), {{"path", path}}));
        return;
      case CacheDeletionStep::kConfirm:
        break;
    }
    // Any answer other than yes leaves the file alone.
    if (dialogs.ask_yes_no(window_, title,
                           fill_placeholders(context_._t("dialogs", "cache_delete_confirm"), {{"path", path}})) !=
        DialogAnswer::kYes) {
      return;
    }
    // If this throws, the log line and the completion box below are skipped and the handler shows
    // the error instead.
    delete_cache_file_with_sidecars(path.toStdString());
    context_._log("cache file deleted: " + path);
    dialogs.information(window_, title, fill_placeholders(context_._t("dialogs", "cache_delete_done"), {{"path", path}}));
  } catch (const std::exception& e) {
    dialogs.error(window_, title, QString::fromUtf8(e.what()));
  }
}

// Saves first, so the setting is already stored when receivers of the signal react.
void SettingsCommands::_night_rule_setting_changed() {
  context_.save_layout();
  emit night_rule_changed();
}

// The explanation is chosen by the value already stored, so it describes the state just switched
// to. Saving follows the box.
void SettingsCommands::_mpec_enrichment_setting_changed() {
  context_.dialogs().information(window_, context_._t("labels", "mpec_enrich"),
                                 q(mpec_enrichment_explanation(context_.settings().enrich_mpec_object_info, lang())));
  context_.save_layout();
}

void SettingsCommands::_sync_positions_setting_changed() {
  context_.dialogs().information(window_, context_._t("labels", "sync_positions"),
                                 q(sync_positions_explanation(context_.settings().sync_positions, lang())));
  context_.save_layout();
}

// A key without a check setting yields a null pointer and reads as off.
bool SettingsCommands::check_state(const QString& key) const {
  const bool* value = check_entry_setting(context_.settings(), key.toStdString());
  return value && *value;
}

// An unknown key changes nothing and saves nothing. For a known key, each branch ends in
// save_layout, either through its handler or directly, so a new handler has to save as well.
void SettingsCommands::set_check(const QString& key, bool on) {
  bool* value = check_entry_setting(context_.settings(), key.toStdString());
  if (!value) return;
  *value = on;
  if (key == "sync_positions") {
    _sync_positions_setting_changed();
  } else if (key == "count_station_nights") {
    _night_rule_setting_changed();
  } else if (key == "mpec_enrich") {
    _mpec_enrichment_setting_changed();
  } else if (key == "cache_enabled") {
    _toggle_wamo_cache();
  } else {
    context_.save_layout();
  }
}

// This list and the branches of run_command hold the same seven keys; a new command has to be
// added to both.
bool SettingsCommands::has_command(const QString& key) {
  static const QStringList COMMANDS{"max_submission_delay", "input_progress_threshold", "number_history_limit",
                                    "file_history_limit",   "cache_info",               "cache_delete",
                                    "cache_max_age"};
  return COMMANDS.contains(key);
}

// The result tells whether the key was known, not whether anything changed: "file_history_limit"
// calls _set_history_limit("file") and returns true even if the dialog is cancelled.
bool SettingsCommands::run_command(const QString& key) {
  if (key == "max_submission_delay") {
    _set_max_submission_delay_years();
  } else if (key == "input_progress_threshold") {
    _set_input_progress_threshold();
  } else if (key == "number_history_limit") {
    _set_history_limit("number");
  } else if (key == "file_history_limit") {
    _set_history_limit("file");
  } else if (key == "cache_info") {
    _show_cache_info();
  } else if (key == "cache_max_age") {
    _set_wamo_cache_max_age();
  } else if (key == "cache_delete") {
    _delete_wamo_cache_file();
  } else {
    return false;
  }
  return true;
}

}  // namespace vemora::inspector
