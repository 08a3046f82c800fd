// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/layout/layout_file.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/atomic_file.h"
#include "base/json_read.h"
#include "base/program_root.h"
#include "inspector/core/context/set_aside_file.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/core/workspace/workspace_model.h"

namespace vemora::inspector {
namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Finds, reads, checks and writes the window layout, which is stored as one JSON object in several
// possible places. Candidate paths come from the environment, the program folder and the working
// folder; the newest readable file among them is chosen, or else a place where one can be created.
// Reading gives a JSON value, from which settings and histories are restored field by field.
// Writing goes the other way: a snapshot becomes ordered JSON, then text, and is written to every
// location given. Keys and version marks must therefore agree between collecting and restoring.
std::optional<fs::path> env_path(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return fs::path(value);
}

bool can_create_folder(const fs::path& folder) {
  std::error_code ec;
  // The error of the creation is not looked at; what counts is whether a folder is there
  // afterwards. Creating a file in it takes both the write and the search permission.
  fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

fs::file_time_type::rep mtime_of(const fs::path& path) {
  std::error_code ec;
  auto t = fs::last_write_time(path, ec);
  if (ec) return 0;
  return t.time_since_epoch().count();
}

bool is_int(const json& v) { return v.is_number_integer(); }

std::optional<int> read_int(const json& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end() || !is_int(*it)) return std::nullopt;
  auto v = it->get<long long>();
  // The range is checked before narrowing, so 3000000000 gives no value instead of a wrong int.
  if (v < -1'000'000'000LL || v > 1'000'000'000LL) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<bool> read_bool(const json& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<std::string> read_text(const json& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::vector<std::string> history_items(const json& value) {
  std::vector<std::string> items;
  for (const auto& item : value) {
    if (item.is_string()) {
      items.push_back(item.get<std::string>());
    } else if (!item.is_null()) {
      // Other values are kept as their JSON text, so a number 433 becomes "433"; null entries are
      // dropped. Bytes that are not valid UTF-8 are replaced, since dump would otherwise throw.
      items.push_back(item.dump(-1, ' ', false, json::error_handler_t::replace));
    }
  }
  return items;
}

}  // namespace

std::vector<LayoutLocation> layout_file_locations(const LayoutLocationInputs& in) {
  std::vector<LayoutLocation> raw;
  // The order matters: it breaks ties between equally old files and decides where a new one goes.
  // The preferred places are folders of the program's own, the others hidden files in shared
  // folders.
  if (in.local_app_data) raw.push_back({*in.local_app_data / "wamo" / LAYOUT_FILE_NAME, true});
  if (in.home) raw.push_back({*in.home / ".wamo" / LAYOUT_FILE_NAME, true});
  if (in.program_dir) raw.push_back({*in.program_dir / HIDDEN_LAYOUT_FILE_NAME, false});
  if (in.working_dir) raw.push_back({*in.working_dir / HIDDEN_LAYOUT_FILE_NAME, false});
  if (in.home) raw.push_back({*in.home / HIDDEN_LAYOUT_FILE_NAME, false});
  std::vector<LayoutLocation> out;
  for (auto& loc : raw) {
    std::error_code ec;
    fs::path abs = fs::absolute(loc.path, ec);
    if (ec) continue;
    // Makes "/a/./b" and "/a/b" compare equal. This works on the text of the path alone, so
    // symbolic links are not followed.
    abs = abs.lexically_normal();
    // The first of two equal paths stays, together with its preferred flag. This happens, for
    // instance, when the program is started from the home folder.
    bool seen = std::any_of(out.begin(), out.end(), [&](const LayoutLocation& l) { return l.path == abs; });
    if (!seen) out.push_back({abs, loc.preferred});
  }
  return out;
}

std::optional<fs::path> layout_program_dir(const fs::path& exe_dir) {
  // An installed program offers no folder of its own, so its layout is looked for in the other
  // places only.
  if (exe_dir.empty() || is_installed_layout(exe_dir)) return std::nullopt;
  return exe_dir;
}

LayoutLocationInputs current_layout_location_inputs() {
  LayoutLocationInputs in;
  in.local_app_data = env_path("LOCALAPPDATA");
  in.home = env_path("HOME");
  in.program_dir = layout_program_dir(executable_dir());
  std::error_code ec;
  // The working folder may have been deleted or be unreadable; it is then left out and the other
  // locations still serve.
  fs::path cwd = fs::current_path(ec);
  if (!ec) in.working_dir = cwd;
  return in;
}

LayoutRead read_layout_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened gives an empty result, with neither data nor the depth mark, just
  // like one that holds no JSON object.
  if (!file) return {};
  std::ostringstream buffer;
  buffer << file.rdbuf();
  return layout_from_text(buffer.str());
}

LayoutRead layout_from_text(std::string_view text) {
  LayoutRead out;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Copying or freeing a value nested hundreds of thousands of levels deep
  // recurses once per level and takes the stack with it, at every start.
  if (!json_nesting_within(text)) {
    out.too_deep = true;
    return out;
  }
  json data = read_json_or_discarded(text);
  if (data.is_discarded() || !data.is_object()) return out;
  out.data = std::move(data);
  return out;
}

std::optional<json> read_layout_object(const fs::path& path) { return read_layout_file(path).data; }

fs::path resolve_layout_file(const std::vector<LayoutLocation>& locations, const LayoutLog& log) {
  if (locations.empty()) return {};
  std::vector<std::pair<fs::path, fs::file_time_type::rep>> existing;
  for (const auto& loc : locations) {
    std::error_code ec;
    // Missing files and folders are passed over quietly, as most candidates need not exist.
    if (!fs::is_regular_file(loc.path, ec)) continue;
    LayoutRead read = read_layout_file(loc.path);
    if (read.too_deep) {
      // Setting the file aside takes it out of the way of later starts. If that fails, it is still
      // passed over here, and the log says why.
      const SetAside aside = set_aside_as_bad(loc.path);
      const std::string what = "layout: " + loc.path.string() + " nests deeper than " +
                               std::to_string(MAX_JSON_DEPTH) + " levels; ";
      if (log) log(aside.error.empty() ? what + "set aside as " + aside.bad.string() + ", default layout"
                                       : what + "could not be set aside: " + aside.error);
      continue;
    }
    // A file without a JSON object does not count as existing, so a damaged one cannot win merely
    // by being the newest.
    if (!read.data) continue;
    existing.emplace_back(loc.path, mtime_of(loc.path));
  }
  if (!existing.empty()) {
    // Newest first. The sort is stable, so files with equal times keep the order of the locations.
    std::stable_sort(existing.begin(), existing.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return existing.front().first;
  }
  // No usable file exists yet: take the first preferred folder that can be written to, then any
  // such folder, and as a last resort the first location, even though writing there may fail.
  for (const auto& loc : locations)
    if (loc.preferred && can_create_folder(loc.path.parent_path())) return loc.path;
  for (const auto& loc : locations)
    if (can_create_folder(loc.path.parent_path())) return loc.path;
  return locations.front().path;
}

ordered_json collect_layout(const LayoutSnapshot& s) {
  ordered_json j;
  j["layout_mode"] = LAYOUT_MODE;
  auto g = parse_geometry(s.window_geometry_full);
  // This entry holds the size only, while the next keeps the full text with the position. A
  // geometry that cannot be parsed gives the default size here.
  j["geometry"] = g ? format_size(g->w, g->h) : std::string(DEFAULT_WINDOW_GEOMETRY);
  j["geometry_full"] = s.window_geometry_full;
  for (const auto& panel_def : PANEL_DEFINITIONS) {
    auto panel = std::find_if(s.panels.begin(), s.panels.end(), [&](const PanelLayout& p) { return p.key == panel_def.key; });
    std::string geometry = panel_def.default_geometry;
    // A panel that is missing from the snapshot or has no rectangle is written with its default
    // geometry, so every defined panel gets an entry.
    if (panel != s.panels.end() && panel->rect) {
      geometry = format_geometry(panel->rect->w, panel->rect->h, panel->rect->x, panel->rect->y);
    }
    j[std::string(panel_def.key) + "_geometry"] = geometry;
  }
  for (const auto& panel_def : PANEL_DEFINITIONS) {
    auto panel = std::find_if(s.panels.begin(), s.panels.end(), [&](const PanelLayout& p) { return p.key == panel_def.key; });
    // A panel the snapshot does not know counts as visible.
    j[std::string(panel_def.key) + "_visible"] = panel == s.panels.end() || panel->visible;
  }
  j["font_size"] = s.font_size;
  j["display_columns"] = s.display_columns;
  ordered_json widths = ordered_json::object();
  // Walking the table's own columns gives a fixed order and leaves out widths stored for unknown
  // ids.
  for (const auto& column : TABLE_COLUMNS) {
    auto it = s.column_widths.find(column.id);
    if (it != s.column_widths.end()) widths[column.id] = it->second;
  }
  j["column_widths"] = widths;
  j["ui_language"] = s.ui_language;
  const InspectorSettings& st = s.settings;
  j["sync_positions"] = st.sync_positions;
  j["satellite_only"] = st.satellite_only;
  j["count_same_night_different_stations"] = st.count_same_night_different_stations;
  // restore_layout_values ignores the switch above unless this mark equals the current version, so
  // the two must be written together. The same holds for the cache switch and its mark.
  j["count_same_night_different_stations_layout_version"] = LAYOUT_VERSION;
  j["enrich_mpec_object_info"] = st.enrich_mpec_object_info;
  j["problem_rows_only"] = st.problem_rows_only;
  j["table_filter_mode"] = st.table_filter_mode;
  j["max_submission_delay_years"] = st.max_submission_delay_years;
  j["rule_profile"] = st.rule_profile;
  j["wamo_cache_enabled"] = st.wamo_cache_enabled;
  j["wamo_cache_layout_version"] = LAYOUT_VERSION;
  j["wamo_cache_max_age_hours"] = st.wamo_cache_max_age_hours;
  j["show_duplicate_report_automatically"] = st.show_duplicate_report_automatically;
  j["input_progress_threshold"] = st.input_progress_threshold;
  j["number_history"] = s.histories.number;
  j["file_history"] = s.histories.file;
  j["mpec_history"] = s.histories.mpec;
  j["number_history_limit"] = st.number_history_limit;
  j["file_history_limit"] = st.file_history_limit;
  j["mpec_history_limit"] = st.mpec_history_limit;
  j["sort_column"] = s.sort_column;
  ordered_json directions = ordered_json::object();
  for (const auto& column : TABLE_COLUMNS) {
    auto it = s.sort_direction.find(column.id);
    if (it != s.sort_direction.end()) directions[column.id] = it->second;
  }
  j["sort_direction"] = directions;
  return j;
}

std::string layout_key(const ordered_json& layout) {
  // Parsing into plain json sorts the keys, so layouts that differ only in key order give the same
  // text: {"b":1,"a":2} and {"a":2,"b":1} both become {"a":2,"b":1}.
  json sorted = json::parse(layout.dump(-1, ' ', false, json::error_handler_t::replace));
  return sorted.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string layout_text(const ordered_json& layout) {
  // Unlike layout_key, this keeps the order in which the entries were collected and indents by
  // two.
  return layout.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

LayoutWrite write_layout_everywhere(const std::vector<LayoutLocation>& locations, const ordered_json& layout) {
  const std::string text = layout_text(layout);
  LayoutWrite out;
  for (const auto& loc : locations) {
    std::error_code ec;
    // An error here is not reported by itself; the write that follows fails in that case and is
    // recorded with its path.
    fs::create_directories(loc.path.parent_path(), ec);
    try {
      write_file_atomically(loc.path, text);
      ++out.written;
    } catch (const fs::filesystem_error& e) {
      out.failures.push_back("cannot write " + loc.path.string() + ": " + e.code().message());
    }
  }
  return out;
}

RestoredLayout restore_layout_values(const json& data, InspectorSettings& st, Histories& histories) {
  RestoredLayout out;
  if (!data.is_object()) return out;
  out.font_size = read_int(data, "font_size");
  if (auto lang = read_text(data, "ui_language"); lang && (*lang == "de" || *lang == "en")) out.ui_language = lang;

  // These four switches keep the caller's value when the entry is missing or not a boolean.
  if (auto v = read_bool(data, "sync_positions")) st.sync_positions = *v;
  if (auto v = read_bool(data, "satellite_only")) st.satellite_only = *v;
  if (auto v = read_bool(data, "problem_rows_only")) st.problem_rows_only = *v;
  if (auto v = read_bool(data, "show_duplicate_report_automatically")) st.show_duplicate_report_automatically = *v;

  // Files without the version mark stored these switches under older
  // meanings; they fall back to today's defaults instead.
  auto nights = read_bool(data, "count_same_night_different_stations");
  // A missing mark is an empty optional and never equals the version, so the stored switch is then
  // ignored and false is used.
  st.count_same_night_different_stations =
      nights && read_int(data, "count_same_night_different_stations_layout_version") == LAYOUT_VERSION ? *nights : false;
  // A missing entry sets this to true, whatever the caller had before.
  st.enrich_mpec_object_info = read_bool(data, "enrich_mpec_object_info").value_or(true);
  auto cache = read_bool(data, "wamo_cache_enabled");
  st.wamo_cache_enabled = cache && read_int(data, "wamo_cache_layout_version") == LAYOUT_VERSION ? *cache : true;

  // Negative, infinite or non-numeric ages are ignored and the value already in the settings
  // stays; zero is accepted.
  if (auto it = data.find("wamo_cache_max_age_hours");
      it != data.end() && it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0)
    st.wamo_cache_max_age_hours = it->get<double>();

  auto threshold = read_int(data, "input_progress_threshold");
  // Zero is a valid threshold and is kept; a missing or negative one becomes 1000.
  st.input_progress_threshold = threshold && *threshold >= 0 ? *threshold : 1000;

  if (auto mode = read_text(data, "table_filter_mode"); mode && is_table_filter_mode(*mode)) {
    st.table_filter_mode = *mode;
    // The mode overrules the problem_rows_only entry read further up, so this has to come after
    // it.
    st.problem_rows_only = *mode == "problem";
  }

  auto profile = read_text(data, "rule_profile");
  bool migrated = false;
  if (auto it = data.find("max_submission_delay_years");
      it != data.end() && it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0) {
    double years = it->get<double>();
    // This one pair of old values is translated: profile "standard_433" with 10 years becomes
    // "standard" with 0. The same profile with 5 years is kept as stored. The tolerance allows for
    // rounding in the stored number.
    if (profile && *profile == "standard_433" && std::fabs(years - 10.0) <= 0.0001) {
      st.max_submission_delay_years = 0.0;
      st.rule_profile = "standard";
      migrated = true;
    } else {
      st.max_submission_delay_years = years;
    }
  }
  // Without the migrated test the old profile name would overwrite the one just set.
  if (!migrated && profile && !profile->empty()) st.rule_profile = *profile;

  // The limits are restored before the lists, because cleaning each history uses its limit.
  if (auto v = read_int(data, "number_history_limit"); v && *v >= 0) st.number_history_limit = *v;
  if (auto v = read_int(data, "file_history_limit"); v && *v >= 0) st.file_history_limit = *v;
  if (auto v = read_int(data, "mpec_history_limit"); v && *v >= 0) st.mpec_history_limit = *v;
  if (auto it = data.find("number_history"); it != data.end() && it->is_array())
    histories.number = clean_history_list("number", history_items(*it), st.number_history_limit);
  if (auto it = data.find("file_history"); it != data.end() && it->is_array())
    histories.file = clean_history_list("file", history_items(*it), st.file_history_limit);
  if (auto it = data.find("mpec_history"); it != data.end() && it->is_array())
    histories.mpec = clean_history_list("mpec", history_items(*it), st.mpec_history_limit);

  auto geometry = read_text(data, "geometry_full");
  // The full geometry is preferred, since the plain one holds no position; an entry that is
  // present but empty does not fall back.
  if (!geometry) geometry = read_text(data, "geometry");
  if (geometry && !geometry->empty()) out.window_geometry = geometry;

  if (auto column = read_text(data, "sort_column"); column && is_table_column(*column)) out.sort_column = column;
  if (auto it = data.find("sort_direction"); it != data.end() && it->is_object()) {
    // Directions for unknown columns and values that are not booleans are dropped one by one, and
    // the rest still apply.
    for (const auto& [key, value] : it->items())
      if (is_table_column(key) && value.is_boolean()) out.sort_direction[key] = value.get<bool>();
  }
  return out;
}

bool layout_is_complete(const json& data) {
  if (!data.is_object()) return false;
  auto geometry = read_text(data, "geometry");
  if (!geometry) return false;
  auto g = parse_geometry(*geometry);
  // The window must be at least 900 by 170, so a stored size of 899 by 600 makes the layout
  // incomplete.
  if (!g || g->w < 900 || g->h < 170) return false;
  // The font size may be missing, but if present it has to be a whole number.
  if (data.contains("font_size") && !is_int(data["font_size"])) return false;
  for (const auto& panel_def : PANEL_DEFINITIONS) {
    auto text = read_text(data, (std::string(panel_def.key) + "_geometry").c_str());
    if (!text) return false;
    auto pg = parse_geometry(*text);
    // Every defined panel needs a readable geometry no smaller than its own minimum; a single bad
    // one fails the whole layout.
    if (!pg || pg->w < panel_def.min_w || pg->h < panel_def.min_h) return false;
  }
  auto columns = data.find("display_columns");
  return columns != data.end() && normalize_display_columns(*columns).has_value();
}

bool is_legacy_layout(const json& data) {
  auto mode = read_text(data, "layout_mode");
  // A missing or non-text mode counts as legacy too, not just a different one.
  return !mode || *mode != LAYOUT_MODE;
}

}  // namespace vemora::inspector
