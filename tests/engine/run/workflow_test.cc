// SPDX-License-Identifier: BSD-3-Clause
#include "engine/run/workflow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/program_root.h"
#include "base/time.h"
#include "engine/cache/response_cache.h"
#include "engine/run/writers.h"
#include "engine/wamo/wamo_id.h"
#include "net/http.h"
#include "tests/base/temp_dir.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ::testing::ElementsAre;

// Drives the whole workflow against a scripted WAMO and checks its requests, progress events,
// pauses and resulting rows. A test hands serve a rule that turns request lines into an answer,
// calls run, and then reads the recorded requests, events and waits beside the result. The fixture
// gives each test its own program root and cache database in a temporary directory, and takes over
// the sleeps so that long retry waits cost no time. Events and waits pile up over several runs
// within a test, so tests that look at one run clear them first.
const std::string URL = "https://wamo.test/api/wamo";

// An 80-column line of one object at station F51; `n` varies the day fraction
// so that every n gives a distinct observation.
std::string obs_line(int n, std::string_view extra_57_63 = "       ", int day = 7) {
  char buffer[128];
  // The view need not end in a null character, so it is copied into a string first; that temporary
  // lives until snprintf returns.
  std::snprintf(buffer, sizeof buffer, "     K24P05T  C2024 08 %02d.%05d 12 34 56.78 +12 34 56.7 %.7s  18.5 V      F51",
                day, n, std::string(extra_57_63).c_str());
  std::string line(buffer);
  // An ASSERT cannot be used in a function that returns a value, so a wrong width is reported and
  // the line still goes back.
  EXPECT_EQ(line.size(), 80u) << line;
  return line;
}

// Builds one answer item whose ID is "L" and n in 24 digits, 25 characters in all, given both as
// obsid and inside status_decoded. The submission ID is the same for all n, so a test about who
// submitted first must set its own.
json found_item(const std::string& line, int n) {
  char id[32];
  std::snprintf(id, sizeof id, "L%024d", n);
  return {{"obs80", line},
          {"obsid", id},
          {"status", "P"},
          {"status_decoded", line + " | (" + std::string(id) + ") has been identified as (2024 PT5) and published in MPS 123456."},
          {"submission_id", "2024-08-08T01:02:03.000_0000ABC"},
          {"submission_block_id", "2024-08-08T01:02:03.000_0000ABC_F51"},
          {"iau_desig", "2024 PT5"},
          {"ref", "MPS   123456"}};
}

// Plays WAMO from a rule over the request lines and records every request.
class ScriptedWamo : public net::HttpTransport {
 public:
  using Rule = std::function<net::HttpResponse(const std::vector<std::string>& lines)>;
  explicit ScriptedWamo(Rule rule) : rule_(std::move(rule)) {}

  net::HttpResponse send(const net::HttpRequest& request) override {
    std::vector<std::string> lines = json::parse(request.body).get<std::vector<std::string>>();
    // Recorded before the rule runs, so a request whose rule throws is counted as well.
    requests.push_back(lines);
    return rule_(lines);
  }

  std::vector<std::vector<std::string>> requests;

 private:
  Rule rule_;
};

net::HttpResponse ok(const json& body) {
  net::HttpResponse response;
  response.status = 200;
  response.body = body.dump();
  return response;
}

// A keyed answer naming every distinct line once, except those `drop` rejects.
ScriptedWamo::Rule keyed_answer(std::function<bool(const std::string&)> drop = {}) {
  return [drop](const std::vector<std::string>& lines) {
    json found = json::array();
    std::set<std::string> named;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (drop && drop(lines[i])) continue;
      // insert reports false for a text already named, so a line sent three times is answered
      // once. The item number is the position of the first copy in the request.
      if (!named.insert(lines[i]).second) continue;
      found.push_back({{lines[i], json::array({found_item(lines[i], static_cast<int>(i))})}});
    }
    return ok({{"found", found}, {"malformed", json::array()}, {"not_found", json::array()}});
  };
}

class WorkflowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cache settings left in the caller's environment would otherwise reach the runs.
    for (const char* name : {ENV_CACHE_DB, ENV_DISABLE_CACHE, ENV_ENABLE_CACHE}) ::unsetenv(name);
    dir_ = temp_.emplace("vemora_workflow_").path();
    root_ = std::make_unique<ScopedProgramRoot>(dir_);
    reset_wamo_cache_settings();
    // The cache starts switched off; tests about it turn it on with
    // configure_wamo_cache(std::nullopt, true).
    configure_wamo_cache((dir_ / "cache" / "wamo_cache.sqlite").string(), false);
    // Records the pauses and sorts them by length: 1500 ms goes to waits, while one of a few
    // milliseconds is kept as the name of the latest event.
    sleeper_ = std::make_unique<ScopedSleepOverride>([this](std::chrono::milliseconds d) {
      if (d >= std::chrono::seconds(1)) {
        waits.push_back(d);
      } else {
        // A pause may come before the first event, and back() on an empty vector is undefined.
        short_pauses_after.push_back(events.empty() ? std::string() : progress_event_name(events.back()));
      }
    });
  }
  // Takes the overrides down before the program root and the directory; the sleep override holds a
  // pointer to this fixture and must not outlast it.
  void TearDown() override {
    transport_override_.reset();
    sleeper_.reset();
    reset_wamo_cache_settings();
    root_.reset();
    temp_.reset();
  }

  // The reference returned stays good until the next call of serve, which replaces wamo_ and with
  // it the recorded requests.
  ScriptedWamo& serve(ScriptedWamo::Rule rule) {
    // The earlier override goes first: overrides restore in reverse order.
    transport_override_.reset();
    wamo_ = std::make_shared<ScriptedWamo>(std::move(rule));
    transport_override_ = std::make_unique<net::ScopedTransportOverride>(wamo_);
    return *wamo_;
  }

  // Fills in options that suit most tests and starts the workflow. A batch size of 0 puts all
  // lines into one batch.
  WamoRunResult run(const std::vector<std::string>& lines, int batch_size = 0,
                    const std::function<void(WorkflowOptions&)>& adjust = {}) {
    WorkflowOptions options;
    options.api_url = URL;
    options.batch_size = batch_size;
    // Stands in for the station's local night with the plain UTC date: any time on 7 August gives
    // 2024-08-07. Without a time there is no night.
    options.station_night = [](std::string_view, const std::optional<UtcTime>& t)
        -> std::optional<std::chrono::year_month_day> {
      if (!t) return std::nullopt;
      return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(*t));
    };
    options.progress_callback = [this](const ProgressEvent& event) { events.push_back(event); };
    // Runs last, so a test can replace whatever was set above, the progress callback included.
    if (adjust) adjust(options);
    return run_wamo_workflow(lines, options);
  }

  // An empty set means no filter and gives the names of all events, in the order they came.
  std::vector<std::string> event_names(std::set<std::string> only = {}) const {
    std::vector<std::string> names;
    for (const auto& event : events) {
      std::string name = progress_event_name(event);
      if (only.empty() || only.count(name)) names.push_back(name);
    }
    return names;
  }

  // Returns copies, which stay usable after events.clear().
  std::vector<ProgressEvent> events_named(const std::string& name) const {
    std::vector<ProgressEvent> out;
    for (const auto& event : events) {
      if (progress_event_name(event) == name) out.push_back(event);
    }
    return out;
  }

  // Members are destroyed in reverse order, so the directory declared first would go last even
  // without TearDown.
  std::optional<testing_support::TempDir> temp_;
  fs::path dir_;
  std::unique_ptr<ScopedProgramRoot> root_;
  std::unique_ptr<ScopedSleepOverride> sleeper_;
  std::shared_ptr<ScriptedWamo> wamo_;
  std::unique_ptr<net::ScopedTransportOverride> transport_override_;
  // Holds the events of all runs since the last clear, not just those of the latest.
  std::vector<ProgressEvent> events;
  // For each pause shorter than a second: the event that came before it.
  std::vector<std::string> short_pauses_after;
  std::vector<std::chrono::milliseconds> waits;
};

TEST_F(WorkflowTest, NoInputGivesAnEmptyResultAndTheBareEvents) {
  auto& wamo = serve(keyed_answer());
  WamoRunResult result = run({});
  EXPECT_TRUE(result.rows.empty());
  EXPECT_TRUE(wamo.requests.empty());
  EXPECT_THAT(event_names(), ElementsAre("start", "analysis_start", "analysis_done", "done"));
  // With no lines there is no batch, yet the reported size is 1 and not the 0 of the option.
  EXPECT_EQ(progress_int(events.front(), "batch_size"), 1);
  EXPECT_EQ(progress_int(events.front(), "batch_count"), 0);
}

// Each batch's event counts the rows so far by source, the earlier batches'
// with them; so does the final event.
TEST_F(WorkflowTest, BatchEventsCountAllRowsSoFarBySource) {
  std::vector<std::string> lines;
  for (int i = 0; i < 7; ++i) lines.push_back(obs_line(i));
  serve(keyed_answer([&](const std::string& line) { return line == lines[1] || line == lines[4]; }));
  // The two lines the batch answers leave out are asked singly: not found.
  WamoRunResult result = run(lines, 3);
  // The expected rows are running totals: 3 lines with 2 matched and 1 not found, then 6 with 4
  // and 2, then 7 with 5 and 2.
  std::vector<std::vector<long long>> counts;
  for (const auto& event : events_named("batch_end")) {
    counts.push_back({*progress_int(event, "processed_lines"), *progress_int(event, "matched_count"),
                      *progress_int(event, "not_found_count"), *progress_int(event, "error_count")});
  }
  EXPECT_THAT(counts, ElementsAre(std::vector<long long>{3, 2, 1, 0}, std::vector<long long>{6, 4, 2, 0},
                                  std::vector<long long>{7, 5, 2, 0}));
  const auto done = events_named("done");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(progress_int(done[0], "matched_count"), 5);
  EXPECT_EQ(progress_int(done[0], "not_found_count"), 2);
  EXPECT_EQ(result.matched_count, 5);
}

struct BatchingCase {
  int lines;
  int batch_size;
  // The number of the last line in each batch, counted from 1 over the whole input.
  std::vector<long long> batch_ends;
};

class WorkflowBatchingTest : public WorkflowTest, public ::testing::WithParamInterface<BatchingCase> {};

TEST_P(WorkflowBatchingTest, SlicesLinesIntoConsecutiveBatches) {
  const auto& param = GetParam();
  auto& wamo = serve(keyed_answer());
  std::vector<std::string> lines;
  for (int i = 0; i < param.lines; ++i) lines.push_back(obs_line(i));
  WamoRunResult result = run(lines, param.batch_size);

  std::vector<long long> ends;
  for (const auto& event : events_named("batch_start")) ends.push_back(*progress_int(event, "end_line"));
  EXPECT_EQ(ends, param.batch_ends);
  // One request per batch: a complete keyed answer must cause neither retries nor single queries.
  EXPECT_EQ(wamo.requests.size(), param.batch_ends.size());
  EXPECT_EQ(result.matched_count, param.lines);
  EXPECT_EQ(result.total_input_count, param.lines);
  EXPECT_EQ(result.rows.size(), static_cast<std::size_t>(param.lines));
}

// Size 0 takes the 2500 lines at once, size 1000 leaves a last batch of 500, and a negative size
// is treated as 1, giving the ends 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(Sizes, WorkflowBatchingTest,
                         ::testing::Values(BatchingCase{2500, 0, {2500}},
                                           BatchingCase{2500, 1000, {1000, 2000, 2500}},
                                           BatchingCase{3, -5, {1, 2, 3}}));

