// SPDX-License-Identifier: BSD-3-Clause
#include "audit/backward_audit.h"

#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/program_root.h"
#include "base/time.h"
#include "tests/audit/audit_test_support.h"
#include "tests/base/scoped_env.h"

namespace vemora::audit {
namespace {

using testing::comparison_row;
using testing::read_file;
using testing::TempRoot;

// A fake comparison per number: differences at the numbers listed, every call
// recorded with its arguments.
class FakeAudit {
 public:
  // With the default empty set no number differs.
  explicit FakeAudit(std::set<std::int64_t> differing = {}) : differing_(std::move(differing)) {}

  // The hooks point back to this object, so it has to outlive every run that uses them.
  AuditHooks hooks() {
    AuditHooks h;
    h.run_one = [this](const std::filesystem::path& cli, std::int64_t obj, const std::filesystem::path& root,
                       const std::filesystem::path& work, std::chrono::seconds timeout,
                       std::chrono::seconds object_timeout, int batch_size, const ObservatoryCodes& names) {
      // Numbers accumulate over the run, while the other recorded arguments keep the values of the
      // latest call.
      numbers.push_back(obj);
      cli_path = cli;
      root_dir = root;
      work_dir = work;
      timeouts = {timeout, object_timeout};
      batch = batch_size;
      station_count = names.size();
      const bool differ = differing_.count(obj) != 0;
      // No station names are set, so the name columns of the reports stay empty in these tests.
      return comparison_row({{"object", std::to_string(obj)},
                             {"mpc_station_code", "568"},
                             {"wamo_station", differ ? "T12" : "568"},
                             {"mpc_comparison_basis", "Discovery day/by"},
                             {"mpc_comparison_value", "day 2004-01-01"}});
    };
    h.object_exists = [this](std::int64_t number, std::chrono::seconds) {
      probes.push_back(number);
      // Models an unbroken range of existing numbers up to latest. With the default of 0 no
      // positive number exists.
      return number <= latest;
    };
    // Two entries, so a station_count of 2 proves that the loaded table reached the comparison.
    h.load_station_names = [] { return ObservatoryCodes{{"568", "Mauna Kea"}, {"T12", "Tenerife"}}; };
    return h;
  }

  std::vector<std::int64_t> numbers;
  std::vector<std::int64_t> probes;
  std::int64_t latest = 0;
  std::filesystem::path cli_path, root_dir, work_dir;
  std::pair<std::chrono::seconds, std::chrono::seconds> timeouts;
  int batch = 0;
  std::size_t station_count = 0;

