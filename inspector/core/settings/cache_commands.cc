// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/settings/cache_commands.h"

#include <chrono>
#include <cmath>

#include "engine/cache/answer_freshness.h"
#include "engine/cache/response_cache.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// The type is tested before the value is read, because get<bool> throws on another type. A missing
// or non-boolean field reads "False".
std::string flag(const nlohmann::json& info, const char* key) {
  const auto it = info.find(key);
  return it != info.end() && it->is_boolean() && it->get<bool>() ? "True" : "False";
}

// Missing and null both give an empty string, which the callers use to leave out optional lines.
// Values that are not strings are shown as compact JSON.
std::string text(const nlohmann::json& info, const char* key) {
  const auto it = info.find(key);
  if (it == info.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Anything that is not a number reads "0", so the count lines are shown even when the record lacks
// them.
std::string count(const nlohmann::json& info, const char* key) {
  const auto it = info.find(key);
  if (it == info.end() || !it->is_number()) return "0";
  return it->dump();
}

}  // namespace

std::string _format_cache_info_text(const nlohmann::json& info, std::string_view lang) {
  auto line = [lang](const char* key, const std::string& value = {}) {
    return ui_text(lang, "settings", key, {{"value", value}});
  };
  std::vector<std::string> lines;
  lines.push_back(line("cache_info_purpose"));
  lines.push_back(line("cache_info_sidecars"));
  lines.emplace_back();
  lines.push_back(line("cache_info_path", text(info, "path")));
  lines.push_back(line("cache_info_enabled", flag(info, "enabled")));
  lines.push_back(line("cache_info_cache_only", flag(info, "cache_only")));
  lines.push_back(line("cache_info_exists", flag(info, "exists")));
  lines.push_back(line("cache_info_write_allowed", flag(info, "write_allowed")));
  lines.push_back(line("cache_info_drive_type", text(info, "drive_type")));
  lines.push_back(line("cache_info_entries", count(info, "entries")));
  lines.push_back(line("cache_info_single_entries", count(info, "single_entries")));
  lines.push_back(line("cache_info_batch_entries", count(info, "batch_entries")));
  // A limit that is absent or not an integer leaves the line out, since a default would look like
  // a real limit.
  if (const auto it = info.find("max_age_seconds"); it != info.end() && it->is_number_integer())
    lines.push_back(line("cache_info_max_age", hours_text(std::chrono::seconds(it->get<long long>()))));
  lines.push_back(line("cache_info_final_entries", count(info, "final_entries")));
  lines.push_back(line("cache_info_fresh_entries", count(info, "fresh_entries")));
  lines.push_back(line("cache_info_stale_entries", count(info, "stale_entries")));
  // Shown only when there is something to report; a missing field counts as "0" and hides the line
  // as well.
  if (count(info, "unjudged_entries") != "0")
    lines.push_back(line("cache_info_unjudged_entries", count(info, "unjudged_entries")));
  lines.push_back(ui_text(lang, "settings", "cache_info_history",
                          {{"value", count(info, "history_records")}, {"subjects", count(info, "history_subjects")}}));
  if (const std::string reason = text(info, "blocked_reason"); !reason.empty())
    lines.push_back(line("cache_info_blocked_reason", reason));
  if (const auto it = info.find("sidecars"); it != info.end() && it->is_array() && !it->empty()) {
    std::string joined;
    for (const auto& path : *it) {
      if (!joined.empty()) joined += ", ";
      joined += path.is_string() ? path.get<std::string>() : path.dump();
    }
    lines.push_back(line("cache_info_old_sidecars", joined));
  }
  if (const std::string error = text(info, "error"); !error.empty()) lines.push_back(line("cache_info_read_error", error));
  std::string out;
  // The line break goes before each line but the first, so the text doesn't end in one. The empty
  // entry pushed after the two opening lines becomes a blank line.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

void configure_cache_from_settings(const InspectorSettings& settings) {
  configure_wamo_cache(std::nullopt, settings.wamo_cache_enabled, false);
  // Rounds to whole seconds, because the cast below cuts off and a product just under a whole
  // number would lose a second: 1.5 hours gives 5400. Zero, negative and non-finite limits are
  // passed on as 0, and so is anything under half a second.
  const double seconds = std::round(settings.wamo_cache_max_age_hours * 3600.0);
  configure_wamo_cache_max_age(std::chrono::seconds(std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0));
}

std::string cache_setting_log_line(bool enabled, const std::string& path) {
  return std::string("cache setting changed: enabled=") + (enabled ? "True" : "False") + "; path=" + path;
}

CacheDeletionStep cache_deletion_step(const nlohmann::json& info) {
  // A blocked reason wins over everything else, so a blocked cache is reported as such even when
  // its file doesn't exist.
  if (!text(info, "blocked_reason").empty()) return CacheDeletionStep::kBlocked;
  const auto exists = info.find("exists");
  // Without a clear `true` in `exists` the file counts as missing, and no confirmation is asked
  // for.
  if (exists == info.end() || !exists->is_boolean() || !exists->get<bool>()) return CacheDeletionStep::kMissing;
  return CacheDeletionStep::kConfirm;
}

std::vector<std::filesystem::path> delete_cache_file_with_sidecars(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> removed;
  // The database goes first: if removing it throws, its companion files are still in place. A
  // database that doesn't exist only returns false, and leftover companions are still removed.
  if (std::filesystem::remove(path)) removed.push_back(path);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path sidecar = path;
    // `+=` appends to the file name itself, turning "cache.db" into "cache.db-wal"; `/=` would
    // start a new path component.
    sidecar += suffix;
    if (std::filesystem::exists(sidecar) && std::filesystem::remove(sidecar)) removed.push_back(sidecar);
  }
  return removed;
}

}  // namespace vemora::inspector