TEST_F(WorkflowTest, UnkeyedAnswersRetryWaitAndSplitDownToSingleQueries) {
  // Batches get a bare list; single-line queries get a proper answer.
  serve([](const std::vector<std::string>& lines) {
    // A bare list names no line, so it cannot be matched to the request and counts as a failed
    // batch answer.
    if (lines.size() > 1) return ok(json::array());
    return keyed_answer()(lines);
  });
  std::vector<std::string> lines;
  for (int i = 0; i < 5; ++i) lines.push_back(obs_line(i));
  WamoRunResult result = run(lines);

  std::vector<std::string> flow = event_names({"batch_retry", "batch_retry_wait", "batch_split"});
  // 5 lines split into 2 and 3; the 2 split into 1+1, the 3 into 1+2, that 2 into 1+1.
  std::vector<std::string> one_round = {"batch_retry", "batch_retry_wait", "batch_retry", "batch_retry_wait",
                                        "batch_split"};
  std::vector<std::string> expected;
  // One round for each segment of more than one line: the 5, its halves 2 and 3, and the 2 left
  // from splitting the 3.
  for (int round = 0; round < 4; ++round) expected.insert(expected.end(), one_round.begin(), one_round.end());
  EXPECT_EQ(flow, expected);

  auto splits = events_named("batch_split");
  EXPECT_EQ(progress_int(splits[0], "left_size"), 2);
  EXPECT_EQ(progress_int(splits[0], "right_size"), 3);
  EXPECT_EQ(progress_int(splits[0], "next_size"), 3);
  EXPECT_EQ(progress_int(splits[0], "depth"), 1);
  EXPECT_EQ(progress_text(splits[0], "reason"), "WAMO batch response was not keyed by obs80 lines");
  EXPECT_EQ(progress_text(splits[0], "first_line"), lines[0]);
  EXPECT_EQ(progress_text(splits[0], "last_line"), lines[4]);
  auto retries = events_named("batch_retry");
  // The event carries the number of the attempt about to start, so the two retries after the first
  // try are 2 and 3.
  EXPECT_EQ(progress_int(retries[0], "attempt"), 2);
  EXPECT_EQ(progress_int(retries[1], "attempt"), 3);
  // Four rounds with two waits each; the single queries add none.
  EXPECT_EQ(waits.size(), 8u);
  for (auto wait : waits) EXPECT_EQ(wait, std::chrono::seconds(10));
  EXPECT_EQ(result.matched_count, 5);
  std::vector<std::string> inputs;
  for (const auto& row : result.rows) inputs.push_back(row.input_line);
  // Splitting must not disturb the order: the left half is finished before the right, so the rows
  // follow the input.
  EXPECT_EQ(inputs, lines);
}

// The waits as recorded and the seconds as announced are kept apart because they can differ.
struct RetryWaitCase {
  std::optional<std::chrono::milliseconds> retry_wait;  // none: the default
  std::vector<std::chrono::milliseconds> waits;         // of a second or more
  long long wait_seconds;                               // as the events say
};

class WorkflowRetryWaitTest : public WorkflowTest, public ::testing::WithParamInterface<RetryWaitCase> {};

// Two lines whose batch is never keyed: two waits before the split.
TEST_P(WorkflowRetryWaitTest, WaitsAsLongAsTheOptionsSay) {
  const RetryWaitCase& c = GetParam();
  serve([](const std::vector<std::string>& lines) {
    if (lines.size() > 1) return ok(json::array());
    return keyed_answer()(lines);
  });
  const WamoRunResult result = run({obs_line(0), obs_line(1)}, 0, [&c](WorkflowOptions& options) {
    // An empty value leaves the option untouched, so that case tests the built-in wait of ten
    // seconds.
    if (c.retry_wait) options.retry_wait = *c.retry_wait;
  });
  EXPECT_EQ(waits, c.waits);
  const auto announced = events_named("batch_retry_wait");
  // The event comes twice even when the wait is zero and nothing is recorded in waits.
  ASSERT_EQ(announced.size(), 2u);
  for (const auto& event : announced) EXPECT_EQ(progress_int(event, "wait_seconds"), c.wait_seconds);
  EXPECT_EQ(result.matched_count, 2);
}

// A wait of 1500 ms is kept to the millisecond but announced as 2 whole seconds.
INSTANTIATE_TEST_SUITE_P(
    Waits, WorkflowRetryWaitTest,
    ::testing::Values(RetryWaitCase{std::nullopt, {std::chrono::seconds(10), std::chrono::seconds(10)}, 10},
                      RetryWaitCase{std::chrono::milliseconds(1500),
                                    {std::chrono::milliseconds(1500), std::chrono::milliseconds(1500)}, 2},
                      RetryWaitCase{std::chrono::milliseconds(0), {}, 0}));

TEST_F(WorkflowTest, KeyedAnswerMissingALineFallsBackToItsSingleQuery) {
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) lines.push_back(obs_line(i));
  const std::string dropped = lines[6];
  auto& wamo = serve([&](const std::vector<std::string>& request) {
    // The batch answer is keyed but leaves out one line, while the single query for that line
    // succeeds.
    if (request.size() > 1) return keyed_answer([&](const std::string& l) { return l == dropped; })(request);
    return keyed_answer()(request);
  });
  WamoRunResult result = run(lines);

  auto fallback = events_named("batch_keyed_missing_single_fallback");
  ASSERT_EQ(fallback.size(), 1u);
  EXPECT_EQ(progress_int(fallback[0], "missing"), 1);
  EXPECT_EQ(progress_int(fallback[0], "attempt"), 1);
  // One batch and one single query: a keyed answer with a gap is neither repeated nor split.
  ASSERT_EQ(wamo.requests.size(), 2u);
  EXPECT_THAT(wamo.requests[1], ElementsAre(dropped));
  EXPECT_EQ(result.matched_count, 10);
  EXPECT_EQ(result.rows.back().input_line, dropped);
  // One payload for the batch and one for the single query.
  EXPECT_EQ(result.raw_payloads.size(), 2u);
}

