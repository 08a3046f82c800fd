// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/status_history.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "engine/cache/response_cache.h"
#include "engine/cache/sqlite.h"
#include "tests/base/temp_dir.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Checks a per-subject log of status changes kept in the cache database. A call passes sightings
// for one endpoint and gets back, for each, the record that stood before the call; a new record is
// stored only when something other than the time has changed. The fixture points the process-wide
// cache settings at a temporary database, so they have to be reset around each test. Results are
// read back through status_history_of and, past that interface, by counting table rows directly.
const std::string URL = "http://127.0.0.1:1/api/wamo";
const std::string LINE = "     K25V00A  C2025 11 13.81212 02 57 12.16 +09 01 47.3          16.5 Vro5016D29";
const std::string OBSID = "D29aaa010000Vm0a0100000Ab";

const UtcTime T0 = UtcTime(std::chrono::sys_days(std::chrono::year{2027} / 1 / 2)) + 21h + 10min;

StatusRecord pending(UtcTime seen) { return {seen, "p", "pending", "2025 VA1", ""}; }
StatusRecord published(UtcTime seen, std::string reference = "MPS 123456") {
  return {seen, "P", "published", "2025 VA1", std::move(reference)};
}

TEST(StatusRecordDiffers, EveryFieldButTheTimeCounts) {
  // The cases vary one field of this record at a time, so a failing name points at the field that
  // was ignored or wrongly compared. A time shift in either direction must not count as a change.
  const StatusRecord last = published(T0);
  struct Case {
    const char* name;
    StatusRecord seen;
    bool differs;
  };
  const std::vector<Case> cases = {
      {"same, seen later", published(T0 + 48h), false},
      {"same, seen earlier", published(T0 - 1h), false},
      {"status letter", {T0, "p", "published", "2025 VA1", "MPS 123456"}, true},
      {"category", {T0, "P", "other", "2025 VA1", "MPS 123456"}, true},
      {"identification", {T0, "P", "published", "2025 VB7", "MPS 123456"}, true},
      {"reference", published(T0, "MPS 123457"), true},
      {"reference gone", published(T0, ""), true},
  };
  for (const Case& c : cases) EXPECT_EQ(status_record_differs(last, c.seen), c.differs) << c.name;
}

class StatusHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Variables inherited from the shell could otherwise redirect or switch off the cache under
    // test.
    for (const char* name : {ENV_CACHE_DB, ENV_DISABLE_CACHE, ENV_ENABLE_CACHE}) ::unsetenv(name);
    reset_wamo_cache_settings();
    dir_ = temp_.emplace("vemora_history_").path();
    db_path_ = dir_ / "cache" / "wamo_cache.sqlite";
    // The "cache" subdirectory is not created here, so the first recorded sighting also depends on
    // the cache code making it.
    configure_wamo_cache(db_path_.string());
  }
  void TearDown() override {
    reset_wamo_cache_settings();
    temp_.reset();
  }

  std::vector<std::optional<StatusRecord>> see(const std::vector<StatusSighting>& sightings) {
    return record_status_sightings(URL, sightings);
  }
  // Counts the rows of all subjects and endpoints together, through its own connection, so it
  // works even while the cache is switched off. An absent value becomes -1, which no expected
  // count equals.
  long long records() {
    Database db(db_path_, Database::Mode::kReadWrite, 30000);
    return std::stoll(db.query_text("SELECT COUNT(*) FROM wamo_status_history").value_or("-1"));
  }

  std::optional<testing_support::TempDir> temp_;
  fs::path dir_;
  fs::path db_path_;
};

TEST_F(StatusHistoryTest, RecordsOnlyChangesAndAnswersTheLastRecordBefore) {
  struct Step {
    StatusRecord seen;
    std::optional<StatusRecord> before;
    std::size_t records_after;
  };
  // Each step builds on the database left by the previous one. The sighting at T0 + 12h still
  // answers with T0, since unchanged sightings do not move the stored time; the last step answers
  // T0 + 13h, when the published status was first seen.
  const std::vector<Step> steps = {
      {pending(T0), std::nullopt, 1},         // first sighting
      {pending(T0 + 6h), pending(T0), 1},     // unchanged: nothing new, the first time stays
      {pending(T0 + 12h), pending(T0), 1},    //
      {published(T0 + 13h), pending(T0), 2},  // the move
      {published(T0 + 40h), published(T0 + 13h), 2},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto before = see({{LINE, "", steps[i].seen}});
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0], steps[i].before) << "step " << i;
    EXPECT_EQ(records(), static_cast<long long>(steps[i].records_after)) << "step " << i;
  }
  const std::vector<StatusRecord> history = status_history_of(URL, LINE);
  EXPECT_EQ(history, (std::vector<StatusRecord>{pending(T0), published(T0 + 13h)}));
  // Subjects are trimmed like cache lines, and kept apart per endpoint.
  EXPECT_EQ(status_history_of(URL, LINE + "  \r\n").size(), 2u);
  EXPECT_TRUE(status_history_of("http://127.0.0.1:2/api/wamo", LINE).empty());
}

