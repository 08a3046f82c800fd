// SPDX-License-Identifier: BSD-3-Clause
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/program_root.h"
#include "base/time.h"
#include "engine/cache/response_cache.h"
#include "engine/formats/elongation_memory.h"
#include "engine/formats/identifier_input.h"
#include "engine/run/ades_identifiers.h"
#include "engine/run/identifier_queries.h"
#include "engine/run/row_json.h"
#include "engine/run/workflow.h"
#include "engine/run/writers.h"
#include "engine/wamo/identifier_decode.h"
#include "net/http.h"
#include "tests/base/temp_dir.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ::testing::ElementsAre;

const std::string URL = "https://wamo.test/api/wamo";

// Three D29 observations of one tracklet; the first two are held, published
// and asked by trkSub, the third is pending and asked by its obsID.
const std::string LINE_A = "     K21V32W  C2025 11 13.58896302 57 02.96 +22 27 31.9          20.6 RV~9JkpD29";
const std::string LINE_B = "     K21V32W  C2025 11 13.60310502 57 02.17 +22 27 31.0          20.5 RV~9JkpD29";
const std::string LINE_C = "     K21V32W  C2025 11 13.61724602 57 01.25 +22 27 30.2          20.4 RV~9JkpD29";
// Its second tracklet, 2.4 hours after the first.
const std::string LINE_D = "     K21V32W  C2025 11 13.71580502 56 54.86 +22 27 22.1          20.6 RV~9JkpD29";
const std::string LINE_E = "     K21V32W  C2025 11 13.72994602 56 53.96 +22 27 20.9          20.1 RV~9JkpD29";
const std::string LINE_F = "     K21V32W  C2025 11 13.74408702 56 53.04 +22 27 19.5          20.4 RV~9JkpD29";

std::string obsid(int n) {
  char text[32];
  std::snprintf(text, sizeof text, "D29aaa010000Vm0a01%07d", n);
  return text;
}

json record(const std::string& line, int n, bool published) {
  const std::string id = obsid(n);
  json item = {{"iau_desig", "2021 VW32"},
               {"obs80", published ? json(line) : json(nullptr)},
               {"obsid", id},
               {"obssubid", nullptr},
               {"ref", published ? json("MPS  2520391") : json(nullptr)},
               {"status", published ? "P" : "p"},
               {"submission_block_id", "2025-11-13T20:31:07.318_0000Vm0a_01"},
               {"submission_id", "2025-11-13T20:31:07.318_0000Vm0a"}};
  item["status_decoded"] = line + " (" + id + ") has been identified as 2021 VW32" +
                           (published ? " and published in MPS  2520391." : ", publication is pending.");
  return item;
}

// Plays WAMO for identifiers and lines from a table of records, keyed as
// the real service keys them; what it does not hold it leaves out.
class IdentifierWamo : public net::HttpTransport {
 public:
  std::map<std::string, json> records;  // identifier or line -> list of records
  bool unkeyed = false;

  net::HttpResponse send(const net::HttpRequest& request) override {
    const std::vector<std::string> asked = json::parse(request.body).get<std::vector<std::string>>();
    requests.push_back(asked);
    json found = json::array();
    for (const auto& text : asked) {
      auto it = records.find(text);
      if (it == records.end()) continue;
      if (unkeyed) {
        for (const auto& item : it->second) found.push_back(item);
      } else {
        found.push_back({{text, it->second}});
      }
    }
    net::HttpResponse response;
    response.status = 200;
    response.body = json{{"found", found}, {"malformed", json::array()}, {"not_found", json::array()}}.dump();
    return response;
  }

  std::vector<std::vector<std::string>> requests;
};

class IdentifierWorkflowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {ENV_CACHE_DB, ENV_DISABLE_CACHE, ENV_ENABLE_CACHE}) ::unsetenv(name);
    dir_ = temp_.emplace("vemora_identifier_workflow_").path();
    root_ = std::make_unique<ScopedProgramRoot>(dir_);
    reset_wamo_cache_settings();
    configure_wamo_cache((dir_ / "cache" / "wamo_cache.sqlite").string(), false);
    sleeper_ = std::make_unique<ScopedSleepOverride>([this](std::chrono::milliseconds d) {
      if (d >= std::chrono::seconds(1)) waits.push_back(d);
    });
    wamo_ = std::make_shared<IdentifierWamo>();
    wamo_->records["K21V32W D29"] = json::array({record(LINE_A, 1, true), record(LINE_B, 2, true)});
    wamo_->records[obsid(3)] = json::array({record(LINE_C, 3, false)});
    wamo_->records[LINE_A] = json::array({record(LINE_A, 1, true)});
    transport_ = std::make_unique<net::ScopedTransportOverride>(wamo_);
  }
  void TearDown() override {
    transport_.reset();
    sleeper_.reset();
    reset_wamo_cache_settings();
    root_.reset();
    temp_.reset();
  }

  WamoRunResult run(IdentifierList identifiers, const std::vector<std::string>& lines = {}, int batch_size = 0) {
    WorkflowOptions options;
    options.api_url = URL;
    options.batch_size = batch_size;
    options.station_night = [](std::string_view, const std::optional<UtcTime>& t)
        -> std::optional<std::chrono::year_month_day> {
      if (!t) return std::nullopt;
      return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(*t));
    };
    options.progress_callback = [this](const ProgressEvent& event) { events.push_back(event); };
    return run_wamo_request(lines, std::move(identifiers), options);
  }

  std::vector<std::string> event_names(std::set<std::string> only) const {
    std::vector<std::string> names;
    for (const auto& event : events) {
      if (only.count(progress_event_name(event))) names.push_back(progress_event_name(event));
    }
    return names;
  }

  std::optional<testing_support::TempDir> temp_;
  fs::path dir_;
  std::unique_ptr<ScopedProgramRoot> root_;
  std::unique_ptr<ScopedSleepOverride> sleeper_;
  std::shared_ptr<IdentifierWamo> wamo_;
  std::unique_ptr<net::ScopedTransportOverride> transport_;
  std::vector<ProgressEvent> events;
  std::vector<std::chrono::milliseconds> waits;
};

std::vector<std::string> described(const WamoRunResult& result) {
  std::vector<std::string> out;
  for (const auto& row : result.rows) {
    out.push_back(row.identifier_kind + "|" + row.identifier.substr(0, 25) + "|" + row.source + "|" +
                  row.status_category + "|" + row.obs_id + "|" + (row.observed_elongation_deg ? "geometry" : "-"));
  }
  return out;
}

TEST_F(IdentifierWorkflowTest, MixedInputAsksLinesThenIdentifiersAndEveryRowSaysWhatAskedIt) {
  const std::string unknown = "L4eBVG000111CfiO010111A9a";
  IdentifierList request = (
      read_identifier_lines(LINE_A + "\nK21V32W D29, " + obsid(3) + "\n" + unknown + "\n" + obsid(3) + "\nbad!"));
  const WamoRunResult result = run(request);

  EXPECT_EQ(wamo_->requests, (std::vector<std::vector<std::string>>{
                                 {LINE_A}, {"K21V32W D29", obsid(3), unknown}}));
  // The trkSub's first record is the line's: one observation, one row.
  EXPECT_EQ(described(result),
            (std::vector<std::string>{
                "obs80|     K21V32W  C2025 11 13|found|published|" + obsid(1) + "|geometry",
                "trksub|K21V32W D29|found|published|" + obsid(2) + "|geometry",
                "obsid|" + obsid(3) + "|found|pending|" + obsid(3) + "|-",
                "obsid|" + unknown + "|not_found|not_found|" + unknown + "|-",
            }));
  EXPECT_EQ(result.total_input_count, 4);
  EXPECT_EQ(result.matched_count, 3);
  EXPECT_EQ(result.not_found_count, 1);
  // The pending record has a submission time but no place in discovery.
  const WamoMatchRow& pending = result.rows[2];
  EXPECT_TRUE(pending.without_astrometry);
  EXPECT_FALSE(pending.is_discovery);
  EXPECT_EQ(pending.submission_iso(), "2025-11-13 20:31:07");
  EXPECT_EQ(pending.reason, WITHOUT_ASTROMETRY_REASON);
  EXPECT_EQ(pending.observation_night, "");
  // The input's warnings lead the run's.
  ASSERT_GE(result.warnings.size(), 2u);
  EXPECT_EQ(result.warnings[0],
            "Identifier line 4 repeats line 2, asked once / Kennungszeile 4 wiederholt Zeile 2, einmal gefragt: '" +
                obsid(3) + "'.");
  EXPECT_EQ(result.warnings[1].substr(0, 59), "Identifier line 5 not sent / Kennungszeile 5 nicht gesendet");
  EXPECT_EQ(result.warnings[2],
            "1 records WAMO gave for more than one identifier are shown once, under the first / 1 Datensätze, die "
            "WAMO für mehrere Kennungen lieferte, stehen einmal da, unter der ersten.");

  // The detail file names the category and what asked for every row.
  const std::string detail = result_text(result.rows);
  EXPECT_NE(detail.find("\tcategory=pending\tkind=obsid\tidentifier=" + obsid(3) + "\tobsid=" + obsid(3) + "\n"),
            std::string::npos)
      << detail;
  EXPECT_NE(detail.find("\tcategory=published\tkind=obs80\tidentifier=" + LINE_A + "\tobsid=" + obsid(1) + "\n"),
            std::string::npos);
}

