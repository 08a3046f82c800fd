// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/time.h"
#include "engine/cache/answer_freshness.h"
#include "engine/cache/response_cache.h"
#include "engine/cache/sqlite.h"
#include "engine/cache/status_history.h"
#include "tests/base/temp_dir.h"

// Files and programs of either age together: a cache file written before
// answers carried their final flag, and the statements of a program that
// knows nothing of it, run against a file of today.
namespace vemora {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

const std::string URL = "https://wamo.test/api/wamo";
const UtcTime NOW = UtcTime(std::chrono::sys_days(std::chrono::year{2027} / 1 / 3)) + 12h;

std::string line(int i) {
  return ("     K26Y0" + std::to_string(i) + "A  C2026 12 29.58896302 57 02.96 +22 27 31.9          20.6 RV~9JkpD29")
      .substr(0, 80);
}

json answer(int i, bool published) {
  json item = {{"obsid", "D29aaa010000Vm0a010000" + std::to_string(100 + i)}, {"status", published ? "P" : "p"}};
  item["ref"] = published ? json("MPS 1") : json(nullptr);
  return {{"found", json::array({{{line(i), json::array({item})}}})}};
}

// The table and index as every file had them before the final flag.
constexpr const char* OLD_SCHEMA =
    "CREATE TABLE IF NOT EXISTS wamo_cache (key_hash BLOB PRIMARY KEY, schema_version INTEGER NOT NULL, "
    "api_version TEXT NOT NULL, api_url TEXT NOT NULL, kind TEXT NOT NULL, line_count INTEGER NOT NULL, "
    "request_json_z BLOB NOT NULL, response_json_z BLOB NOT NULL, response_status TEXT NOT NULL DEFAULT '', "
    "created_at TEXT NOT NULL, last_used_at TEXT NOT NULL, hit_count INTEGER NOT NULL DEFAULT 0); "
    "CREATE INDEX IF NOT EXISTS idx_wamo_cache_last_used ON wamo_cache(last_used_at)";
// How such a program stores and looks up an answer.
constexpr const char* OLD_INSERT =
    "INSERT INTO wamo_cache (key_hash, schema_version, api_version, api_url, kind, line_count, request_json_z, "
    "response_json_z, response_status, created_at, last_used_at, hit_count) VALUES (?1, 1, 'wamo-api-v1', ?2, "
    "'single', 1, ?3, ?4, 'found', ?5, ?5, 0) ON CONFLICT(key_hash) DO UPDATE SET response_json_z = "
    "excluded.response_json_z, response_status = excluded.response_status, last_used_at = excluded.last_used_at";
constexpr const char* OLD_LOOKUP =
    "SELECT key_hash, request_json_z, response_json_z FROM wamo_cache WHERE schema_version = 1 AND api_version = "
    "'wamo-api-v1' AND api_url = ?1 AND kind = 'single' AND key_hash IN (?2)";

class CacheSchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {ENV_CACHE_DB, ENV_DISABLE_CACHE, ENV_ENABLE_CACHE}) ::unsetenv(name);
    reset_wamo_cache_settings();
    dir_ = temp_.emplace("vemora_schema_").path();
    fs::create_directories(dir_ / "cache");
    db_path_ = dir_ / "cache" / "wamo_cache.sqlite";
    configure_wamo_cache(db_path_.string());
    clock_ = std::make_unique<ScopedClockOverride>([] { return NOW; });
  }
  void TearDown() override {
    clock_.reset();
    reset_wamo_cache_settings();
    temp_.reset();
  }

  Database raw() { return Database(db_path_, Database::Mode::kReadWriteCreate, 30000); }

  // Stores as a program before the final flag did.
  void store_old(Database& db, int i, bool published, UtcTime stored) {
    const std::string key = make_cache_key(URL, {line(i)});
    const std::string request = _pack_cache_json(json::array({normalize_obs80_for_cache(line(i))}));
    const std::string response = _pack_cache_json(answer(i, published));
    const std::string time = format_cache_time(stored);
    db.prepare(OLD_INSERT)
        .bind_blob(1, key)
        .bind(2, std::string_view(URL))
        .bind_blob(3, request)
        .bind_blob(4, response)
        .bind(5, std::string_view(time))
        .step();
  }

  std::vector<std::string> columns() {
    Database db = raw();
    std::vector<std::string> names;
    Statement query = db.prepare("PRAGMA table_info(wamo_cache)");
    while (query.step()) names.emplace_back(query.column_text(1));
    return names;
  }

  // The final flags of the rows in the order they were first stored: "-" for none.
  std::string flags() {
    Database db = raw();
    std::string out;
    Statement query = db.prepare("SELECT answer_final FROM wamo_cache ORDER BY created_at");
    while (query.step()) out += query.is_null(0) ? "-" : std::to_string(query.column_int64(0));
    return out;
  }

  std::optional<testing_support::TempDir> temp_;
  fs::path dir_;
  fs::path db_path_;
  std::unique_ptr<ScopedClockOverride> clock_;
};