TEST_F(StatusHistoryTest, FallbackSubjectGivesTheRecordWhenTheSubjectHasNone) {
  const StatusRecord not_found{T0, "not_found", "not_found", "", ""};
  // The first sighting is stored under LINE alone, leaving OBSID without any record of its own.
  see({{LINE, "", not_found}});
  // Found later under its obsID: compared with what the line said before.
  auto before = see({{OBSID, LINE, pending(T0 + 13h)}});
  EXPECT_EQ(before[0], not_found);
  // From then on the obsID's own record counts.
  before = see({{OBSID, LINE, published(T0 + 30h)}});
  EXPECT_EQ(before[0], pending(T0 + 13h));
  EXPECT_EQ(status_history_of(URL, OBSID).size(), 2u);
  // The fallback is only read: sightings of OBSID add nothing to the history of LINE.
  EXPECT_EQ(status_history_of(URL, LINE).size(), 1u);
}

TEST_F(StatusHistoryTest, ASubjectSeenTwiceInOneCallIsComparedWithTheSameRecordAndRecordedOnce) {
  see({{LINE, "", pending(T0)}});
  // Both entries are compared with the state before the call, so the second does not see the first
  // one's new record, and the total rises from 1 to 2, not to 3.
  const auto before = see({{LINE, "", published(T0 + 13h)}, {LINE, "", published(T0 + 13h)}});
  EXPECT_EQ(before[0], pending(T0));
  EXPECT_EQ(before[1], pending(T0));
  EXPECT_EQ(records(), 2);
}

TEST_F(StatusHistoryTest, KeepsAtMostItsLimitOfRecordsPerSubject) {
  const std::size_t flips = STATUS_HISTORY_PER_SUBJECT + 5;
  for (std::size_t i = 0; i < flips; ++i) {
    const UtcTime seen = T0 + std::chrono::hours(i);
    // LINE alternates between two statuses, so each round is a change and adds a record. OBSID
    // repeats one status and must keep its single record while LINE is being trimmed.
    see({{LINE, "", i % 2 == 0 ? pending(seen) : published(seen)}, {OBSID, "", pending(T0)}});
  }
  const std::vector<StatusRecord> history = status_history_of(URL, LINE);
  ASSERT_EQ(history.size(), STATUS_HISTORY_PER_SUBJECT);
  EXPECT_EQ(history.back().seen_at, T0 + std::chrono::hours(flips - 1));
  // The oldest records are dropped: after limit + 5 rounds, rounds 0 to 4 are gone and the history
  // starts at T0 + 5h.
  EXPECT_EQ(history.front().seen_at, T0 + std::chrono::hours(flips - STATUS_HISTORY_PER_SUBJECT));
  EXPECT_EQ(status_history_of(URL, OBSID).size(), 1u);
}

TEST_F(StatusHistoryTest, WithoutAUsableCacheNothingIsRecordedAndNothingKnown) {
  see({{LINE, "", pending(T0)}});
  configure_wamo_cache(std::nullopt, false);
  // Even the earlier pending record is not reported while the cache is off.
  EXPECT_EQ(see({{LINE, "", published(T0 + 13h)}})[0], std::nullopt);
  EXPECT_TRUE(status_history_of(URL, LINE).empty());
  configure_wamo_cache(std::nullopt, true);
  EXPECT_EQ(records(), 1);
  // A sidecar file blocks the database: the history neither fails nor records.
  fs::path sidecar = db_path_;
  // The += operator appends to the file name without a separator, giving "wamo_cache.sqlite-wal"
  // beside the database.
  sidecar += "-wal";
  std::ofstream(sidecar) << "";
  EXPECT_EQ(see({{LINE, "", published(T0 + 13h)}})[0], std::nullopt);
  EXPECT_TRUE(status_history_of(URL, LINE).empty());
  // Removed before counting, because records() opens the same database itself.
  fs::remove(sidecar);
  EXPECT_EQ(records(), 1);
}

}  // namespace
}  // namespace vemora