TEST_F(IdentifierWorkflowTest, AnsweredIdentifiersComeFromTheCacheNextTime) {
  configure_wamo_cache(std::nullopt, true);
  IdentifierList request;
  request.identifiers = read_identifier_lines("K21V32W D29\n" + obsid(3) + "\nL4eBVG000111CfiO010111A9a").identifiers;
  const WamoRunResult first = run(request);
  ASSERT_EQ(wamo_->requests.size(), 1u);
  events.clear();
  const WamoRunResult second = run(request);
  EXPECT_EQ(wamo_->requests.size(), 1u);  // nothing more went out
  EXPECT_EQ(described(second), described(first));
  EXPECT_EQ(event_names({"cache_hit", "batch_segment_end"}), (std::vector<std::string>{"cache_hit", "batch_segment_end"}));

  // Cache-only, an identifier never asked is a cache-miss row and nothing is sent.
  configure_wamo_cache(std::nullopt, true, true);
  request.identifiers = read_identifier_lines("K21V32W D29\nNEW0001 D29").identifiers;
  const WamoRunResult third = run(request);
  EXPECT_EQ(wamo_->requests.size(), 1u);
  ASSERT_EQ(third.rows.size(), 3u);
  EXPECT_EQ(third.rows[2].status_code, "cache_miss");
  EXPECT_EQ(third.rows[2].status_decoded, "WAMO cache miss (single, 1 line): NEW0001 D29");
  EXPECT_EQ(third.rows[2].status_category, "error");
}

// The lines of a run are read from the cache under one read snapshot; the
// identifiers after them are asked and stored with that snapshot let go, so
// the next run finds them.
TEST_F(IdentifierWorkflowTest, IdentifiersAfterCachedLinesStoreTheirAnswers) {
  configure_wamo_cache(std::nullopt, true);
  run(read_identifier_lines(LINE_A));
  const std::size_t asked = wamo_->requests.size();
  run(read_identifier_lines(LINE_A + "\nK21V32W D29"));
  EXPECT_EQ(wamo_->requests.size(), asked + 1);
  const WamoRunResult again = run(read_identifier_lines(LINE_A + "\nK21V32W D29"));
  EXPECT_EQ(wamo_->requests.size(), asked + 1);
  EXPECT_EQ(again.matched_count, 2);
}