// A line sent twice in one batch has one answer per copy, whether WAMO echoes
// it once per copy or only once, and whether the answers come from WAMO or
// from the cache: a repeat must never multiply another copy's rows.
struct RepeatedLineCase {
  const char* name;
  bool echo_every_copy;  // the answer holds the text once per copy sent
  bool cache;
  std::size_t requests;   // batch, plus single queries for copies WAMO left out when no cache holds
                          // the answer the batch gave their text
};

class RepeatedLineTest : public WorkflowTest, public ::testing::WithParamInterface<RepeatedLineCase> {};

TEST_P(RepeatedLineTest, EveryCopyHasExactlyItsOwnRows) {
  const RepeatedLineCase& c = GetParam();
  if (c.cache) configure_wamo_cache(std::nullopt, true);
  // Three copies of one line around another, so a mix-up between copies would show as a wrong
  // number of rows for either text.
  std::vector<std::string> lines = {obs_line(1), obs_line(2), obs_line(1), obs_line(1)};
  auto& wamo = serve([&](const std::vector<std::string>& request) {
    if (!c.echo_every_copy) return keyed_answer()(request);
    json found = json::array();
    for (std::size_t i = 0; i < request.size(); ++i) {
      found.push_back({{request[i], json::array({found_item(request[i], static_cast<int>(i))})}});
    }
    return ok({{"found", found}, {"malformed", json::array()}, {"not_found", json::array()}});
  });
  // With the cache on, the second pass repeats the input. Requests are not reset between passes,
  // so the count below covers both.
  for (int pass = 0; pass < (c.cache ? 2 : 1); ++pass) {
    events.clear();
    WamoRunResult result = run(lines);
    SCOPED_TRACE(pass);
    EXPECT_EQ(result.duplicate_input_count, 2);
    EXPECT_EQ(result.matched_count, 4);
    std::vector<std::string> answered;
    for (const auto& row : result.rows) answered.push_back(row.input_line);
    // Compared without regard to order, since copies asked singly come after the batch's rows; how
    // often each text occurs still has to match.
    EXPECT_THAT(answered, ::testing::UnorderedElementsAreArray(lines));
  }
  // The second pass is served by the cache alone.
  EXPECT_EQ(wamo.requests.size(), c.requests);
  if (!c.echo_every_copy && !c.cache) {
    // Named once: the first copy takes that answer, the others are asked alone.
    ASSERT_EQ(wamo.requests.size(), 3u);
    EXPECT_THAT(wamo.requests[1], ElementsAre(lines[2]));
    EXPECT_THAT(wamo.requests[2], ElementsAre(lines[3]));
    auto fallback = events_named("batch_keyed_missing_single_fallback");
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(progress_int(fallback[0], "missing"), 2);
  }
}

