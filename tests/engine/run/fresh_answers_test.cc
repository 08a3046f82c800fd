// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <map>
#include <string>
#include <vector>

#include "base/program_root.h"
#include "base/time.h"
#include "engine/cache/answer_freshness.h"
#include "engine/cache/response_cache.h"
#include "engine/cache/sqlite.h"
#include "engine/cache/status_history.h"
#include "engine/formats/identifier_input.h"
#include "engine/rows/status_change.h"
#include "engine/run/workflow.h"
#include "net/http.h"
#include "tests/base/temp_dir.h"

// Runs one after another on a pinned clock against a WAMO whose answers move:
// which answers the cache serves, which are asked again, and what the rows
// say about the move.
namespace vemora {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

const std::string URL = "https://wamo.test/api/wamo";
// Observed four days before the first run.
const std::string LINE = "     K26Y01A  C2026 12 29.58896302 57 02.96 +22 27 31.9          20.6 RV~9JkpD29";
// Second observation of the same designation. Only the cache-only test gives it a record;
// elsewhere it is asked to get a not-found answer.
const std::string OTHER = "     K26Y01A  C2026 12 29.60310502 57 02.17 +22 27 31.0          20.5 RV~9JkpD29";
// Observed in 2014: its answer is final whatever it says.
const std::string OLD_LINE = "     K14A00A  C2014 01 01.26257 05 32 35.55 +13 59 45.0          19.1 Vq~0yn5G96";
// Differs from OLD_LINE only in the designation, which is enough to make it a separate key in the
// WAMO table, with an answer of its own.
const std::string PRECOVERY = "     K14A00B  C2014 01 01.26257 05 32 35.55 +13 59 45.0          19.1 Vq~0yn5G96";
const std::string OBSID = "D29aaa010000Vm0a0100000Ab";
const std::string OTHER_OBSID = "D29aaa010000Vm0a0100000Ac";

// 2027-01-02 21:10 UTC, the time the expected change texts print after "since".
const UtcTime T0 = UtcTime(std::chrono::sys_days(std::chrono::year{2027} / 1 / 2)) + 21h + 10min;

// Builds one WAMO record in either of two states. A pending one has null obs80 and ref, so its
// line can be read only from status_decoded.
json record(const std::string& line, const std::string& obsid, bool published) {
  json item = {{"iau_desig", "2026 YA1"},
               {"obs80", published ? json(line) : json(nullptr)},
               {"obsid", obsid},
               {"ref", published ? json("MPS  2520391") : json(nullptr)},
               {"status", published ? "P" : "p"},
               {"submission_id", "2026-12-29T20:31:07.318_0000Vm0a"}};
  // The line and obsID stand in this text in both states. The reference has two spaces after MPS,
  // as in the ref field.
  item["status_decoded"] = line + " (" + obsid + ") has been identified as 2026 YA1" +
                           (published ? " and published in MPS  2520391." : ", publication is pending.");
  return item;
}

// WAMO with one record per identifier (a line or an obsID), keyed as the
// real service keys them; what it does not hold it answers as not found.
class MovingWamo : public net::HttpTransport {
 public:
  // Tests change this table between runs to move an answer; a run notices only if it sends a
  // request.
  std::map<std::string, json> records;
  // One entry per HTTP request, in order sent, so the size counts requests since set-up and an
  // entry shows which lines or identifiers were not served from the cache.
  std::vector<std::vector<std::string>> requests;