// One lookup serves all batches of a run: a batch that asks WAMO lets its
// snapshot go first, so its answers are stored (a held read lock would keep
// the store waiting until it gave up), and the next batch reads the cache
// again.
TEST_F(IdentifierWorkflowTest, IdentifierBatchesReadOneLookupAndStoreBetweenItsReads) {
  configure_wamo_cache(std::nullopt, true);
  const std::string unknown = "L4eBVG000111CfiO010111A9a";
  run(read_identifier_lines(obsid(3)));
  ASSERT_EQ(wamo_->requests.size(), 1u);
  const WamoRunResult mixed = run(read_identifier_lines("K21V32W D29\n" + obsid(3) + "\n" + unknown), {}, 1);
  EXPECT_EQ(wamo_->requests, (std::vector<std::vector<std::string>>{{obsid(3)}, {"K21V32W D29"}, {unknown}}));
  EXPECT_EQ(event_names({"cache_hit"}), std::vector<std::string>{"cache_hit"});

  configure_wamo_cache(std::nullopt, true, true);
  const WamoRunResult cached = run(read_identifier_lines("K21V32W D29\n" + obsid(3) + "\n" + unknown), {}, 1);
  EXPECT_EQ(wamo_->requests.size(), 3u);
  EXPECT_EQ(described(cached), described(mixed));
  EXPECT_EQ(cached.error_count, 0);
}

TEST_F(IdentifierWorkflowTest, UnkeyedAnswersAreRetriedThenSplitDownToSingleIdentifiers) {
  wamo_->unkeyed = true;
  IdentifierList request;
  request.identifiers = read_identifier_lines("K21V32W D29\n" + obsid(3)).identifiers;
  const WamoRunResult result = run(request);
  // Three tries of both, then each alone, where a bare answer is its own.
  ASSERT_EQ(wamo_->requests.size(), 5u);
  EXPECT_EQ(wamo_->requests[3], std::vector<std::string>{"K21V32W D29"});
  EXPECT_EQ(waits.size(), 2u);
  EXPECT_EQ(event_names({"batch_retry", "batch_retry_wait", "batch_split"}),
            (std::vector<std::string>{"batch_retry", "batch_retry_wait", "batch_retry", "batch_retry_wait",
                                      "batch_split"}));
  EXPECT_EQ(described(result), (std::vector<std::string>{
                                   "trksub|K21V32W D29|found|published|" + obsid(1) + "|geometry",
                                   "trksub|K21V32W D29|found|published|" + obsid(2) + "|geometry",
                                   "obsid|" + obsid(3) + "|found|pending|" + obsid(3) + "|-",
                               }));
}

TEST_F(IdentifierWorkflowTest, ManyIdentifiersGoInRequestsOfBoundedSize) {
  IdentifierList request;
  for (int i = 0; i < 2500; ++i) request.identifiers.push_back({obsid(100 + i), "obsid", 0, {}, {}, {}});
  const WamoRunResult result = run(request);
  ASSERT_EQ(wamo_->requests.size(), 3u);
  EXPECT_EQ(wamo_->requests[0].size(), WAMO_IDENTIFIERS_PER_REQUEST);
  EXPECT_EQ(wamo_->requests[2].size(), 500u);
  EXPECT_EQ(result.not_found_count, 2500);
  EXPECT_EQ(result.total_input_count, 2500);
}

