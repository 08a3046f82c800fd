// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/response_cache.h"

#include <system_error>

#include "engine/cache/cache_internal.h"

namespace vemora {
namespace {

std::string join_paths(const std::vector<std::filesystem::path>& paths) {
  std::string out;
  for (const auto& p : paths) {
    if (!out.empty()) out += ", ";
    out += p.string();
  }
  return out;
}
}  // namespace

namespace cache_detail {

Database open_cache(const std::filesystem::path& path, bool for_write) {
  if (std::string reason = _cache_block_reason(path); !reason.empty()) throw std::runtime_error(reason);
  std::error_code ec;
  if (for_write) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  } else if (!std::filesystem::exists(path, ec)) {
    throw std::runtime_error("No such file: " + path.string());
  }
  // Read handles stay read-write so a reader can roll back the journal of a
  // writer that died mid-transaction; query_only keeps them from writing.
  Database db(path, for_write ? Database::Mode::kReadWriteCreate : Database::Mode::kReadOnly, CACHE_BUSY_TIMEOUT_MS);
  db.exec("PRAGMA busy_timeout=30000");
  if (for_write) {
    db.exec("PRAGMA journal_mode=DELETE");
    db.exec("PRAGMA synchronous=FULL");
  } else {
    db.exec("PRAGMA query_only=ON");
  }
  return db;
}

void create_schema(Database& db) {
  db.exec(
      "CREATE TABLE IF NOT EXISTS wamo_cache ("
      "key_hash BLOB PRIMARY KEY, "
      "schema_version INTEGER NOT NULL, "
      "api_version TEXT NOT NULL, "
      "api_url TEXT NOT NULL, "
      "kind TEXT NOT NULL, "
      "line_count INTEGER NOT NULL, "
      "request_json_z BLOB NOT NULL, "
      "response_json_z BLOB NOT NULL, "
      "response_status TEXT NOT NULL DEFAULT '', "
      "created_at TEXT NOT NULL, "
      "last_used_at TEXT NOT NULL, "
      "hit_count INTEGER NOT NULL DEFAULT 0)");
  db.exec("CREATE INDEX IF NOT EXISTS idx_wamo_cache_last_used ON wamo_cache(last_used_at)");
  // Partial indexes holding only the rare rows, so the cache information counts
  // without reading the whole table: nearly every row is a single entry that
  // was never hit, and those rows cost neither index anything.
  db.exec("CREATE INDEX IF NOT EXISTS idx_wamo_cache_not_single ON wamo_cache(kind) WHERE kind != 'single'");
  db.exec("CREATE INDEX IF NOT EXISTS idx_wamo_cache_hits ON wamo_cache(hit_count) WHERE hit_count != 0");
  // COUNT(*) walks the smallest index of the table. The key index holds 32
  // bytes per row; this one about 8, so counting a large cache reads a
  // quarter of the pages.
  db.exec("CREATE INDEX IF NOT EXISTS idx_wamo_cache_line_count ON wamo_cache(line_count)");
  upgrade_schema(db);
}

bool has_column(Database& db, std::string_view table, std::string_view column) {
  Statement columns = db.prepare("PRAGMA table_info(" + std::string(table) + ")");
  while (columns.step()) {
    if (columns.column_text(1) == column) return true;
  }
  return false;
}

void upgrade_schema(Database& db) {
  // Added later, with a default, so files of either age serve both programs:
  // an older program names its columns when it inserts and leaves this one
  // NULL ("not judged yet"), and never reads it. 1: the answer is final,
  // 0: it may still change and is served only while young.
  if (!has_column(db, "wamo_cache", "answer_final")) {
    db.exec("ALTER TABLE wamo_cache ADD COLUMN answer_final INTEGER DEFAULT NULL");
  }
  // Only the entries that may change, which are few: the cache information
  // counts fresh and stale ones without reading the table.
  db.exec(
      "CREATE INDEX IF NOT EXISTS idx_wamo_cache_open ON wamo_cache(answer_final, last_used_at) "
      "WHERE answer_final IS NOT 1");
  create_status_history_schema(db);
}
}  // namespace cache_detail

std::vector<std::filesystem::path> _existing_sidecars(const std::filesystem::path& db_path) {
  std::vector<std::filesystem::path> found;
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path sidecar = db_path;
    sidecar += suffix;
    std::error_code ec;
    bool exists = std::filesystem::exists(sidecar, ec);
    if (exists || ec) found.push_back(sidecar);
  }
  return found;
}

std::string _cache_block_reason(const std::filesystem::path& db_path) {
  auto sidecars = _existing_sidecars(db_path);
  if (!sidecars.empty()) return "blocked because old SQLite sidecar file exists: " + join_paths(sidecars);
  return {};
}

}  // namespace vemora
