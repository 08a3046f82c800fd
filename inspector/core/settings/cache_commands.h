// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "inspector/core/context/settings.h"

namespace vemora::inspector {

// The text of the WAMO cache information box, one line per item, from the
// record the response cache reports (path, enabled, cache_only, exists,
// write_allowed, drive_type, the three counts; the freshness limit, the
// final, fresh and stale entries and the size of the status history; and
// blocked_reason, sidecars and error when present). Yes/no values read True
// or False in both languages.
std::string _format_cache_info_text(const nlohmann::json& info, std::string_view lang);

// The response cache as the settings want it: switched on or off (never
// cache-only) and with their freshness limit.
void configure_cache_from_settings(const InspectorSettings& settings);

// "cache setting changed: enabled=True; path=..."
std::string cache_setting_log_line(bool enabled, const std::string& path);

// What deleting the cache file does first, read from the cache information.
enum class CacheDeletionStep { kBlocked, kMissing, kConfirm };
CacheDeletionStep cache_deletion_step(const nlohmann::json& info);

// Removes the database file, then its "-wal" and "-shm" files where they
// exist; returns what was removed. Throws std::filesystem::filesystem_error
// on the first failure.
std::vector<std::filesystem::path> delete_cache_file_with_sidecars(const std::filesystem::path& path);

}  // namespace vemora::inspector