TEST_F(IdentifierWorkflowTest, AdesRecordsAreAskedByObsIdElseTrkSubElseTheirLine) {
  wamo_->records["L4eBVG000000CfiO010000A9a"] = json::array({record(LINE_C, 9, true)});
  const std::vector<std::string> psv = {
      "permID|provID|trkSub|obsID|mode|stn|obsTime|ra|dec|mag|band",
      "|2021 VW32|K21V32W||CCD|D29|2025-11-13T14:08:06.0Z|44.2623|22.458861|20.6|R",
      "|2021 VW32|K21V32W||CCD|D29|2025-11-13T14:28:28.0Z|44.259042|22.458611|20.5|R",
      "|2021 VW32|K21V32W|L4eBVG000000CfiO010000A9a|CCD|D29|2025-11-13T14:48:50.0Z|44.255208|22.458389|20.4|R",
      "|2021 VW32|||CCD|D29|2025-11-13T15:09:12.0Z|44.251|22.4581|20.4|R",
      "|2021 VW32|NOPE01||CCD|D29|2025-11-13T15:29:34.0Z|44.247|22.4579|20.3|R",
  };
  const WamoRunResult result = run({}, psv);
  ASSERT_EQ(wamo_->requests.size(), 3u);
  ASSERT_EQ(wamo_->requests[0].size(), 1u);  // the record without identifiers, by its converted line
  EXPECT_EQ(wamo_->requests[0][0].substr(0, 20), "     K21V32W  C2025 ");
  EXPECT_EQ(wamo_->requests[1],
            (std::vector<std::string>{"K21V32W D29", "L4eBVG000000CfiO010000A9a", "NOPE01 D29"}));
  // The tracklet WAMO does not know is asked by its converted line instead.
  ASSERT_EQ(wamo_->requests[2].size(), 1u);
  EXPECT_EQ(wamo_->requests[2][0].substr(0, 20), "     K21V32W  C2025 ");
  ASSERT_EQ(result.rows.size(), 5u);
  EXPECT_EQ(result.rows[1].identifier, "K21V32W D29");
  EXPECT_EQ(result.rows[3].identifier_kind, "obsid");
  EXPECT_EQ(result.rows[4].source, "not_found");
  EXPECT_EQ(result.rows[4].identifier_kind, "obs80");
  EXPECT_EQ(result.rows[4].identifier, wamo_->requests[2][0]);
  EXPECT_EQ(result.warnings, (std::vector<std::string>{
                                 "ADES wurde nach obs80 für WAMO umgewandelt; ADES-Zusatzfelder werden nicht an WAMO "
                                 "gesendet.",
                                 std::string(ADES_IDENTIFIERS_NOTE_PREFIX) + "4.",
                                 "WAMO had no record for 1 identifiers; their obs80 lines were asked instead / WAMO "
                                 "kannte 1 Kennungen nicht; stattdessen wurden ihre obs80-Zeilen gefragt."}));
}

TEST_F(IdentifierWorkflowTest, AnObsIdWamoDoesNotKnowIsAskedByItsAcknowledgedLine) {
  IdentifierList request;
  WamoIdentifier unknown{"L4eBVG000111CfiO010111A9a", "obsid", 7, {LINE_A}, "2025-11-13T20:31:07.318_0000Vm0a",
                         "ACK D29"};
  WamoIdentifier mangled{"L4eBVG000111CfiO010111A9b", "obsid", 8, {LINE_B.substr(5)}, {}, {}};
  request.identifiers = {unknown, mangled};
  const WamoRunResult result = run(std::move(request));
  EXPECT_EQ(wamo_->requests, (std::vector<std::vector<std::string>>{{unknown.text, mangled.text}, {LINE_A}}));
  // A line that could not go to WAMO leaves the identifier's own answer.
  EXPECT_EQ(described(result),
            (std::vector<std::string>{"obsid|" + mangled.text + "|not_found|not_found|" + mangled.text + "|-",
                                      "obs80|     K21V32W  C2025 11 13|found|published|" + obsid(1) + "|geometry"}));
  EXPECT_EQ(result.rows[1].ack_submission_id, "2025-11-13T20:31:07.318_0000Vm0a");
  EXPECT_EQ(result.rows[1].ack_line, "ACK D29");
}

// The same request gives the same rows whatever the cache held: answers
// read from the cache become rows on its decoding threads and, where some
// were cached, ahead of the rest, yet every row's elongation and opposition
// are those of its line read in the order asked, as for a run of the lines
// themselves: a tracklet shares its first line's values.
struct WarmthCase {
  std::string name;
  bool by_obsid;  // else the lines themselves are asked
  std::vector<std::size_t> asked_before;  // of the six, by an earlier run of the warm cache
};

void PrintTo(const WarmthCase& c, std::ostream* os) { *os << c.name; }

class CacheWarmth : public IdentifierWorkflowTest, public ::testing::WithParamInterface<WarmthCase> {
 protected:
  static inline const std::vector<std::string> LINES = {LINE_A, LINE_B, LINE_C, LINE_D, LINE_E, LINE_F};

  void SetUp() override {
    IdentifierWorkflowTest::SetUp();
    for (std::size_t i = 0; i < LINES.size(); ++i) {
      const int n = 21 + static_cast<int>(i);
      wamo_->records[obsid(n)] = json::array({record(LINES[i], n, true)});
      wamo_->records[LINES[i]] = json::array({record(LINES[i], n, true)});
    }
  }

