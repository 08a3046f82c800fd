// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/status_history.h"

#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "engine/cache/cache_internal.h"
#include "engine/cache/response_cache.h"

namespace vemora {
using namespace cache_detail;

namespace {

// Half a digest names a subject: collisions stay out of reach for any number
// of lines, and the history is mostly these keys.
constexpr std::size_t SUBJECT_KEY_BYTES = 16;

std::string subject_key(std::string_view api_url, std::string_view subject) {
  // A request of these two "lines" is never sent, and the answers live in
  // another table: no key of either can stand for the other.
  std::string key = key_of_normalized(api_url, {"status-history", normalize_obs80_for_cache(subject)});
  key.resize(SUBJECT_KEY_BYTES);
  return key;
}

std::int64_t unix_seconds(UtcTime time) {
  return std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count();
}

StatusRecord read_record(const Statement& query) {
  StatusRecord record;
  record.seen_at = UtcTime(std::chrono::seconds(query.column_int64(0)));
  record.status = std::string(query.column_text(1));
  record.category = std::string(query.column_text(2));
  record.identified_as = std::string(query.column_text(3));
  record.reference = std::string(query.column_text(4));
  return record;
}

}  // namespace

namespace cache_detail {

void create_status_history_schema(Database& db) {
  // Without rowid: the key is all a lookup needs, and the table is mostly keys.
  db.exec(
      "CREATE TABLE IF NOT EXISTS wamo_status_history ("
      "subject_key BLOB NOT NULL, "
      "seen_at INTEGER NOT NULL, "
      "status TEXT NOT NULL, "
      "category TEXT NOT NULL, "
      "identified_as TEXT NOT NULL, "
      "reference TEXT NOT NULL, "
      "PRIMARY KEY (subject_key, seen_at)) WITHOUT ROWID");
}

}  // namespace cache_detail

bool status_record_differs(const StatusRecord& last, const StatusRecord& seen) {
  return last.status != seen.status || last.category != seen.category || last.identified_as != seen.identified_as ||
         last.reference != seen.reference;
}

std::vector<std::optional<StatusRecord>> record_status_sightings(std::string_view api_url,
                                                                 const std::vector<StatusSighting>& sightings) {
  std::vector<std::optional<StatusRecord>> before(sightings.size());
  if (sightings.empty() || !is_wamo_cache_enabled()) return before;
  try {
    Database db = open_cache(get_wamo_cache_db_path(), true);
    Transaction transaction(db, Transaction::Kind::kImmediate);
    create_schema(db);
    Statement last = db.prepare(
        "SELECT seen_at, status, category, identified_as, reference "
        "FROM wamo_status_history WHERE subject_key = ?1 ORDER BY seen_at DESC LIMIT 1");
    Statement insert = db.prepare(
        "INSERT OR REPLACE INTO wamo_status_history (subject_key, seen_at, status, category, "
        "identified_as, reference) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    Statement trim = db.prepare(
        "DELETE FROM wamo_status_history WHERE subject_key = ?1 AND seen_at < (SELECT seen_at FROM "
        "wamo_status_history WHERE subject_key = ?1 ORDER BY seen_at DESC LIMIT 1 OFFSET ?2)");

    // What each subject's history held before this call, so that a subject
    // seen twice in one run is compared with the same record both times.
    std::unordered_map<std::string, std::optional<StatusRecord>> last_before;
    auto last_of = [&](const std::string& key) -> const std::optional<StatusRecord>& {
      auto [slot, added] = last_before.try_emplace(key);
      if (added) {
        last.reset();
        last.bind_blob(1, key);
        if (last.step()) slot->second = read_record(last);
        last.reset();
      }
      return slot->second;
    };
    std::unordered_set<std::string> recorded;
    for (std::size_t i = 0; i < sightings.size(); ++i) {
      const StatusSighting& sighting = sightings[i];
      const std::string key = subject_key(api_url, sighting.subject);
      const std::optional<StatusRecord> own = last_of(key);
      before[i] = own;
      if (!own && !sighting.fallback_subject.empty())
        before[i] = last_of(subject_key(api_url, sighting.fallback_subject));
      if (own && !status_record_differs(*own, sighting.record)) continue;
      if (!recorded.insert(key).second) continue;
      const StatusRecord& record = sighting.record;
      insert.reset();
      insert.bind_blob(1, key)
          .bind(2, unix_seconds(record.seen_at))
          .bind(3, std::string_view(record.status))
          .bind(4, std::string_view(record.category))
          .bind(5, std::string_view(record.identified_as))
          .bind(6, std::string_view(record.reference));
      insert.step();
      insert.reset();
      // A first record has nothing to make room for.
      if (!own) continue;
      trim.reset();
      trim.bind_blob(1, key).bind(2, static_cast<std::int64_t>(STATUS_HISTORY_PER_SUBJECT - 1));
      trim.step();
      trim.reset();
    }
    transaction.commit();
  } catch (const std::exception&) {
    // a history that cannot be written knows nothing this time
    return std::vector<std::optional<StatusRecord>>(sightings.size());
  }
  return before;
}

std::vector<StatusRecord> status_history_of(std::string_view api_url, std::string_view subject) {
  std::vector<StatusRecord> records;
  if (!is_wamo_cache_enabled()) return records;
  try {
    Database db = open_cache(get_wamo_cache_db_path(), false);
    Statement query = db.prepare(
        "SELECT seen_at, status, category, identified_as, reference FROM wamo_status_history "
        "WHERE subject_key = ?1 ORDER BY seen_at");
    const std::string key = subject_key(api_url, subject);
    query.bind_blob(1, key);
    while (query.step()) records.push_back(read_record(query));
  } catch (const std::exception&) {
    records.clear();
  }
  return records;
}

}  // namespace vemora