// Named once without a cache costs the batch and two single queries, 3 requests. With the cache,
// the answer stored for the text also serves its other copies, so 1 is enough. The names may hold
// only letters, digits and underscores, as they become part of the test names.
INSTANTIATE_TEST_SUITE_P(Answers, RepeatedLineTest,
                         ::testing::Values(RepeatedLineCase{"named_once", false, false, 3},
                                           RepeatedLineCase{"named_once_cached", false, true, 1},
                                           RepeatedLineCase{"echoed_per_copy", true, false, 1},
                                           RepeatedLineCase{"echoed_per_copy_cached", true, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkflowTest, PartlyCachedSegmentAsksOnlyForTheMissingLines) {
  configure_wamo_cache(std::nullopt, true);
  std::vector<std::string> lines;
  for (int i = 0; i < 5; ++i) lines.push_back(obs_line(i));
  auto& wamo = serve(keyed_answer());
  run({lines[0], lines[2], lines[4]});  // a keyed batch answer leaves per-line entries
  ASSERT_EQ(wamo.requests.size(), 1u);
  events.clear();

  WamoRunResult result = run(lines);
  auto hit = events_named("cache_hit");
  ASSERT_EQ(hit.size(), 1u);
  EXPECT_EQ(progress_int(hit[0], "hits"), 3);
  EXPECT_EQ(progress_int(hit[0], "misses"), 2);
  ASSERT_EQ(wamo.requests.size(), 2u);
  // The two gaps travel together in one batch and are not asked singly.
  EXPECT_THAT(wamo.requests[1], ElementsAre(lines[1], lines[3]));
  EXPECT_EQ(result.matched_count, 5);
  // Cached lines come first, in line order.
  EXPECT_EQ(result.rows[0].input_line, lines[0]);
  EXPECT_EQ(result.rows[1].input_line, lines[2]);
  EXPECT_EQ(result.rows[2].input_line, lines[4]);
}

TEST_F(WorkflowTest, LargeSegmentReadsTheCacheInPiecesWithTheSameRowsAndCounts) {
  configure_wamo_cache(std::nullopt, true);
  std::vector<std::string> lines;
  std::vector<std::string> cached_lines;
  for (int i = 0; i < 4500; ++i) {
    lines.push_back(obs_line(i));
    // Scattered hits first, then a solid stretch: 1500 multiples of three and 67 others from 4400
    // on make 1567 cached lines and 2933 missing ones.
    if (i % 3 == 0 || i >= 4400) cached_lines.push_back(lines.back());
  }
  auto& wamo = serve(keyed_answer());
  run(cached_lines);
  ASSERT_EQ(wamo.requests.size(), 1u);
  events.clear();

  WamoRunResult result = run(lines);
  auto hit = events_named("cache_hit");
  // A single event must cover the whole segment, however many pieces the reading took.
  ASSERT_EQ(hit.size(), 1u);
  EXPECT_EQ(progress_int(hit[0], "size"), 4500);
  EXPECT_EQ(progress_int(hit[0], "hits"), static_cast<long long>(cached_lines.size()));
  EXPECT_EQ(progress_int(hit[0], "misses"), static_cast<long long>(4500 - cached_lines.size()));
  EXPECT_EQ(progress_int(hit[0], "rows"), static_cast<long long>(cached_lines.size()));
  ASSERT_EQ(wamo.requests.size(), 2u);
  EXPECT_EQ(wamo.requests[1].size(), 4500 - cached_lines.size());
  EXPECT_EQ(wamo.requests[1].front(), lines[1]);
  ASSERT_EQ(result.rows.size(), 4500u);
  for (std::size_t i = 0; i < cached_lines.size(); ++i) EXPECT_EQ(result.rows[i].input_line, cached_lines[i]) << i;
  EXPECT_EQ(result.rows[cached_lines.size()].input_line, lines[1]);
  // Cached lines bring one payload each and the one batch request adds another, 1568 in all.
  EXPECT_EQ(result.raw_payloads.size(), cached_lines.size() + 1);

  // The batch answer's lines were stored right after the reading: a third run
  // finds everything and asks nothing.
  events.clear();
  const auto started = std::chrono::steady_clock::now();
  WamoRunResult again = run(lines);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "no wait for a lock";
  EXPECT_EQ(wamo.requests.size(), 2u);
  EXPECT_EQ(progress_int(events_named("cache_hit").at(0), "hits"), 4500);
  // Only the lengths are compared because the order differs: the second run put its cached lines
  // first, while the third finds them all cached and keeps the input order.
  EXPECT_EQ(table_csv(again.rows).size(), table_csv(result.rows).size());
}

// All batches of a run read the cache through one lookup, which must let its
// read lock go before a batch's answers are stored: a later batch then finds
// them (here the third batch repeats the lines of the second).
TEST_F(WorkflowTest, BatchesShareOneCacheLookupThatSeesWhatEarlierBatchesStored) {
  configure_wamo_cache(std::nullopt, true);
  std::vector<std::string> cached;
  std::vector<std::string> fresh;
  // The same n on days 7 and 8 gives two different lines, so the two sets do not overlap.
  for (int i = 0; i < 300; ++i) {
    cached.push_back(obs_line(i, "       ", 7));
    fresh.push_back(obs_line(i, "       ", 8));
  }
  auto& wamo = serve(keyed_answer());
  run(cached);
  ASSERT_EQ(wamo.requests.size(), 1u);
  events.clear();

  std::vector<std::string> lines = cached;
  lines.insert(lines.end(), fresh.begin(), fresh.end());
  lines.insert(lines.end(), fresh.begin(), fresh.end());
  // Batches of 300 match the three groups exactly: cached, fresh, and the fresh ones again.
  WamoRunResult result = run(lines, 300);
  ASSERT_EQ(wamo.requests.size(), 2u);
  EXPECT_EQ(wamo.requests[1], fresh);
  std::vector<std::pair<long long, long long>> hits;
  for (const auto& event : events_named("cache_hit")) {
    hits.emplace_back(*progress_int(event, "batch_index"), *progress_int(event, "hits"));
  }
  // Batch 2 has no hit and sends no cache_hit event; batch 3 finds all 300 lines that batch 2 has
  // just stored.
  EXPECT_THAT(hits, ElementsAre(std::pair(1LL, 300LL), std::pair(3LL, 300LL)));
  ASSERT_EQ(result.rows.size(), 900u);
  // The third group's rows start at index 600 and must agree with those at 300, which came
  // straight from the answer.
  for (std::size_t i = 0; i < 300; ++i) {
    EXPECT_EQ(result.rows[600 + i].input_line, fresh[i]) << i;
    EXPECT_EQ(result.rows[600 + i].submission_id, result.rows[300 + i].submission_id) << i;
  }
}

// The display thread of a window gets its turns from the system; the run
// pauses only where the discovery evaluation gives it one.
TEST_F(WorkflowTest, EventsFollowEachOtherWithoutPauses) {
  configure_wamo_cache(std::nullopt, true);
  serve(keyed_answer());
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) lines.push_back(obs_line(i));
  run(lines, 10);
  run(lines, 10);  // from the cache
  // The hits come from the second run alone, while the six batch_end events below count both runs.
  EXPECT_EQ(events_named("cache_hit").size(), 3u);
  EXPECT_EQ(events_named("batch_end").size(), 6u);
  // Each also accepts an empty list, so a run without short pauses passes too.
  EXPECT_THAT(short_pauses_after, ::testing::Each(std::string("analysis_progress")));
}

TEST_F(WorkflowTest, RowsOnlyRunKeepsNeitherAnswersNorInterimCopiesAndGivesTheSameRows) {
  serve(keyed_answer());
  std::vector<std::string> lines;
  for (int i = 0; i < 5; ++i) lines.push_back(obs_line(i));
  WamoRunResult full = run(lines, 2);
  // Five lines in batches of two make three batches, each with its answer kept.
  ASSERT_EQ(full.raw_payloads.size(), 3u);
  for (const auto& event : events_named("batch_end")) EXPECT_TRUE(event.count("partial_rows"));
  events.clear();

  WamoRunResult lean = run(lines, 2, [](WorkflowOptions& options) {
    // Switches off both things a caller may not need: the answers as received and the rows copied
    // into the batch events.
    options.keep_raw_payloads = false;
    options.include_partial_rows = false;
  });
  EXPECT_TRUE(lean.raw_payloads.empty());
  auto ends = events_named("batch_end");
  ASSERT_EQ(ends.size(), 3u);
  // The key must be missing altogether, not present with an empty list.
  for (const auto& event : ends) EXPECT_FALSE(event.count("partial_rows"));
  // The table, the text and the discovery summary are what a user gets, and leaving out the extras
  // must not change them.
  EXPECT_EQ(table_csv(lean.rows), table_csv(full.rows));
  EXPECT_EQ(result_text(lean.rows), result_text(full.rows));
  EXPECT_EQ(lean.discovery_summary, full.discovery_summary);
}

// A run that keeps no answers reads its cached answers from their text,
// without a tree, except those of another shape; either way its rows are those
// of a run that parses every answer, but for the answer fields it keeps.
TEST_F(WorkflowTest, RowsOnlyRunReadsCachedAnswersFromTheirTextWithTheRowsOfAFullRun) {
  configure_wamo_cache(std::nullopt, true);
  std::vector<std::string> lines;
  // Dividing by 200 spreads the lines over the days 7, 8 and 9, so the discovery evaluation has
  // several nights to work on.
  for (int i = 0; i < 600; ++i) lines.push_back(obs_line(i, "       ", 7 + i / 200));
  serve([](const std::vector<std::string>& sent) {
    json found = json::array();
    // The index starts anew in each request, so every batch of 250 or less holds the special
    // shapes at 7, 9, 11, 57 and so on.
    for (std::size_t i = 0; i < sent.size(); ++i) {
      json item = found_item(sent[i], static_cast<int>(i));
      if (i % 50 == 7) item["priority"] = 3;  // a number: read by the full parser
      if (i % 50 == 9) item["wamo_code"] = "(K24P05T2024080712345678Z)";
      // The accented letter and the tab put a multi-byte character and a JSON escape into the
      // stored text, which a reader without the full parser must decode alike.
      if (i % 50 == 11) item["status_decoded"] = sent[i] + " | (L0000000000000000000001) caf\u00e9\tP";
      // Two items for one line give two rows, hence 1200 rows for 600 lines.
      found.push_back({{sent[i], json::array({item, found_item(sent[i], 1000)})}});
    }
    return ok({{"found", found}, {"malformed", json::array()}, {"not_found", json::array()}});
  });
  run(lines, 250);  // stores every line's answer
  const std::size_t requests = wamo_->requests.size();

  WamoRunResult full = run(lines, 250);
  WamoRunResult lean = run(lines, 250, [](WorkflowOptions& options) { options.keep_raw_payloads = false; });
  // Neither run may send a request, or the comparison would not be about cached answers.
  EXPECT_EQ(wamo_->requests.size(), requests);
  ASSERT_EQ(full.rows.size(), 1200u);
  ASSERT_EQ(lean.rows.size(), full.rows.size());
  for (std::size_t i = 0; i < full.rows.size(); ++i) {
    WamoMatchRow expected = full.rows[i];
    // Reduces the full row to the fields a lean run keeps, so that whole rows can be compared.
    _keep_wamo_id_fields_only(expected);
    ASSERT_EQ(lean.rows[i], expected) << i;
  }
  EXPECT_EQ(lean.discovery_summary, full.discovery_summary);
  EXPECT_EQ(lean.warnings, full.warnings);
}

TEST_F(WorkflowTest, CacheOnlyWithNothingCachedSendsNothing) {
  // The third argument makes the cache the sole source: a miss becomes an error and is not sent
  // on.
  configure_wamo_cache(std::nullopt, true, true);
  auto& wamo = serve(keyed_answer());
  std::vector<std::string> lines = {obs_line(1), obs_line(2)};
  WamoRunResult result = run(lines);
  EXPECT_TRUE(wamo.requests.empty());
  ASSERT_EQ(result.rows.size(), 2u);
  EXPECT_EQ(result.error_count, 2);
  EXPECT_EQ(result.rows[0].status_code, "cache_miss");
  // The message says "single" because the lines missing from the cache end up being looked up one
  // by one, each with an error of its own.
  EXPECT_EQ(result.rows[0].reason, "WAMO cache miss (single, 1 line): " + lines[0]);
  // Each miss leaves a payload naming the error and the cache_only setting, so payloads still
  // match the lines one to one.
  ASSERT_EQ(result.raw_payloads.size(), 2u);
  EXPECT_EQ(result.raw_payloads[1], (json{{"error", "WAMO cache miss (single, 1 line): " + lines[1]},
                                          {"cache_only", true}}));
}

TEST_F(WorkflowTest, SingleQueryTriesTheQueryLineWhenTheRawLineFindsNothing) {
  // Both forms agree except in columns 57 to 63, which the query form leaves blank.
  std::string raw = obs_line(3, "abc1234");
  std::string query = obs_line(3);
  auto& wamo = serve([&](const std::vector<std::string>& request) {
    if (request.front() == raw) return ok({{"found", json::array()}, {"not_found", json::array({raw})}});
    return keyed_answer()(request);
  });
  WamoRunResult result = run({raw});
  ASSERT_EQ(wamo.requests.size(), 2u);
  EXPECT_THAT(wamo.requests[1], ElementsAre(query));
  // Two requests but one payload: the empty first answer is not kept beside the one that found the
  // line.
  ASSERT_EQ(result.raw_payloads.size(), 1u);
  EXPECT_EQ(result.matched_count, 1);
  EXPECT_EQ(result.not_found_count, 0);
  // The found row belongs to the line WAMO echoed, which is the query form.
  EXPECT_EQ(result.rows[0].input_line, query);
}

TEST_F(WorkflowTest, NetworkFailureOfASingleQueryBecomesAnErrorRow) {
  serve([](const std::vector<std::string>&) -> net::HttpResponse {
    throw net::HttpError(net::HttpError::Kind::kConnect, "Connection refused");
  });
  WamoRunResult result = run({obs_line(1)});
  ASSERT_EQ(result.rows.size(), 1u);
  EXPECT_EQ(result.rows[0].source, "error");
  EXPECT_EQ(result.rows[0].status_code, "error");
  EXPECT_EQ(result.rows[0].reason, "Network error: Connection refused");
  // There was no answer to keep, so an empty object takes its place in the list.
  EXPECT_EQ(result.raw_payloads, std::vector<json>{json::object()});
}

// A host that is not there or an endpoint that moved fails each batch with
// its one request: no waits, no halves, no single lines. A passing fault
// (an HTTP 503) keeps its retries.
TEST_F(WorkflowTest, UnreachableOrMovedEndpointFailsEachBatchAtOnce) {
  struct Case {
    const char* name;
    std::function<net::HttpResponse()> answer;
    std::string reason;
  };
  const Case cases[] = {
      {"refused",
       []() -> net::HttpResponse {
         // Here and in the next case the error is built with true as its third argument, and the
         // run must then give up on the batch at once.
         throw net::HttpError(net::HttpError::Kind::kConnect, "Failed to connect to wamo.test port 443", true);
       },
       "Network error: Failed to connect to wamo.test port 443"},
      {"name_not_resolved",
       []() -> net::HttpResponse {
         throw net::HttpError(net::HttpError::Kind::kConnect, "Could not resolve host: wamo.test", true);
       },
       "Network error: Could not resolve host: wamo.test"},
      {"moved",
       [] {
         net::HttpResponse response;
         response.status = 301;
         // The target address appears in the reason given to the user; the run does not go there
         // by itself.
         response.redirect_url = "http://127.0.0.1:8081/api/wamo";
         return response;
       },
       "WAMO endpoint moved to http://127.0.0.1:8081/api/wamo: set --api-url"},
  };
  std::vector<std::string> lines;
  for (int n = 1; n <= 20; ++n) lines.push_back(obs_line(n));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture lives through all the cases, so records of the case before would spoil the
    // counts.
    waits.clear();
    events.clear();
    auto& wamo = serve([&](const std::vector<std::string>&) { return c.answer(); });
    WamoRunResult result = run(lines, 10);
    // Twenty lines in batches of ten: one request per batch, and the second batch is still tried
    // after the first has failed.
    EXPECT_EQ(wamo.requests.size(), 2u);
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(event_names({"batch_retry", "batch_split"}).empty());
    ASSERT_EQ(result.rows.size(), 20u);
    EXPECT_EQ(result.error_count, 20);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(result.rows[i].input_line, lines[i]);
      EXPECT_EQ(result.rows[i].status_code, "error");
      EXPECT_EQ(result.rows[i].reason, c.reason);
    }
    // One payload for each failed line, not one for each batch.
    EXPECT_EQ(result.raw_payloads.size(), 20u);
  }

  waits.clear();
  serve([](const std::vector<std::string>&) {
    net::HttpResponse response;
    response.status = 503;
    return response;
  });
  WamoRunResult passing = run({obs_line(1), obs_line(2)});
  // The batch of two waits twice before it is split; the single queries then fail with the 503
  // without a further long wait.
  EXPECT_EQ(waits.size(), 2u);
  EXPECT_EQ(passing.rows[0].reason, "HTTP 503");
}

