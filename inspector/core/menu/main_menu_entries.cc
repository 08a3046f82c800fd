// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/menu/main_menu_entries.h"

#include "inspector/core/context/features.h"
#include "inspector/core/table/table_filters.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// Builds the menu bar as plain data, and supplies the captions and the settings that belong to its
// entries. Small helpers fill one entry for each kind, and main_menu_definition lists them in
// display order. An entry carries keys instead of text or pointers: menu_text turns section and
// key into a caption, and check_entry_setting turns the key of a check entry into the address of
// its setting. A key changed in the definition must therefore change in those lookups too.
MenuEntry action(std::string key, std::string feature = {}) {
  MenuEntry e;
  e.key = std::move(key);
  e.feature = std::move(feature);
  return e;
}

// An entry whose text key is the name of its feature.
MenuEntry feature(const char* name) { return action(name, name); }

// The key serves twice, as text key and as name of the setting. For "cache_enabled" the section
// stays "labels", the feature stays empty, and check_entry_setting leads to wamo_cache_enabled.
MenuEntry check(std::string key) {
  MenuEntry e = action(std::move(key));
  e.kind = MenuEntryKind::kCheck;
  return e;
}

// The filter entries share one feature, so only filter_mode tells them apart.
MenuEntry filter(std::string key, std::string mode) {
  MenuEntry e = action(std::move(key), features::APPLY_TABLE_FILTER);
  e.kind = MenuEntryKind::kFilter;
  e.filter_mode = std::move(mode);
  return e;
}

// An entry whose feature keeps its texts in a section of its own.
MenuEntry feature_in(const char* name, std::string section) {
  MenuEntry e = feature(name);
  e.section = std::move(section);
  return e;
}

// Has no key and no feature, so it must be recognised by its kind before a caption is looked up.
MenuEntry separator() {
  MenuEntry e;
  e.kind = MenuEntryKind::kSeparator;
  return e;
}

}  // namespace

std::vector<MenuDefinition> main_menu_definition(bool developer_entry) {
  std::vector<MenuDefinition> menus;
  menus.push_back({"menu_file",
                   {action("run"), feature(features::MPEC_LOAD_OBJECT_DATA), feature(features::MPEC_INFO),
                    feature(features::MPEC_CLEAR_CONTEXT), feature(features::REVIEW_REPORT), separator(), action("exit")}});
  MenuDefinition view{"menu_view", {action("window_input"), action("window_result"), action("window_output"), separator()}};
  // The filter entries follow the order of TABLE_FILTER_MODES, so a mode added there appears here
  // by itself.
  for (const auto& mode : TABLE_FILTER_MODES) view.entries.push_back(filter(mode.menu_label, mode.key));
  // The elements of an initializer list are const and cannot be moved from, so the loop takes each
  // entry by value and moves that copy.
  for (MenuEntry entry : {separator(), feature(features::COLOR_LEGEND), feature(features::DISCOVERY_AUDIT), feature(features::DUPLICATE_REPORT),
                          feature(features::ADES_REPORT), feature(features::REMOVE_INPUT_DUPLICATES), feature(features::REPORTS_FOLDER),
                          action("timeline_window"), feature_in(features::STATION_SUMMARY, "summary"), separator(),
                          action("hide_all_windows"), action("show_all_windows"), action("arrange_windows_evenly")})
    view.entries.push_back(std::move(entry));
  menus.push_back(std::move(view));
  // Each check key in this menu needs its own branch in check_entry_setting; without one the
  // lookup gives nullptr.
  menus.push_back({"menu_settings",
                   {check("sync_positions"),
                    separator(),
                    check("satellite_only"),
                    action("max_submission_delay"),
                    check("count_station_nights"),
                    check("mpec_enrich"),
                    feature(features::STATION_CACHE_REFRESH),
                    action("station_cache_missing_longitude", features::STATIONS_MISSING_LONGITUDE),
                    separator(),
                    check("cache_enabled"),
                    action("cache_max_age"),
                    action("cache_info"),
                    action("cache_delete"),
                    separator(),
                    check("duplicate_report_auto"),
                    action("input_progress_threshold"),
                    separator(),
                    action("number_history_limit"),
                    action("file_history_limit")}});
  // Built apart from the list because the helpers do not set a shortcut text.
  MenuEntry help = action("help", features::QUICK_HELP);
  help.shortcut_text = "F1";
  MenuEntry comprehensive = action("help_tooltip", features::COMPREHENSIVE_HELP);
  comprehensive.section = "dialogs";
  MenuDefinition help_menu{"help", {help, feature(features::FAQ), comprehensive, separator(), action("about")}};
  if (developer_entry) help_menu.entries.push_back(feature(features::RELEASE_PROBLEM_CASES));
  menus.push_back(std::move(help_menu));
  return menus;
}

std::string menu_text(std::string_view section, std::string_view key, std::string_view lang) {
  // A string_view need not end in a null character, so the size is passed along with the pointer.
  const QString k = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
  // The key is passed twice, the second time as the text to fall back on.
  return lookup_ui_text(QString::fromUtf8(lang.data(), static_cast<qsizetype>(lang.size())),
                        QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())), k, k)
      .toStdString();
}

// The pointer leads into the caller's settings object and is valid only as long as that object
// lives.
bool* check_entry_setting(InspectorSettings& settings, std::string_view key) {
  if (key == "sync_positions") return &settings.sync_positions;
  if (key == "satellite_only") return &settings.satellite_only;
  if (key == "count_station_nights") return &settings.count_same_night_different_stations;
  if (key == "mpec_enrich") return &settings.enrich_mpec_object_info;
  if (key == "cache_enabled") return &settings.wamo_cache_enabled;
  if (key == "duplicate_report_auto") return &settings.show_duplicate_report_automatically;
  return nullptr;
}

// The cast selects the other overload, so both share one key table. That overload only takes
// addresses and writes nothing, and the result becomes const again on return.
const bool* check_entry_setting(const InspectorSettings& settings, std::string_view key) {
  return check_entry_setting(const_cast<InspectorSettings&>(settings), key);
}

}  // namespace vemora::inspector
