// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/program_root.h"
#include "base/time.h"
#include "engine/cache/response_cache.h"
#include "engine/formats/elongation_memory.h"
#include "engine/formats/obs80.h"
#include "engine/run/row_json.h"
#include "engine/run/workflow.h"
#include "net/http.h"
#include "tests/base/temp_dir.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const std::string URL = "https://wamo.test/api/wamo";

// One object at one station, each line with an internal designation in
// columns 57 to 63, which its query form leaves out. P stands alone; Q comes
// 70 minutes later and anchors its tracklet; R, 10 minutes after Q, copies Q
// when the lines are read.
std::string line_at(const char* day, const char* ra) {
  char text[96];
  std::snprintf(text, sizeof text, "     K24P05T  C2024 08 %s %s +12 34 56.7 int0001  18.5 V      F51", day, ra);
  return text;
}
const std::string LINE_P = line_at("07.00000", "12 34 56.78");
const std::string LINE_Q = line_at("07.04861", "12 40 00.00");
const std::string LINE_R = line_at("07.05556", "12 50 00.00");
const std::vector<std::string> LINES = {LINE_P, LINE_Q, LINE_R};

std::string query_form(const std::string& line) { return ParsedObs80::from_line_alone(line).query_line; }

// Plays a WAMO that holds the lines without their internal designations: it
// finds a line by its query form only and keys its answer by the text asked,
// so a line asked as written is not found and its query form's answer is
// keyed by a form other than the line. A batch answer leaves out the lines in
// `alone`, which are answered only when asked by themselves.
class QueryFormWamo : public net::HttpTransport {
 public:
  std::set<std::string> alone;

  net::HttpResponse send(const net::HttpRequest& request) override {
    const auto asked = json::parse(request.body).get<std::vector<std::string>>();
    json found = json::array();
    json not_found = json::array();
    for (const std::string& text : asked) {
      const auto held = std::find_if(LINES.begin(), LINES.end(), [&](const std::string& l) { return query_form(l) == text; });
      if (held == LINES.end()) {
        not_found.push_back(text);
        continue;
      }
      if (asked.size() > 1 && alone.count(text) != 0) continue;
      const std::string id = "L00000000000000000000000" + std::to_string(held - LINES.begin());
      found.push_back({{text, json::array({{{"obs80", text},
                                            {"obsid", id},
                                            {"status", "P"},
                                            {"status_decoded", text + " | (" + id + ") has been identified as (2024 PT5)"},
                                            {"submission_id", "2024-08-08T01:02:03.000_0000ABC"},
                                            {"iau_desig", "2024 PT5"}}})}});
    }
    net::HttpResponse response;
    response.status = 200;
    response.body = json{{"found", found}, {"malformed", json::array()}, {"not_found", not_found}}.dump();
    return response;
  }
};

// A line's rows are the same whatever the cache held, also when WAMO keyed
// its answer by another form of the line: answers read from the cache become
// rows on its decoding threads and, where some were cached, ahead of the
// rest, yet the memory of recent elongations takes the lines read from such
// keys in the order of the run's lines, as a cold run does.
struct WarmthCase {
  std::string name;
  std::vector<std::size_t> asked_before;  // of P, Q and R, by an earlier run of the warm cache
};

void PrintTo(const WarmthCase& c, std::ostream* os) { *os << c.name; }

class EchoedKeyWarmth : public ::testing::TestWithParam<WarmthCase> {
 protected:
  void SetUp() override {
    for (const char* name : {ENV_CACHE_DB, ENV_DISABLE_CACHE, ENV_ENABLE_CACHE}) ::unsetenv(name);
    dir_ = temp_.emplace("vemora_echoed_key_").path();
    root_ = std::make_unique<ScopedProgramRoot>(dir_);
    reset_wamo_cache_settings();
    sleeper_ = std::make_unique<ScopedSleepOverride>([](std::chrono::milliseconds) {});
    wamo_ = std::make_shared<QueryFormWamo>();
    wamo_->alone = {query_form(LINE_P), query_form(LINE_R)};
    transport_ = std::make_unique<net::ScopedTransportOverride>(wamo_);
  }
  void TearDown() override {
    transport_.reset();
    sleeper_.reset();
    reset_wamo_cache_settings();
    root_.reset();
    temp_.reset();
  }