  WamoRunResult run_fresh(const std::vector<std::size_t>& which, const std::string& cache) {
    configure_wamo_cache((dir_ / cache).string(), true);
    std::string text;
    for (std::size_t i : which) text += (GetParam().by_obsid ? obsid(21 + static_cast<int>(i)) : LINES[i]) + "\n";
    // Each run as the first of its process.
    _clear_recent_elongation_memory();
    return run(read_identifier_lines(text));
  }

  static std::map<std::string, WamoMatchRow> by_line(const WamoRunResult& result) {
    std::map<std::string, WamoMatchRow> rows;
    for (const WamoMatchRow& row : result.rows) EXPECT_TRUE(rows.emplace(row.input_line, row).second) << row.input_line;
    return rows;
  }
};

TEST_P(CacheWarmth, EveryFieldOfEveryRowIsTheColdRunsAndEachTrackletSharesItsFirstLinesGeometry) {
  const std::vector<std::size_t> all = {0, 1, 2, 3, 4, 5};
  const WamoRunResult cold = run_fresh(all, "cold.sqlite");
  run_fresh(GetParam().asked_before, "warm.sqlite");
  const std::size_t sent = wamo_->requests.size();
  const WamoRunResult warm = run_fresh(all, "warm.sqlite");
  if (GetParam().asked_before == all) {
    EXPECT_EQ(wamo_->requests.size(), sent);
    // Nothing asked anew: the rows keep their order too.
    ASSERT_EQ(warm.rows.size(), cold.rows.size());
    for (std::size_t i = 0; i < cold.rows.size(); ++i) EXPECT_EQ(warm.rows[i].input_line, cold.rows[i].input_line);
  }

  const std::map<std::string, WamoMatchRow> cold_rows = by_line(cold);
  const std::map<std::string, WamoMatchRow> warm_rows = by_line(warm);
  ASSERT_EQ(cold_rows.size(), LINES.size());
  ASSERT_EQ(warm_rows.size(), LINES.size());
  for (const auto& [line, row] : cold_rows) {
    const WamoMatchRow& other = warm_rows.at(line);
    EXPECT_EQ(other.observed_elongation_deg, row.observed_elongation_deg) << line;
    // Every field but the one saying where the answer came from.
    WamoMatchRow answered = other;
    answered.answered_from_cache = row.answered_from_cache;
    EXPECT_TRUE(answered == row) << "cold: " << row_json(row).dump() << "\nwarm: " << row_json(other).dump();
  }

  // The values a run of the six lines gives, from its own reading of them.
  _clear_recent_elongation_memory();
  const std::vector<ParsedObs80> read = parse_obs80_lines_from_source(LINES);
  for (std::size_t i = 0; i < LINES.size(); ++i) {
    const WamoMatchRow& row = warm_rows.at(LINES[i]);
    EXPECT_EQ(row.observed_elongation_deg, read[i].observed_elongation_deg) << LINES[i];
    EXPECT_EQ(row.opposition_index, read[i].opposition_index) << LINES[i];
    EXPECT_EQ(row.opposition_time_jd, read[i].opposition_time_jd) << LINES[i];
    // Lines B, C copy A; E, F copy D; A and D stand on their own.
    const std::size_t anchor = i < 3 ? 0 : 3;
    EXPECT_EQ(row.observed_elongation_deg, read[anchor].observed_elongation_deg) << LINES[i];
  }
  ASSERT_TRUE(read[0].observed_elongation_deg && read[3].observed_elongation_deg);
  EXPECT_NE(*read[0].observed_elongation_deg, *read[3].observed_elongation_deg);
}

INSTANTIATE_TEST_SUITE_P(ColdThenWarm, CacheWarmth,
                         ::testing::Values(WarmthCase{"ObsIdsAllCached", true, {0, 1, 2, 3, 4, 5}},
                                           WarmthCase{"ObsIdsTwoCached", true, {2, 4}},
                                           WarmthCase{"LinesAllCached", false, {0, 1, 2, 3, 4, 5}},
                                           WarmthCase{"LinesTwoCached", false, {2, 4}}),
                         [](const ::testing::TestParamInfo<WarmthCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vemora