  net::HttpResponse send(const net::HttpRequest& request) override {
    const std::vector<std::string> asked = json::parse(request.body).get<std::vector<std::string>>();
    requests.push_back(asked);
    json found = json::array(), not_found = json::array();
    for (const auto& text : asked) {
      auto it = records.find(text);
      if (it == records.end()) {
        not_found.push_back(text);
      } else {
        // The nested braces build an object with a single key, the text asked, holding a list of
        // one record.
        found.push_back({{text, json::array({it->second})}});
      }
    }
    net::HttpResponse response;
    response.status = 200;
    response.body = json{{"found", found}, {"malformed", json::array()}, {"not_found", not_found}}.dump();
    return response;
  }
};

class FreshAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Values inherited from the calling shell must not influence the cache settings a test runs
    // with.
    for (const char* name : {ENV_CACHE_DB, ENV_DISABLE_CACHE, ENV_ENABLE_CACHE}) ::unsetenv(name);
    dir_ = temp_.emplace("vemora_fresh_").path();
    root_ = std::make_unique<ScopedProgramRoot>(dir_);
    reset_wamo_cache_settings();
    db_path_ = dir_ / "cache" / "wamo_cache.sqlite";
    configure_wamo_cache(db_path_.string(), true);
    // The lambda reads now_ at every call, so assigning now_ moves the clock without waiting. It
    // captures the fixture, so TearDown drops the override while the fixture still exists.
    clock_ = std::make_unique<ScopedClockOverride>([this] { return now_; });
    wamo_ = std::make_shared<MovingWamo>();
    wamo_->records[LINE] = record(LINE, OBSID, false);
    transport_ = std::make_unique<net::ScopedTransportOverride>(wamo_);
  }
  // Undoes SetUp in reverse: the overrides go first, and the temporary directory last because the
  // cache database lies inside it.
  void TearDown() override {
    transport_.reset();
    clock_.reset();
    reset_wamo_cache_settings();
    root_.reset();
    temp_.reset();
  }

  // Sets the pinned clock to the given time and does one complete run. Cache and WAMO table carry
  // over between calls, so successive calls act as later runs by the same user.
  WamoRunResult run_at(UtcTime when, const std::vector<std::string>& lines, IdentifierList identifiers = {}) {
    now_ = when;
    WorkflowOptions options;
    options.api_url = URL;
    // Replaces the station's night with the UTC date of the observation, whatever the station: a
    // time of 2026-12-29 14:08 gives 2026-12-29, and no time gives no night.
    options.station_night = [](std::string_view,
                               const std::optional<UtcTime>& t) -> std::optional<std::chrono::year_month_day> {
      if (!t) return std::nullopt;
      return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(*t));
    };
    return run_wamo_request(lines, std::move(identifiers), options);
  }

  // Changes WAMO's side only, under both keys, so that asking by line or by obsID gives the same
  // published record. Cached answers are left as they were.
  void publish() {
    wamo_->records[LINE] = record(LINE, OBSID, true);
    wamo_->records[OBSID] = record(LINE, OBSID, true);
  }

  std::optional<testing_support::TempDir> temp_;
  fs::path dir_;
  fs::path db_path_;
  UtcTime now_ = T0;
  std::unique_ptr<ScopedProgramRoot> root_;
  std::unique_ptr<ScopedClockOverride> clock_;
  std::shared_ptr<MovingWamo> wamo_;
  std::unique_ptr<net::ScopedTransportOverride> transport_;
};

// "category|from cache or asked|change text" of each row.
std::vector<std::string> described(const WamoRunResult& result) {
  std::vector<std::string> out;
  for (const auto& row : result.rows) {
    // The last part is empty when no change is reported, hence the trailing bar in many
    // expectations.
    out.push_back(row.status_category + "|" + (row.answered_from_cache ? "cached" : "asked") + "|" +
                  status_change_text(row));
  }
  return out;
}