TEST_F(CacheSchemaTest, AnOlderFileIsServedByTheSameRuleAndUpgradedAsItIsRead) {
  {
    Database db = raw();
    db.exec(OLD_SCHEMA);
    store_old(db, 1, true, NOW - 24h * 700);  // published long ago
    store_old(db, 2, false, NOW - 24h);       // pending, a day old
    store_old(db, 3, false, NOW - 1h);        // pending, young
  }
  const json before = get_wamo_cache_info();
  EXPECT_EQ(before["entries"], 3);
  EXPECT_EQ(before["unjudged_entries"], 3);
  EXPECT_EQ(before["final_entries"], 0);

  const auto found = load_wamo_cache_payloads("single", URL, {{line(1)}, {line(2)}, {line(3)}});
  EXPECT_EQ(found[0], answer(1, true));
  EXPECT_EQ(found[1], std::nullopt);
  EXPECT_EQ(found[2], answer(3, false));

  // Judged once: the file now holds the flag of every row read.
  EXPECT_EQ(columns().back(), "answer_final");
  EXPECT_EQ(flags(), "100");
  const json after = get_wamo_cache_info();
  EXPECT_EQ(after["final_entries"], 1);
  EXPECT_EQ(after["fresh_entries"], 1);
  EXPECT_EQ(after["stale_entries"], 1);
  EXPECT_EQ(after["unjudged_entries"], 0);
  EXPECT_EQ(after["history_records"], 0);
  // And serves the same from the flags.
  EXPECT_EQ(load_wamo_cache_payloads("single", URL, {{line(1)}, {line(2)}, {line(3)}}), found);
  {
    // Nothing else of the rows changed.
    Database db = raw();
    EXPECT_EQ(
        db.query_text("SELECT group_concat(last_used_at, ' ') FROM wamo_cache"),
        format_cache_time(NOW - 24h * 700) + " " + format_cache_time(NOW - 24h) + " " + format_cache_time(NOW - 1h));
  }
}

TEST_F(CacheSchemaTest, AProgramThatKnowsNothingOfTheFlagReadsAndWritesAFileOfToday) {
  save_wamo_cache_payload("single", URL, {line(1)}, answer(1, true));
  record_status_sightings(URL, {{line(1), "", {NOW, "P", "published", "", "MPS 1"}}});
  EXPECT_EQ(flags(), "1");
  {
    Database db = raw();
    // Its start-up statements and its lookup work as they always did.
    db.exec(OLD_SCHEMA);
    const std::string key = make_cache_key(URL, {line(1)});
    Statement lookup = db.prepare(OLD_LOOKUP);
    lookup.bind(1, std::string_view(URL)).bind_blob(2, key);
    ASSERT_TRUE(lookup.step());
    EXPECT_EQ(_unpack_cache_json(lookup.column_blob(2)), answer(1, true));
    lookup.reset();
    // Its stores leave the flag unset: a new row, and an answer stored anew.
    store_old(db, 2, false, NOW - 24h);
    store_old(db, 1, true, NOW - 2h);
  }
  EXPECT_EQ(flags(), "-1");  // the older program's row was created first
  // Read by this program again: the older program's row is judged (a day
  // old and pending: not served); the row it stored anew kept its flag.
  const auto found = load_wamo_cache_payloads("single", URL, {{line(1)}, {line(2)}});
  EXPECT_EQ(found[0], answer(1, true));
  EXPECT_EQ(found[1], std::nullopt);
  EXPECT_EQ(flags(), "01");
  EXPECT_EQ(status_history_of(URL, line(1)).size(), 1u);
}

}  // namespace
}  // namespace vemora