 private:
  std::set<std::int64_t> differing_;
};

class BackwardAudit : public ::testing::Test {
 protected:
  // TZ is already set by tz_ at this point; tzset makes the C library use it.
  void SetUp() override { ::tzset(); }
  std::vector<std::string> texts;
  // Collects the progress texts in order. The returned function refers to the fixture and is valid
  // only during the test.
  ProgressFn progress() {
    return [this](const std::string& text) { texts.push_back(text); };
  }
  testing_support::ScopedEnv tz_{"TZ", "UTC"};
  TempRoot root_;
};

TEST_F(BackwardAudit, MaxChecksThreeFromFiveHundred) {
  FakeAudit fake;
  AuditSettings settings;
  settings.start_number = 500;
  settings.max_checks = 3;
  // Three different values, 12, 34 and 56, make swapped arguments visible in the checks below.
  settings.timeout = std::chrono::seconds(12);
  settings.object_timeout = std::chrono::seconds(34);
  settings.batch_size = 56;
  const AuditResult result = run_backward_audit(settings, progress(), nullptr, fake.hooks());
  EXPECT_EQ(fake.numbers, (std::vector<std::int64_t>{500, 499, 498}));
  EXPECT_EQ(texts, (std::vector<std::string>{"Prüfe 500 (1)", "Prüfe 499 (2)", "Prüfe 498 (3)"}));
  EXPECT_EQ(result.checked, 3);
  EXPECT_EQ(result.start_number, 500);
  EXPECT_FALSE(result.first_difference);
  // A given start number makes the search for the latest number unnecessary.
  EXPECT_TRUE(fake.probes.empty());
  EXPECT_EQ(fake.cli_path, executable_dir() / "vemora_cli");
  EXPECT_EQ(fake.root_dir, root_.path());
  EXPECT_EQ(fake.work_dir, root_.reports() / "vemora_backward_audit_work");
  // The runner creates the work folder itself; the test only provides the temporary root.
  EXPECT_TRUE(std::filesystem::is_directory(fake.work_dir));
  EXPECT_EQ(fake.timeouts.first, std::chrono::seconds(12));
  EXPECT_EQ(fake.timeouts.second, std::chrono::seconds(34));
  EXPECT_EQ(fake.batch, 56);
  EXPECT_EQ(fake.station_count, 2u);
  EXPECT_EQ(result.report_path, root_.reports() / "wamo_backward_station_differences.html");
}

TEST_F(BackwardAudit, CollectsDifferencesAndKeepsGoing) {
  FakeAudit fake({9, 7});
  AuditSettings settings;
  settings.start_number = 10;
  settings.min_number = 6;
  const AuditResult result = run_backward_audit(settings, progress(), nullptr, fake.hooks());
  // The minimum is inclusive: 6 is still checked, as the fifth number.
  EXPECT_EQ(fake.numbers, (std::vector<std::int64_t>{10, 9, 8, 7, 6}));
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Prüfe 10 (1)", "Prüfe 9 (2)", "Unterschied gefunden bei 9; Audit läuft weiter.", "Prüfe 8 (3)",
                       "Prüfe 7 (4)", "Unterschied gefunden bei 7; Audit läuft weiter.", "Prüfe 6 (5)"}));
  ASSERT_TRUE(result.first_difference);
  // The run goes downwards, so the first difference is the highest differing number.
  EXPECT_EQ(result.first_difference->at("object"), "9");
  ASSERT_EQ(result.differences.size(), 2u);
  EXPECT_EQ(result.differences[1].at("object"), "7");
  const std::string simple = read_file(root_.reports() / "wamo_station_disagreements_simple.csv");
  // Rows keep the order of checking, 9 before 7. The four empty fields at the end are the SBX
  // station, both station names and the SBX text.
  EXPECT_EQ(simple,
            "\xEF\xBB\xBFobject,mpc_station,wamo_station,sbx_station,mpc_station_name,wamo_station_name,sbx_text\r\n"
            "9,568,T12,,,,\r\n7,568,T12,,,,\r\n");
  const std::string html = read_file(result.report_path);
  EXPECT_NE(html.find("Startnummer: 10 | geprüfte Nummern: 5 | Einträge: 2 |"), std::string::npos);
}

TEST_F(BackwardAudit, NoDifferenceLeavesTheEmptyReport) {
  FakeAudit fake;
  AuditSettings settings;
  settings.start_number = 3;
  const AuditResult result = run_backward_audit(settings, progress(), nullptr, fake.hooks());
  // max_checks is left at its default of 0, which sets no limit, so 3, 2 and 1 are all checked.
  EXPECT_EQ(result.checked, 3);
  EXPECT_EQ(read_file(root_.reports() / "wamo_backward_station_differences.csv"), "\xEF\xBB\xBFobject\r\n");
  EXPECT_NE(read_file(result.report_path)
                .find("<tr><td colspan=\"8\">Noch keine unterschiedlichen Stationscodes gefunden.</td></tr>"),
            std::string::npos);
}

TEST_F(BackwardAudit, StartBelowMinimumChecksNothingButWritesTheReport) {
  FakeAudit fake;
  AuditSettings settings;
  settings.start_number = 4;
  settings.min_number = 5;
  const AuditResult result = run_backward_audit(settings, progress(), nullptr, fake.hooks());
  EXPECT_EQ(result.checked, 0);
  EXPECT_TRUE(fake.numbers.empty());
  // Even the progress text is missing, because the range is empty from the start.
  EXPECT_TRUE(texts.empty());
  EXPECT_TRUE(std::filesystem::exists(result.report_path));
  EXPECT_NE(read_file(result.report_path).find("Startnummer: 4 | geprüfte Nummern: 0 | Einträge: 0 |"),
            std::string::npos);
}

TEST_F(BackwardAudit, FindsTheLatestNumberWithoutStart) {
  FakeAudit fake;
  fake.latest = 3;
  AuditSettings settings;
  settings.max_checks = 2;
  const AuditResult result = run_backward_audit(settings, progress(), nullptr, fake.hooks());
  EXPECT_EQ(result.start_number, 3);
  // The start found by the search counts as the first check, so a limit of two gives 3 and 2.
  EXPECT_EQ(fake.numbers, (std::vector<std::int64_t>{3, 2}));
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts.front(), "Ermittle letzte nummerierte MPC-Nummer ...");
  EXPECT_EQ(texts[1], "Suche letzte nummerierte MPC-Nummer: teste 500000");
  // The upper bound 1000000 is probed first but not announced; the first announced probe is the
  // midpoint 500000.
  EXPECT_EQ(fake.probes.front(), 1000000);
}

