// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/menu/main_menu_entries.h"

#include "inspector/core/table/table_filters.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

MenuEntry action(std::string key, std::string feature = {}) {
  MenuEntry e;
  e.key = std::move(key);
  e.feature = std::move(feature);
  return e;
}

// An entry whose feature has the same name as its text key.
MenuEntry feature(std::string key) {
  MenuEntry e = action(key);
  e.feature = std::move(key);
  return e;
}

MenuEntry check(std::string key) {
  MenuEntry e = action(std::move(key));
  e.kind = MenuEntryKind::kCheck;
  return e;
}

MenuEntry filter(std::string key, std::string mode) {
  MenuEntry e = action(std::move(key), APPLY_TABLE_FILTER_FEATURE);
  e.kind = MenuEntryKind::kFilter;
  e.filter_mode = std::move(mode);
  return e;
}

MenuEntry separator() {
  MenuEntry e;
  e.kind = MenuEntryKind::kSeparator;
  return e;
}

}  // namespace

std::vector<MenuDefinition> main_menu_definition(bool developer_entry) {
  std::vector<MenuDefinition> menus;
  menus.push_back({"menu_file",
                   {action("run"), feature("mpec_load_object_data"), feature("mpec_info"),
                    feature("mpec_clear_context"), feature("review_report"), separator(), action("exit")}});
  MenuDefinition view{"menu_view", {action("window_input"), action("window_result"), action("window_output"), separator()}};
  for (const auto& mode : TABLE_FILTER_MODES) view.entries.push_back(filter(mode.menu_label, mode.key));
  for (MenuEntry entry : {separator(), feature("color_legend"), feature("discovery_audit"), feature("duplicate_report"),
                          feature("ades_report"), feature("remove_input_duplicates"), feature("reports_folder"),
                          action("timeline_window"), separator(), action("hide_all_windows"),
                          action("show_all_windows"), action("arrange_windows_evenly")})
    view.entries.push_back(std::move(entry));
  menus.push_back(std::move(view));
  menus.push_back({"menu_settings",
                   {check("sync_positions"),
                    separator(),
                    check("satellite_only"),
                    action("max_submission_delay"),
                    check("count_station_nights"),
                    check("mpec_enrich"),
                    feature("station_cache_refresh"),
                    action("station_cache_missing_longitude", "stations_missing_longitude"),
                    separator(),
                    check("cache_enabled"),
                    action("cache_info"),
                    action("cache_delete"),
                    separator(),
                    check("duplicate_report_auto"),
                    action("input_progress_threshold"),
                    separator(),
                    action("number_history_limit"),
                    action("file_history_limit")}});
  MenuEntry help = action("help", "quick_help");
  help.shortcut_text = "F1";
  MenuEntry comprehensive = action("help_tooltip", "comprehensive_help");
  comprehensive.section = "dialogs";
  MenuDefinition help_menu{"help", {help, feature("faq"), comprehensive, separator(), action("about")}};
  if (developer_entry) help_menu.entries.push_back(feature("release_problem_cases"));
  menus.push_back(std::move(help_menu));
  return menus;
}

std::string menu_text(std::string_view section, std::string_view key, std::string_view lang) {
  const QString k = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
  return lookup_ui_text(QString::fromUtf8(lang.data(), static_cast<qsizetype>(lang.size())),
                        QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())), k, k)
      .toStdString();
}

bool* check_entry_setting(InspectorSettings& settings, std::string_view key) {
  if (key == "sync_positions") return &settings.sync_positions;
  if (key == "satellite_only") return &settings.satellite_only;
  if (key == "count_station_nights") return &settings.count_same_night_different_stations;
  if (key == "mpec_enrich") return &settings.enrich_mpec_object_info;
  if (key == "cache_enabled") return &settings.wamo_cache_enabled;
  if (key == "duplicate_report_auto") return &settings.show_duplicate_report_automatically;
  return nullptr;
}

const bool* check_entry_setting(const InspectorSettings& settings, std::string_view key) {
  return check_entry_setting(const_cast<InspectorSettings&>(settings), key);
}

}  // namespace vemora::inspector