TEST_F(FreshAnswersTest, APendingLineIsServedWhileYoungThenAskedAgainAndItsMoveReported) {
  struct Step {
    const char* name;
    std::chrono::hours after;
    bool publish_before;
    std::size_t requests;
    std::string row;
  };
  // The steps build on each other and must stay in this order: they share one cache, and the
  // record published before the second step stays published. The request counts are running
  // totals, so a repeated number means the cache answered. Runs at 11 and 13 hours bracket the
  // default age limit.
  const std::vector<Step> steps = {
      {"first run sees pending", 0h, false, 1, "pending|asked|"},
      {"published meanwhile, but the cached answer is young", 6h, true, 1, "pending|cached|"},
      {"just within the limit", 12h - 1h, false, 1, "pending|cached|"},
      {"past the limit: asked again, and the move is reported", 13h, false, 2,
       "published|asked|pending since 2027-01-02 21:10 -> published in MPS 2520391"},
      {"final now: cached for good, nothing moved since the last check", 24h * 400, false, 2, "published|cached|"},
  };
  for (const Step& step : steps) {
    if (step.publish_before) publish();
    const WamoRunResult result = run_at(T0 + step.after, {LINE});
    EXPECT_EQ(wamo_->requests.size(), step.requests) << step.name;
    EXPECT_EQ(described(result), std::vector<std::string>{step.row}) << step.name;
    EXPECT_TRUE(result.warnings.empty()) << step.name;
  }
  // Five runs leave two entries, because only the first and fourth asked WAMO; answers served from
  // the cache add none.
  const std::vector<StatusRecord> history = status_history_of(URL, OBSID);
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0], (StatusRecord{T0, "p", "pending", "2026 YA1", ""}));
  // The history keeps the reference with its two spaces, while the change text above shows it with
  // one.
  EXPECT_EQ(history[1], (StatusRecord{T0 + 13h, "P", "published", "2026 YA1", "MPS  2520391"}));
}

TEST_F(FreshAnswersTest, TheMovedRowCarriesThePreviousCategoryAndBothTimes) {
  run_at(T0, {LINE, OTHER});
  publish();
  // Only LINE was published in between. Both answers are past the limit, so both lines are asked
  // again in one request.
  const WamoRunResult result = run_at(T0 + 13h, {LINE, OTHER});
  ASSERT_EQ(result.rows.size(), 2u);
  const WamoMatchRow& moved = result.rows[0];
  EXPECT_EQ(moved.previous_category, "pending");
  EXPECT_EQ(moved.previous_since, T0);
  EXPECT_EQ(moved.changed_at, T0 + 13h);
  // Not found both times: nothing moved.
  const WamoMatchRow& unchanged = result.rows[1];
  EXPECT_EQ(unchanged.status_category, "not_found");
  EXPECT_FALSE(unchanged.answered_from_cache);
  EXPECT_EQ(unchanged.previous_category, "");
  EXPECT_EQ(unchanged.changed_at, std::nullopt);
  EXPECT_EQ(wamo_->requests.back(), (std::vector<std::string>{LINE, OTHER}));
}

// Even one second is too old under a zero limit, yet the published 2014 line is still served: the
// limit applies only to answers that are not final.
TEST_F(FreshAnswersTest, ALimitOfZeroAsksEveryAnswerThatMayStillChangeEachTime) {
  configure_wamo_cache_max_age(0s);
  wamo_->records[OLD_LINE] = record(OLD_LINE, OTHER_OBSID, true);
  run_at(T0, {LINE, OLD_LINE});
  const WamoRunResult again = run_at(T0 + 1s, {LINE, OLD_LINE});
  ASSERT_EQ(wamo_->requests.size(), 2u);
  EXPECT_EQ(wamo_->requests[1], std::vector<std::string>{LINE});
  // The cached row comes first although its line was given second.
  EXPECT_EQ(described(again), (std::vector<std::string>{"published|cached|", "pending|asked|"}));
}

