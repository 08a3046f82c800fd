// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/response_cache.h"

#include <chrono>
#include <cstdint>

#include "base/time.h"
#include "engine/cache/answer_freshness.h"
#include "engine/cache/cache_internal.h"

namespace vemora {
using namespace cache_detail;

namespace {

// Writes answers to the cache table, and later verdicts on whether a stored answer is final.
// Answers are packed and judged into rows before the database is opened, so that work does not
// prolong the write transaction, and a batch shares a single transaction. Each entry point does
// nothing while the cache is disabled and swallows standard exceptions, so callers are not told of
// a failed write.
struct PackedRow {
  std::string key;
  std::int64_t line_count = 0;
  std::string request_z;
  std::string response_z;
  std::string status;
  bool final = false;
};

// The key, the stored request and the observation time come from the normalized lines, so requests
// to one api_url that normalize alike share a key. line_count counts the lines as given.
PackedRow pack_row(std::string_view api_url, const std::vector<std::string>& lines, const nlohmann::json& payload,
                   UtcTime now) {
  PackedRow row;
  std::vector<std::string> normalized = normalize_all(lines);
  row.key = key_of_normalized(api_url, normalized);
  row.line_count = static_cast<std::int64_t>(lines.size());
  row.request_z = pack_text(request_json_text(normalized));
  row.response_z = _pack_cache_json(payload);
  row.status = _response_status(payload);
  // Judged once, here, so a lookup reads a flag instead of the answer.
  row.final = is_final_answer(payload, request_observation_time(normalized), now);
  return row;
}

void store_rows(std::string_view kind, std::string_view api_url, const std::vector<PackedRow>& rows, UtcTime now) {
  if (rows.empty()) return;
  Database db = open_cache(get_wamo_cache_db_path(), true);
  Transaction transaction(db, Transaction::Kind::kImmediate);
  create_schema(db);
  // Prepared after create_schema, since SQLite needs the table to compile the statement. A key
  // already present keeps its request, kind, created_at and hit_count and takes the new answer,
  // status, flag and last_used_at; if a batch holds one key twice, the later answer stays.
  Statement insert = db.prepare(
      "INSERT INTO wamo_cache (key_hash, schema_version, api_version, api_url, kind, line_count, "
      "request_json_z, response_json_z, response_status, created_at, last_used_at, hit_count, answer_final) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10, 0, ?11) "
      "ON CONFLICT(key_hash) DO UPDATE SET response_json_z = excluded.response_json_z, "
      "response_status = excluded.response_status, last_used_at = excluded.last_used_at, "
      "answer_final = excluded.answer_final");
  const std::string stored_at = format_cache_time(now);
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
        .bind(10, std::string_view(stored_at))
        .bind(11, std::int64_t{row.final ? 1 : 0});
    insert.step();
    // SQLite refuses new bindings on a stepped statement until it is reset.
    insert.reset();
  }
  transaction.commit();
}
}  // namespace

namespace cache_detail {

void store_cache_judgments(const std::filesystem::path& path, const std::vector<CacheJudgment>& judgments) noexcept {
  if (judgments.empty() || !is_wamo_cache_enabled()) return;
  try {
    Database db = open_cache(path, true);
    Transaction transaction(db, Transaction::Kind::kImmediate);
    create_schema(db);
    // A verdict fits only the answer it was made for. If that answer was judged with last_used_at
    // 10:00:00 and the row now says 10:00:05, no row matches and nothing changes; a flag already
    // set is also left alone.
    Statement update = db.prepare(
        "UPDATE wamo_cache SET answer_final = ?2 WHERE key_hash = ?1 AND answer_final IS NULL AND last_used_at = ?3");
    for (const CacheJudgment& judgment : judgments) {
      update.reset();
      update.bind_blob_static(1, judgment.key)
          .bind(2, std::int64_t{judgment.final ? 1 : 0})
          .bind(3, std::string_view(judgment.stored_at));
      update.step();
    }
    // The loop resets the statement only before each use, so its last run is ended here, ahead of
    // the commit.
    update.reset();
    transaction.commit();
  } catch (const std::exception&) {
    // judged again next time
  }
}

}  // namespace cache_detail

void save_wamo_cache_payload(std::string_view kind, std::string_view api_url, const std::vector<std::string>& lines,
                             const nlohmann::json& payload) {
  if (!is_wamo_cache_enabled() || !payload.is_object()) return;
  try {
    // One clock reading in whole seconds serves both the verdict and the stored times.
    const UtcTime now = std::chrono::floor<std::chrono::seconds>(utc_now());
    store_rows(kind, api_url, {pack_row(api_url, lines, payload, now)}, now);
  } catch (const std::exception&) {
    // a cache write never fails a run
  }
}

void save_wamo_cache_payloads(std::string_view kind, std::string_view api_url,
                              const std::vector<WamoCacheEntry>& entries) {
  if (!is_wamo_cache_enabled()) return;
  try {
    const UtcTime now = std::chrono::floor<std::chrono::seconds>(utc_now());
    std::vector<PackedRow> rows;
    rows.reserve(entries.size());
    for (const auto& entry : entries) {
      // Entries whose payload is not an object are skipped without stopping the others. If none
      // remain, store_rows returns before opening the database.
      if (entry.payload.is_object()) rows.push_back(pack_row(api_url, entry.lines, entry.payload, now));
    }
    store_rows(kind, api_url, rows, now);
  } catch (const std::exception&) {
    // a cache write never fails a run
  }
}

}  // namespace vemora
