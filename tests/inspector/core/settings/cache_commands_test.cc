// SPDX-License-Identifier: BSD-3-Clause
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "inspector/core/settings/cache_commands.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Tests how a record describing the WAMO cache becomes a text and a decision about deletion, and
// how the cache file is then removed from disk. The text and decision tests work on JSON records
// alone: they copy one healthy baseline record and overwrite the fields a case needs. The deletion
// tests work on real files in a temporary folder that each one creates for itself. No state passes
// between the tests, so their order does not matter.
json plain_info() {
  // The counts agree with each other: 10 single plus 2 batch entries make 12, and so do 9 final, 2
  // fresh, 1 stale and 0 unjudged. The English case expects 43200 seconds as "12 hours", so a
  // change here must be carried into the expected text.
  return json{{"path", "/r/cache/wamo_cache.sqlite"},
              {"enabled", true},
              {"cache_only", false},
              {"exists", true},
              {"bytes", 4096},
              {"entries", 12},
              {"single_entries", 10},
              {"batch_entries", 2},
              {"hits", 5},
              {"final_entries", 9},
              {"fresh_entries", 2},
              {"stale_entries", 1},
              {"unjudged_entries", 0},
              {"max_age_seconds", 43200},
              {"history_records", 14},
              {"history_subjects", 11},
              {"write_allowed", true},
              {"blocked_reason", ""},
              {"drive_type", "type-ext4"},
              {"sidecars", json::array()}};
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file,
// so it is on disk before the next line runs. A failed open would go unnoticed, as streams do not
// throw by default.
void touch(const fs::path& path) { std::ofstream(path) << "x"; }

}  // namespace

class CacheCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // Two cases pin the whole text in both languages, so a changed word, line or order fails them.
  // The others look only for the lines that matter to them.
  void info_text_has_every_line() {
    json blocked = plain_info();
    blocked["enabled"] = false;
    blocked["write_allowed"] = false;
    // The reason and the read error are passed through untranslated: the German text expects them
    // in English after its own labels.
    blocked["blocked_reason"] = "blocked because old SQLite sidecar file exists: /r/c-wal";
    blocked["sidecars"] = json::array({"/r/c-wal", "/r/c-shm"});
    blocked["error"] = "database disk image is malformed";
    // The line for unjudged entries is expected only when there are some: the plain record has 0
    // and its text lacks the line, while this 3 adds it.
    blocked["unjudged_entries"] = 3;
    // 1800 seconds are half an hour and must appear as "0.5", with a decimal point in the German
    // text too.
    blocked["max_age_seconds"] = 1800;
    struct Case {
      json info;
      std::string lang;
      std::string text;
    };
    const std::vector<Case> cases{
        {plain_info(), "en",
         "The WAMO cache stores previous WAMO responses locally so identical queries do not have to be sent online "
         "again.\n"
         "SQLite sidecar journaling is forbidden in WAMO; unsafe drives and old sidecar files are blocked.\n"
         "\n"
         "Path: /r/cache/wamo_cache.sqlite\n"
         "Enabled: True\n"
         "Cache only: False\n"
         "Exists: True\n"
         "Write allowed: True\n"
         "Drive type: type-ext4\n"
         "Entries: 12\n"
         "Single entries: 10\n"
         "Batch entries: 2\n"
         "Freshness limit: 12 hours\n"
         "Final entries: 9\n"
         "Fresh entries: 2\n"
         "Stale entries: 1\n"
         "Status history: 14 records of 11 observations"},
        {blocked, "de",
         "Der WAMO-Cache speichert frühere WAMO-Antworten lokal, damit identische Abfragen nicht erneut online "
         "gestellt werden müssen.\n"
         "SQLite-WAL ist in WAMO vollständig verboten; unsichere Laufwerke und alte Nebenfiles werden blockiert.\n"
         "\n"
         "Pfad: /r/cache/wamo_cache.sqlite\n"
         "Aktiv: False\n"
         "Nur Cache: False\n"
         "Datei vorhanden: True\n"
         "Schreiben erlaubt: False\n"
         "Laufwerkstyp: type-ext4\n"
         "Einträge: 12\n"
         "Einzelabfragen: 10\n"
         "Batch-Abfragen: 2\n"
         "Frischegrenze: 0.5 Stunden\n"
         "Endgültige Einträge: 9\n"
         "Frische Einträge: 2\n"
         "Veraltete Einträge: 1\n"
         "Einträge einer älteren Version, beim nächsten Lesen beurteilt: 3\n"
         "Statusverlauf: 14 Einträge zu 11 Beobachtungen\n"
         "Sperrgrund: blocked because old SQLite sidecar file exists: /r/c-wal\n"
         "Alte Nebenfiles: /r/c-wal, /r/c-shm\n"
         "Lesefehler: database disk image is malformed"},
        {blocked, "en", ""},
        // A record missing its fields still gives every line.
        {json::object(), "en", ""},
    };
    // A case that has an expected text is compared whole. Otherwise an empty record selects the
    // checks for defaults, and a filled one the checks for the block, sidecar and error lines.
    for (const Case& c : cases) {
      const std::string text = _format_cache_info_text(c.info, c.lang);
      if (!c.text.empty()) {
        QCOMPARE(text, c.text);
      } else if (c.info.empty()) {
        // Missing fields fall back to an empty path, False and 0 instead of throwing, while the
        // line for the reason is left out altogether.
        QVERIFY(text.find("\nPath: \nEnabled: False\n") != std::string::npos);
        QVERIFY(text.find("Batch entries: 0") != std::string::npos);
        QVERIFY(text.find("Blocked reason") == std::string::npos);
      } else {
        QVERIFY(text.find("\nBlocked reason: blocked because") != std::string::npos);
        QVERIFY(text.find("\nOld sidecar files: /r/c-wal, /r/c-shm\n") != std::string::npos);
        QVERIFY(text.find("\nRead error: database disk image is malformed") != std::string::npos);
      }
    }
    QCOMPARE(cache_setting_log_line(false, "/r/c.sqlite"), std::string("cache setting changed: enabled=False; path=/r/c.sqlite"));
  }

  // The block is judged before existence, so a record that is both blocked and missing still gives
  // kBlocked. An empty record counts as missing, because an absent "exists" is taken as false.
  void deletion_asks_only_for_an_unblocked_existing_file() {
    json missing = plain_info();
    missing["exists"] = false;
    json blocked = plain_info();
    blocked["blocked_reason"] = "blocked because old SQLite sidecar file exists: x-wal";
    json blocked_missing = blocked;
    blocked_missing["exists"] = false;
    const std::vector<std::pair<json, CacheDeletionStep>> cases{{plain_info(), CacheDeletionStep::kConfirm},
                                                                {missing, CacheDeletionStep::kMissing},
                                                                {blocked, CacheDeletionStep::kBlocked},
                                                                {blocked_missing, CacheDeletionStep::kBlocked},
                                                                {json::object(), CacheDeletionStep::kMissing}};
    for (const auto& [info, step] : cases) QVERIFY(cache_deletion_step(info) == step);
  }

  void deletion_takes_the_sidecars_along() {
    QTemporaryDir dir;
    const fs::path db = fs::path(dir.path().toStdString()) / "wamo_cache.sqlite";
    fs::path wal = db;
    // Appending with += extends the file name itself to "wamo_cache.sqlite-wal"; the / operator
    // would name an entry inside a folder instead.
    wal += "-wal";
    fs::path shm = db;
    shm += "-shm";
    touch(db);
    touch(wal);
    touch(shm);
    // The result lists what was removed, with the database first, then -wal, then -shm.
    QCOMPARE(delete_cache_file_with_sidecars(db), (std::vector<fs::path>{db, wal, shm}));
    QVERIFY(!fs::exists(db) && !fs::exists(wal) && !fs::exists(shm));
    // With the sidecars gone, only the database may be reported. The call after that finds nothing
    // and must return an empty list without throwing.
    touch(db);
    QCOMPARE(delete_cache_file_with_sidecars(db), (std::vector<fs::path>{db}));
    QVERIFY(delete_cache_file_with_sidecars(db).empty());
  }

  void a_failed_deletion_throws_with_its_reason() {
    QTemporaryDir dir;
    // A folder with content in place of the file cannot be removed.
    const fs::path db = fs::path(dir.path().toStdString()) / "wamo_cache.sqlite";
    // The inner folder is what makes the removal fail. An empty folder could be removed like a
    // file, and nothing would be thrown.
    fs::create_directories(db / "inner");
    bool thrown = false;
    try {
      delete_cache_file_with_sidecars(db);
    } catch (const fs::filesystem_error& e) {
      thrown = true;
      QVERIFY(std::string(e.what()).find("wamo_cache.sqlite") != std::string::npos);
    }
    // Without this flag the test would also pass when no exception is thrown, since the check in
    // the handler would never run.
    QVERIFY(thrown);
    // The folder must survive, which rules out a recursive removal.
    QVERIFY(fs::exists(db));
  }
};

VEMORA_REGISTER_TEST(CacheCommandsTest);
#include "cache_commands_test.moc"