TEST_F(FreshAnswersTest, OldObservationsSubmittedLongAgoStayCachedAndLateSubmissionsAreAskedAgain) {
  // In the ITF since 2014: final, though not published.
  json itf = record(OLD_LINE, OTHER_OBSID, false);
  // Overrides the pending status that record() filled in; the submission time of 2014 matters too,
  // since the late submission below is treated differently.
  itf["status"] = "I";
  itf["status_decoded"] = OLD_LINE + " (" + OTHER_OBSID + ") has been placed in the ITF (the Isolated Tracklet File).";
  itf["submission_id"] = "2014-01-02T08:00:00.000_0000Ab12";
  wamo_->records[OLD_LINE] = itf;
  run_at(T0, {OLD_LINE});
  EXPECT_EQ(described(run_at(T0 + 24h * 30, {OLD_LINE})), std::vector<std::string>{"itf|cached|"});
  EXPECT_EQ(wamo_->requests.size(), 1u);

  // A precovery of 2014 measured now: not found until WAMO has it, then
  // pending while its submission is young; asked again each time.
  EXPECT_EQ(described(run_at(T0, {PRECOVERY})), std::vector<std::string>{"not_found|asked|"});
  json late = record(PRECOVERY, OBSID, false);
  // Falls between the runs at T0 (21:10) and T0 + 13h (10:10 the next day), so the submission is
  // hours old when first seen.
  late["submission_id"] = "2027-01-03T06:00:00.000_0000Ab13";
  wamo_->records[PRECOVERY] = late;
  EXPECT_EQ(described(run_at(T0 + 13h, {PRECOVERY})),
            std::vector<std::string>{"pending|asked|not found since 2027-01-02 21:10 -> pending"});
  // The previous answer is again 13 hours old, so it is asked anew, but the status is the same and
  // no change is reported.
  EXPECT_EQ(described(run_at(T0 + 26h, {PRECOVERY})), std::vector<std::string>{"pending|asked|"});
  // One request for the ITF line and three for the precovery.
  EXPECT_EQ(wamo_->requests.size(), 4u);
}

TEST_F(FreshAnswersTest, CacheOnlyServesOldAnswersAndCountsTheirRowsInTheWarnings) {
  wamo_->records[OTHER] = record(OTHER, OTHER_OBSID, false);
  run_at(T0, {LINE, OTHER});
  // No path keeps the database set up earlier; the third argument forbids asking WAMO.
  configure_wamo_cache(std::nullopt, true, true);
  const WamoRunResult young = run_at(T0 + 1h, {LINE, OTHER});
  EXPECT_TRUE(young.warnings.empty());
  // Shortens the limit so that the 13-hour-old answers exceed it; the warning text quotes this
  // value.
  configure_wamo_cache_max_age(2h);
  const WamoRunResult old = run_at(T0 + 13h, {LINE, OTHER});
  // Only the run at T0 sent anything: in cache-only mode an answer past the limit is still served,
  // with a warning in place of a new request.
  EXPECT_EQ(wamo_->requests.size(), 1u);
  EXPECT_EQ(described(old), (std::vector<std::string>{"pending|cached|", "pending|cached|"}));
  EXPECT_EQ(old.warnings,
            std::vector<std::string>{"WAMO cache only: 2 rows from answers older than 2 hours; their status may have "
                                     "changed since / Nur Cache: 2 Zeilen aus Antworten älter als 2 Stunden; ihr "
                                     "Status kann sich seither geändert haben."});
}

TEST_F(FreshAnswersTest, IdentifiersFollowTheSameRule) {
  // SetUp keys the pending record by its line only; without this entry the obsID would be not
  // found.
  wamo_->records[OBSID] = record(LINE, OBSID, false);
  run_at(T0, {}, read_identifier_lines(OBSID));
  publish();
  EXPECT_EQ(described(run_at(T0 + 1h, {}, read_identifier_lines(OBSID))), std::vector<std::string>{"pending|cached|"});
  EXPECT_EQ(described(run_at(T0 + 13h, {}, read_identifier_lines(OBSID))),
            std::vector<std::string>{"published|asked|pending since 2027-01-02 21:10 -> published in MPS 2520391"});
  EXPECT_EQ(wamo_->requests.size(), 2u);
}

TEST_F(FreshAnswersTest, WithTheCacheOffNothingIsRecordedOrReported) {
  configure_wamo_cache(std::nullopt, false);
  run_at(T0, {LINE});
  publish();
  // Without the cache there is no earlier status to compare with, so the move to published goes
  // unreported.
  EXPECT_EQ(described(run_at(T0 + 13h, {LINE})), std::vector<std::string>{"published|asked|"});
  configure_wamo_cache(std::nullopt, true);
  // SetUp had already named and enabled this database, so the check also shows that configuring
  // alone creates no file.
  EXPECT_FALSE(fs::exists(db_path_));
}

}  // namespace
}  // namespace vemora