  WamoRunResult run_fresh(const std::vector<std::size_t>& which, const std::string& cache) {
    configure_wamo_cache((dir_ / cache).string(), true);
    std::vector<std::string> lines;
    for (std::size_t i : which) lines.push_back(LINES[i]);
    WorkflowOptions options;
    options.api_url = URL;
    options.station_night = [](std::string_view, const std::optional<UtcTime>& t)
        -> std::optional<std::chrono::year_month_day> {
      if (!t) return std::nullopt;
      return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(*t));
    };
    // Each run as the first of its process.
    _clear_recent_elongation_memory();
    return run_wamo_workflow(lines, options);
  }

  static std::map<std::string, WamoMatchRow> by_line(const WamoRunResult& result) {
    std::map<std::string, WamoMatchRow> rows;
    for (const WamoMatchRow& row : result.rows) EXPECT_TRUE(rows.emplace(row.input_line, row).second) << row.input_line;
    return rows;
  }

  std::optional<testing_support::TempDir> temp_;
  fs::path dir_;
  std::unique_ptr<ScopedProgramRoot> root_;
  std::unique_ptr<ScopedSleepOverride> sleeper_;
  std::shared_ptr<QueryFormWamo> wamo_;
  std::unique_ptr<net::ScopedTransportOverride> transport_;
};

TEST_P(EchoedKeyWarmth, EveryFieldOfEveryRowIsTheColdRuns) {
  const std::vector<std::size_t> all = {0, 1, 2};
  const WamoRunResult cold = run_fresh(all, "cold.sqlite");
  run_fresh(GetParam().asked_before, "warm.sqlite");
  const WamoRunResult warm = run_fresh(all, "warm.sqlite");

  const std::map<std::string, WamoMatchRow> cold_rows = by_line(cold);
  const std::map<std::string, WamoMatchRow> warm_rows = by_line(warm);
  // P and R were answered under their query forms, Q by the batch.
  const std::vector<std::string> inputs = {query_form(LINE_P), LINE_Q, query_form(LINE_R)};
  ASSERT_EQ(cold_rows.size(), inputs.size());
  ASSERT_EQ(warm_rows.size(), inputs.size());
  for (const std::string& input : inputs) {
    ASSERT_EQ(cold_rows.count(input), 1u) << input;
    const WamoMatchRow& row = cold_rows.at(input);
    const WamoMatchRow& other = warm_rows.at(input);
    EXPECT_EQ(other.observed_elongation_deg, row.observed_elongation_deg) << input;
    // Every field but the one saying where the answer came from.
    WamoMatchRow answered = other;
    answered.answered_from_cache = row.answered_from_cache;
    EXPECT_TRUE(answered == row) << "cold: " << row_json(row).dump() << "\nwarm: " << row_json(other).dump();
  }

  // Once the lines are read, Q anchors the object; the batch's row for Q
  // keeps what reading gave it. Taken in the order of the lines, P, more than
  // an hour from that anchor, anchors anew with its own values, and R, 80
  // minutes after P, then has its own too, not Q's.
  for (std::size_t i = 0; i < LINES.size(); ++i) {
    const ParsedObs80 own = ParsedObs80::from_line_alone(LINES[i]);
    const WamoMatchRow& row = warm_rows.at(inputs[i]);
    EXPECT_EQ(row.observed_elongation_deg, own.observed_elongation_deg) << inputs[i];
    EXPECT_EQ(row.opposition_index, own.opposition_index) << inputs[i];
    EXPECT_EQ(row.opposition_time_jd, own.opposition_time_jd) << inputs[i];
  }
  _clear_recent_elongation_memory();
  const std::vector<ParsedObs80> read = parse_obs80_lines_from_source(LINES);
  ASSERT_TRUE(read[1].observed_elongation_deg && read[2].observed_elongation_deg);
  EXPECT_EQ(read[2].observed_elongation_deg, read[1].observed_elongation_deg);
  EXPECT_NE(warm_rows.at(inputs[2]).observed_elongation_deg, read[1].observed_elongation_deg);
}

INSTANTIATE_TEST_SUITE_P(ColdThenWarm, EchoedKeyWarmth,
                         ::testing::Values(WarmthCase{"AllCached", {0, 1, 2}}, WarmthCase{"LastLineCached", {2}},
                                           WarmthCase{"FirstLineCached", {0}}, WarmthCase{"NothingCached", {}}),
                         [](const ::testing::TestParamInfo<WarmthCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vemora
