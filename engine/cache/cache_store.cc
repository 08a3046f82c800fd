// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/response_cache.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "base/time.h"
#include "engine/cache/cache_internal.h"

namespace vemora {
using namespace cache_detail;

namespace {

std::string iso_now() {
  auto now = std::chrono::floor<std::chrono::seconds>(utc_now());
  auto day = std::chrono::floor<std::chrono::days>(now);
  std::chrono::year_month_day date(day);
  std::chrono::hh_mm_ss time(now - day);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d+00:00", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

struct PackedRow {
  std::string key;
  std::int64_t line_count = 0;
  std::string request_z;
  std::string response_z;
  std::string status;
};

PackedRow pack_row(std::string_view api_url, const std::vector<std::string>& lines, const nlohmann::json& payload) {
  PackedRow row;
  std::vector<std::string> normalized = normalize_all(lines);
  row.key = key_of_normalized(api_url, normalized);
  row.line_count = static_cast<std::int64_t>(lines.size());
  row.request_z = pack_text(request_json_text(normalized));
  row.response_z = _pack_cache_json(payload);
  row.status = _response_status(payload);
  return row;
}

void store_rows(std::string_view kind, std::string_view api_url, const std::vector<PackedRow>& rows) {
  if (rows.empty()) return;
  Database db = open_cache(get_wamo_cache_db_path(), true);
  Transaction transaction(db, Transaction::Kind::kImmediate);
  create_schema(db);
  Statement insert = db.prepare(
      "INSERT INTO wamo_cache (key_hash, schema_version, api_version, api_url, kind, line_count, "
      "request_json_z, response_json_z, response_status, created_at, last_used_at, hit_count) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10, 0) "
      "ON CONFLICT(key_hash) DO UPDATE SET response_json_z = excluded.response_json_z, "
      "response_status = excluded.response_status, last_used_at = excluded.last_used_at");
  std::string now = iso_now();
  for (const PackedRow& row : rows) {
    insert.bind_blob_static(1, row.key)
        .bind(2, std::int64_t{SCHEMA_VERSION})
        .bind(3, std::string_view(API_VERSION))
        .bind(4, api_url)
        .bind(5, kind)
        .bind(6, row.line_count)
        .bind_blob_static(7, row.request_z)
        .bind_blob_static(8, row.response_z)
        .bind(9, std::string_view(row.status))
        .bind(10, std::string_view(now));
    insert.step();
    insert.reset();
  }
  transaction.commit();
}
}  // namespace

void save_wamo_cache_payload(std::string_view kind, std::string_view api_url, const std::vector<std::string>& lines,
                             const nlohmann::json& payload) {
  if (!is_wamo_cache_enabled() || !payload.is_object()) return;
  try {
    store_rows(kind, api_url, {pack_row(api_url, lines, payload)});
  } catch (const std::exception&) {
    // a cache write never fails a run
  }
}

void save_wamo_cache_payloads(std::string_view kind, std::string_view api_url,
                              const std::vector<WamoCacheEntry>& entries) {
  if (!is_wamo_cache_enabled()) return;
  try {
    std::vector<PackedRow> rows;
    rows.reserve(entries.size());
    for (const auto& entry : entries) {
      if (entry.payload.is_object()) rows.push_back(pack_row(api_url, entry.lines, entry.payload));
    }
    store_rows(kind, api_url, rows);
  } catch (const std::exception&) {
    // a cache write never fails a run
  }
}

}  // namespace vemora
