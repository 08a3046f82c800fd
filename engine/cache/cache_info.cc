// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/response_cache.h"

#include <cstdint>
#include <system_error>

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
}  // namespace

std::string _response_status(const nlohmann::json& payload) {
  if (!payload.is_object()) return "not_found";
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
