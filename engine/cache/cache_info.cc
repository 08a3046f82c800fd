// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/response_cache.h"

#include <cstdint>
#include <system_error>

#include "base/time.h"
#include "engine/cache/answer_freshness.h"
#include "engine/cache/cache_internal.h"

namespace vemora {
using namespace cache_detail;

namespace {

bool is_truthy(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return false;
    case nlohmann::json::value_t::boolean: return value.get<bool>();
    case nlohmann::json::value_t::number_integer: return value.get<std::int64_t>() != 0;
    case nlohmann::json::value_t::number_unsigned: return value.get<std::uint64_t>() != 0;
    case nlohmann::json::value_t::number_float: return value.get<double>() != 0.0;
    case nlohmann::json::value_t::string: return !value.get_ref<const std::string&>().empty();
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::object:
    case nlohmann::json::value_t::binary: return !value.empty();
    default: return false;
  }
}

// Final, fresh and stale as a lookup would judge them now; entries stored by
// an older program are judged only when next read, and counted apart. The
// history's size beside them.
void count_freshness(Database& db, std::int64_t entries, nlohmann::json& info) {
  auto count = [&db](const char* sql, std::string_view bound = {}) {
    Statement query = db.prepare(sql);
    if (!bound.empty()) query.bind(1, bound);
    return query.step() ? query.column_int64(0) : std::int64_t{0};
  };
  if (!has_column(db, "wamo_cache", "answer_final")) {
    info["unjudged_entries"] = entries;
  } else {
    // Phrased so the partial index of open entries answers all three.
    const std::string cutoff = format_cache_time(utc_now() - wamo_cache_max_age());
    const std::int64_t open = count("SELECT COUNT(*) FROM wamo_cache WHERE answer_final IS NOT 1");
    const std::int64_t unjudged =
        count("SELECT COUNT(*) FROM wamo_cache WHERE answer_final IS NOT 1 AND answer_final IS NULL");
    const std::int64_t fresh = count(
        "SELECT COUNT(*) FROM wamo_cache WHERE answer_final IS NOT 1 AND answer_final = 0 AND last_used_at > ?1",
        cutoff);
    info["final_entries"] = entries - open;
    info["fresh_entries"] = fresh;
    info["stale_entries"] = open - unjudged - fresh;
    info["unjudged_entries"] = unjudged;
  }
  if (has_column(db, "wamo_status_history", "subject_key")) {
    info["history_records"] = count("SELECT COUNT(*) FROM wamo_status_history");
    info["history_subjects"] = count("SELECT COUNT(DISTINCT subject_key) FROM wamo_status_history");
  }
}

}  // namespace

std::string _response_status(const nlohmann::json& payload) {
  if (!payload.is_object()) return "not_found";
  // The order sets the precedence: a payload with both a non-empty "error" and a non-empty "found"
  // is an error, while an empty "error" is passed over.
  for (const char* kind : {"error", "malformed", "found"}) {
    auto it = payload.find(kind);
    if (it != payload.end() && is_truthy(*it)) return kind;
  }
  return "not_found";
}

nlohmann::json get_wamo_cache_info() {
  std::filesystem::path path = get_wamo_cache_db_path();
  bool enabled = is_wamo_cache_enabled();
  std::error_code ec;
  bool exists = std::filesystem::exists(path, ec);
  std::uintmax_t bytes = 0;
  if (exists) {
    bytes = std::filesystem::file_size(path, ec);
    if (ec) bytes = 0;
  }
  std::string block = _cache_block_reason(path);
  nlohmann::json sidecars = nlohmann::json::array();
  for (const auto& sidecar : _existing_sidecars(path)) sidecars.push_back(sidecar.string());
  const DriveType drive = drive_type_of(path);

  nlohmann::json info = {
      {"path", path.string()},
      {"enabled", enabled},
      {"cache_only", is_wamo_cache_only()},
      {"exists", exists},
      {"bytes", bytes},
      {"entries", 0},
      {"single_entries", 0},
      {"batch_entries", 0},
      {"hits", 0},
      {"final_entries", 0},
      {"fresh_entries", 0},
      {"stale_entries", 0},
      {"unjudged_entries", 0},
      {"max_age_seconds", wamo_cache_max_age().count()},
      {"history_records", 0},
      {"history_subjects", 0},
      {"write_allowed", enabled && block.empty()},
      {"blocked_reason", block},
      {"drive_type", drive.name},
      {"sidecars", sidecars},
  };
  if (exists && block.empty()) {
    try {
      Database db = open_cache(path, false);
      // Counting reads a few hundred index pages in file order: mapped, the
      // kernel brings them in sixteen at a time instead of one read call each.
      read_through_mapping_if_local(db, drive);
      Transaction snapshot(db, Transaction::Kind::kDeferred);
      // Each count is phrased so the partial indexes can answer it; on a
      // database written before they existed the same queries scan the table.
      auto count = [&db](const char* sql) {
        Statement query = db.prepare(sql);
        return query.step() ? query.column_int64(0) : std::int64_t{0};
      };
      std::int64_t entries = count("SELECT COUNT(*) FROM wamo_cache");
      std::int64_t not_single = count("SELECT COUNT(*) FROM wamo_cache WHERE kind != 'single'");
      std::int64_t batch = count("SELECT COUNT(*) FROM wamo_cache WHERE kind != 'single' AND kind = 'batch'");
      std::int64_t hits = count("SELECT COALESCE(SUM(hit_count), 0) FROM wamo_cache WHERE hit_count != 0");
      info["entries"] = entries;
      info["single_entries"] = entries - not_single;
      info["batch_entries"] = batch;
      info["hits"] = hits;
      count_freshness(db, entries, info);
      snapshot.commit();
    } catch (const std::exception& e) {
      info["error"] = e.what();
      // Stores open the same file first; they fail as this reading did.
      info["write_allowed"] = false;
    }
  }
  return info;
}

}  // namespace vemora