// An answer naming lines that were never sent (here one that would have won:
// it was submitted first) gives neither rows nor a winner; the run says how
// many such lines it left out. A single line's answer with nothing for it
// still gives the line a row.
TEST_F(WorkflowTest, AnswersForUnsentLinesAreLeftOutAndEverySentLineHasARow) {
  // Both unsent lines lie on 6 August, one night before the sent ones.
  const std::string phantom_a = obs_line(90, "       ", 6);
  const std::string phantom_b = obs_line(91, "       ", 6);
  const std::vector<std::string> lines = {obs_line(1), obs_line(2), obs_line(3)};
  auto& wamo = serve([&](const std::vector<std::string>& request) {
    if (request.size() == 1) {
      // The single query of the third line: the line keyed without items,
      // and an unsent line already reported by the batch.
      return ok({{"found", json::array({{{request[0], json::array()}, {phantom_a, json::array({found_item(phantom_a, 90)})}}})}});
    }
    // The earlier submission on 6 August beats the 8 August of the other items, so this line would
    // take the credit if it were let in.
    json first = found_item(phantom_a, 90);
    first["submission_id"] = "2024-08-06T23:00:00.000_0000ABC";
    return ok({{"found", json::array({{{request[0], json::array({found_item(request[0], 1)})},
                                       {request[1], json::array({found_item(request[1], 2)})},
                                       {phantom_a, json::array({first})}},
                                      found_item(phantom_b, 91)})}});
  });
  const WamoRunResult result = run(lines);
  // The batch and one single query for the third line, which the batch's answer did not name.
  ASSERT_EQ(wamo.requests.size(), 2u);
  ASSERT_EQ(result.rows.size(), 3u);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(result.rows[i].input_line, lines[i]);
  EXPECT_EQ(result.rows[2].source, "not_found");
  EXPECT_EQ(result.rows[2].reason, "WAMO returned nothing for this input line");
  EXPECT_EQ(result.matched_count, 2);
  // The unsent line of the night before would have given the object its
  // second night and itself the credit; the sent lines hold one night only.
  for (const auto& row : result.rows) EXPECT_FALSE(row.is_discovery) << row.input_line;
  const std::string warning =
      "WAMO answers for lines that were not sent left out / WAMO-Antworten für nicht gesendete Zeilen verworfen: 2. "
      "They give no rows and no discovery winner.";
  // The count is 2 although phantom_a comes in both answers, because a line is counted once;
  // phantom_b comes as a bare item, not under a line key, and is caught as well.
  EXPECT_EQ(std::count(result.warnings.begin(), result.warnings.end(), warning), 1);
}