// The report is rewritten after each difference, every interval and at the
// end; the clock seam shows each rewrite as a new generated time.
struct IntervalCase {
  const char* name;
  std::int64_t every;
  std::set<std::int64_t> differing;
  // Expected number of report rewrites, the final one included.
  int writes;
};

class ReportRewrites : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(ReportRewrites, Counted) {
  testing_support::ScopedEnv tz("TZ", "UTC");
  ::tzset();
  TempRoot root;
  int now_calls = 0;
  // The count stands for the rewrites because each of them asks for the time once. The fixed time
  // keeps the run independent of the real clock.
  ScopedClockOverride clock([&] {
    ++now_calls;
    return UtcTime(std::chrono::seconds(1797240605));
  });
  FakeAudit fake(GetParam().differing);
  AuditSettings settings;
  settings.start_number = 10;
  settings.progress_every = GetParam().every;
  // Progress and pause are both optional; null is accepted for either.
  run_backward_audit(settings, nullptr, nullptr, fake.hooks());
  EXPECT_EQ(now_calls, GetParam().writes);
}

// Ten numbers are checked in each case. An interval of 4 writes after 4 and 8, plus once at the
// end. With an interval of 5 and differences at 9 and 8 there are two writes for the differences,
// two after 5 and 10 checks, and the final one, five in all. Zero switches the interval off, and a
// negative value writes after each number.
INSTANTIATE_TEST_SUITE_P(Intervals, ReportRewrites,
                         ::testing::Values(IntervalCase{"EveryFour", 4, {}, 2 + 1},
                                           IntervalCase{"ZeroOnlyAtEnd", 0, {}, 1},
                                           IntervalCase{"NegativeCountsAsOne", -3, {}, 10 + 1},
                                           IntervalCase{"DifferencesToo", 5, {9, 8}, 2 + 2 + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackwardAudit, PausedRunnerResumesWhenCleared) {
  FakeAudit fake;
  PauseFlag pause;
  // Set before the run starts, so the runner has to wait before its very first number.
  pause.set();
  std::vector<std::string> events;
  // Replaces the real sleep, so the test takes no time and can count the waits. The runner waits
  // in steps of 250 ms and looks at the flag again after each; clearing it in the second wait
  // gives exactly two.
  ScopedSleepOverride sleeper([&](std::chrono::milliseconds d) {
    events.push_back("sleep " + std::to_string(d.count()));
    if (events.size() == 2) pause.clear();
  });
  AuditSettings settings;
  settings.start_number = 2;
  const AuditResult result = run_backward_audit(
      settings, [&](const std::string& t) { events.push_back(t); }, &pause, fake.hooks());
  EXPECT_EQ(events, (std::vector<std::string>{"sleep 250", "sleep 250", "Prüfe 2 (1)", "Prüfe 1 (2)"}));
  EXPECT_EQ(result.checked, 2);
}

TEST_F(BackwardAudit, PauseFromAnotherThreadHoldsBetweenNumbers) {
  FakeAudit fake;
  PauseFlag pause;
  std::vector<std::string> events;
  ScopedSleepOverride sleeper([&](std::chrono::milliseconds) {
    events.push_back("sleep");
    // The join makes sure the flag is cleared before the sleep returns, so exactly one wait is
    // recorded.
    std::thread([&pause] { pause.clear(); }).join();
  });
  AuditHooks hooks = fake.hooks();
  // A copy of the original hook. Calling hooks.run_one from inside its replacement would call the
  // replacement again without end.
  const RunOneFn inner = hooks.run_one;
  hooks.run_one = [&](const auto& cli, std::int64_t obj, const auto& root, const auto& work, auto t, auto ot, int batch,
                      const auto& names) {
    // The pause arrives while 3 is being compared. That comparison still finishes, and the wait
    // comes before 2 is announced.
    if (obj == 3) std::thread([&pause] { pause.set(); }).join();
    return inner(cli, obj, root, work, t, ot, batch, names);
  };
  AuditSettings settings;
  settings.start_number = 3;
  run_backward_audit(
      settings, [&](const std::string& t) { events.push_back(t); }, &pause, hooks);
  EXPECT_EQ(events, (std::vector<std::string>{"Prüfe 3 (1)", "sleep", "Prüfe 2 (2)", "Prüfe 1 (3)"}));
}

TEST_F(BackwardAudit, FailingComparisonEndsTheAudit) {
  FakeAudit fake;
  AuditHooks hooks = fake.hooks();
  hooks.run_one = [](const auto&, std::int64_t, const auto&, const auto&, auto, auto, int,
                     const auto&) -> compare::ComparisonRow { throw std::runtime_error("disk full"); };
  AuditSettings settings;
  settings.start_number = 3;
  // The exception passes through the runner to its caller instead of being turned into a result.
  EXPECT_THROW(run_backward_audit(settings, nullptr, nullptr, hooks), std::runtime_error);
}


// A stop request ends the audit at the next pause point, or right after the
// comparison it cut short, without recording that number or rewriting the
// report once more.
struct StopCase {
  const char* name;
  std::optional<std::int64_t> start;  // none: the latest-number search runs first
  std::int64_t stop_at;               // the comparison or probe during which the stop comes
  bool paused;                        // the flag is also set, so the runner would wait
  // Includes the number during which the stop came, since the fake still records that call.
  std::vector<std::int64_t> compared;
};

// BackwardAudit already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AuditStop : public BackwardAudit, public ::testing::WithParamInterface<StopCase> {};

TEST_P(AuditStop, EndsWithoutAnotherRewrite) {
  const StopCase& c = GetParam();
  FakeAudit fake({5, 4});
  fake.latest = 5;
  PauseFlag pause;
  // Fails the test if the runner sleeps at all, even in the case where the pause flag is set
  // together with the stop.
  ScopedSleepOverride sleeper([](std::chrono::milliseconds) { FAIL() << "a stopped audit must not wait"; });
  AuditHooks hooks = fake.hooks();
  const RunOneFn inner = hooks.run_one;
  hooks.run_one = [&](const auto& cli, std::int64_t obj, const auto& root, const auto& work, auto t, auto ot,
                      int batch, const auto& names) {
    // The stop is requested first and the comparison then still returns a row, so the test can
    // tell whether the runner discards it.
    if (obj == c.stop_at) {
      if (c.paused) pause.set();
      pause.request_stop();
    }
    return inner(cli, obj, root, work, t, ot, batch, names);
  };
  const ExistsFn probe = hooks.object_exists;
  hooks.object_exists = [&](std::int64_t number, std::chrono::seconds timeout) {
    // Covers a stop during the search, before any comparison has begun.
    if (number == c.stop_at) pause.request_stop();
    return probe(number, timeout);
  };
  AuditSettings settings;
  settings.start_number = c.start;
  EXPECT_THROW(run_backward_audit(settings, progress(), &pause, hooks), AuditStopped);
  EXPECT_EQ(fake.numbers, c.compared);

  // The report is the one written after the last difference before the stop.
  const std::filesystem::path csv = root_.reports() / "wamo_backward_station_differences.csv";
  // Counts the differing numbers 5 and 4 among those compared and takes one off if the stop came
  // during one of them. For {6, 5, 4} with a stop at 4 this is 2 - 1 = 1. The subtraction cannot
  // go below zero, because a stop_at of 5 or 4 appears in its compared list.
  const std::size_t rows_before_stop =
      std::count_if(c.compared.begin(), c.compared.end(), [](std::int64_t n) { return n == 5 || n == 4; }) -
      (c.stop_at == 5 || c.stop_at == 4 ? 1 : 0);
  if (rows_before_stop == 0) {
    // Without a recorded difference the report has never been written, not even in its empty form.
    EXPECT_FALSE(std::filesystem::exists(csv));
  } else {
    const std::string text = read_file(csv);
    // One newline for the header and one for each recorded row.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), 1 + rows_before_stop) << text;
  }
}

// In the last case latest is 5, so the search halves its way down from 1000000 and reaches 8,
// where the stop ends it with nothing compared.
INSTANTIATE_TEST_SUITE_P(Stops, AuditStop,
                         ::testing::Values(StopCase{"DuringAComparisonItIsNotRecorded", 6, 4, false, {6, 5, 4}},
                                           StopCase{"WhilePausedTheWaitEnds", 6, 3, true, {6, 5, 4, 3}},
                                           StopCase{"DuringTheLatestNumberSearch", std::nullopt, 8, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vemora::audit