TEST_F(WorkflowTest, RefusedLinesAreCountedAndWarnedOnceAndEveryLineIsAccountedFor) {
  serve(keyed_answer());
  std::vector<std::string> lines = {obs_line(1), "free text", "", obs_line(2) + " ", "K24P05T 2024 08 07",
                                    obs_line(3)};
  WamoRunResult result = run(lines);
  // Refused are the free text, the line with 81 characters and the short designation line. The
  // empty line counts neither as refused nor as input, so six entries give 3 and 2.
  EXPECT_EQ(result.ignored_input_count, 3);
  EXPECT_EQ(result.total_input_count, 2);
  EXPECT_THAT(result.warnings,
              ::testing::Contains(
                  "WAMO ignored non-obs80 input before upload / Nicht-OBS80-Zeilen vor Upload ignoriert: 3. Uploaded "
                  "lines must be exactly 80 characters wide and contain a parseable obs80 date, coordinates, and "
                  "station code."));
  // The four outcomes must add up to the accepted lines, so that none is lost or counted twice.
  EXPECT_EQ(result.matched_count + result.error_count + result.not_found_count + result.malformed_count, 2);
}

TEST_F(WorkflowTest, FoundRowsPassTheIdCheckGeometryAndDiscovery) {
  serve(keyed_answer());
  // Two nights of one object: enough for a discovery.
  WamoRunResult result = run({obs_line(1, "       ", 7), obs_line(2, "       ", 8)});
  ASSERT_EQ(result.rows.size(), 2u);
  const auto& first = result.rows[0];
  // The "L" and 24 digits of found_item, read back out of the decoded status text.
  EXPECT_EQ(first.wamo_code.size(), 25u);
  EXPECT_TRUE(first.wamo_code_is_valid);
  EXPECT_TRUE(first.submitted_at.has_value());
  EXPECT_TRUE(first.observed_elongation_deg.has_value());
  int winners = 0;
  for (const auto& row : result.rows) winners += row.is_discovery ? 1 : 0;
  // Credit goes to one row, not to both rows of the object.
  EXPECT_EQ(winners, 1);
  EXPECT_FALSE(result.discovery_summary.empty());
  auto done = events_named("done");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(progress_int(done[0], "matched_count"), 2);
}

TEST_F(WorkflowTest, LargeRunChecksEveryRowAndReportsEachStageInOrder) {
  // Enough rows for the per-row passes to share the work with a second
  // thread; every 1000th answer carries a malformed ID, in both halves.
  constexpr int COUNT = 9000;
  serve([](const std::vector<std::string>& lines) {
    json found = json::array();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      json item = found_item(lines[i], static_cast<int>(i));
      // Hits positions 999, 1999 and so on up to 8999, nine rows in all. The shorter ID in the
      // decoded text is what makes the check fail there.
      if (i % 1000 == 999) {
        item["status_decoded"] = lines[i] + " | (L0000000000000000000001) has been identified as (2024 PT5).";
      }
      found.push_back({{lines[i], json::array({item})}});
    }
    return ok({{"found", found}, {"malformed", json::array()}, {"not_found", json::array()}});
  });
  std::vector<std::string> lines;
  // Three days with 3000 lines each; n stays below 100000, so the width of 80 is kept.
  for (int i = 0; i < COUNT; ++i) lines.push_back(obs_line(i, "       ", 7 + i / 3000));
  WamoRunResult result = run(lines);

  ASSERT_EQ(result.rows.size(), static_cast<std::size_t>(COUNT));
  for (int i = 0; i < COUNT; ++i) {
    const auto& row = result.rows[i];
    // ASSERT stops at the first bad row, which spares the log thousands of equal failures.
    ASSERT_EQ(row.wamo_code_is_valid, i % 1000 != 999) << i;
    ASSERT_EQ(row.wamo_code_warning.empty(), i % 1000 != 999) << i;
    ASSERT_TRUE(row.observed_elongation_deg.has_value()) << i;
  }

  std::vector<std::pair<std::string, long long>> reported;
  for (const auto& event : events_named("postprocess_progress")) {
    reported.emplace_back(std::get<std::string>(event.at("stage")), *progress_int(event, "processed"));
  }
  std::vector<std::pair<std::string, long long>> expected;
  for (const char* stage : {"WAMO-IDs", "Geometrie"}) {
    expected.emplace_back(stage, 1);
    // For 9000 rows a stage reports 1, then 1000, 2000 and so on to 9000, ten events each. The ID
    // stage must be finished before the geometry stage begins, even with the work shared.
    for (long long n = 1000; n <= COUNT; n += 1000) expected.emplace_back(stage, n);
  }
  EXPECT_EQ(reported, expected);
}

TEST(RowGeometry, RowWithElongationIsLeftUntouched) {
  WamoMatchRow row;
  row.observation_datetime = UtcTime{} + std::chrono::hours(24 * 365 * 50);
  row.observed_elongation_deg = 42.0;
  // The line does hold coordinates, so the empty texts below show that the function returned
  // before reading them.
  row.input_line = obs_line(1);
  _augment_observation_geometry(row);
  EXPECT_EQ(row.ra_text, "");
  EXPECT_EQ(row.dec_text, "");
  EXPECT_EQ(row.observed_elongation_deg, 42.0);
}

TEST(RowGeometry, FixedColumnsFillTheCoordinatesAndTheOppositionContext) {
  WamoMatchRow row;
  // 18250 days after the start of 1970 is 20 December 2019. The row has no observation time, and
  // the elongation must be filled all the same.
  row.submitted_at = UtcTime{} + std::chrono::hours(24 * 365 * 50);
  row.input_line = obs_line(1);
  _augment_observation_geometry(row);
  // Taken from columns 33 to 43 and 45 to 55 of the line.
  EXPECT_EQ(row.ra_text, "12 34 56.78");
  EXPECT_EQ(row.dec_text, "+12 34 56.7");
  EXPECT_TRUE(row.observed_elongation_deg.has_value());
  EXPECT_TRUE(row.opposition_index.has_value());
}

TEST_F(WorkflowTest, StopRequestEndsTheRunBeforeTheNextBatch) {
  auto& wamo = serve(keyed_answer());
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) lines.push_back(obs_line(i));
  bool stop = false;
  EXPECT_THROW(run(lines, 10,
                   [&](WorkflowOptions& options) {
                     // Replaces the fixture's callback, so it has to record the events itself; the
                     // stop is raised at the end of the first batch.
                     options.progress_callback = [&](const ProgressEvent& event) {
                       events.push_back(event);
                       if (progress_event_name(event) == "batch_end") stop = true;
                     };
                     options.stop_requested = [&] { return stop; };
                   }),
               WorkflowStopped);
  // One of three batches went out. The exception leaves no result to inspect, so the requests and
  // events are the evidence.
  EXPECT_EQ(wamo.requests.size(), 1u);
  // No event may follow the batch that was finished, not even "done".
  EXPECT_EQ(event_names().back(), "batch_end");
}

}  // namespace
}  // namespace vemora
