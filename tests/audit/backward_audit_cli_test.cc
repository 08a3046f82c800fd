// SPDX-License-Identifier: BSD-3-Clause
#include "audit/backward_audit_cli.h"

#include <gtest/gtest.h>
#include <time.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/audit/audit_test_support.h"
#include "tests/base/scoped_env.h"

namespace vemora::audit {
namespace {

using testing::comparison_row;
using testing::TempRoot;

// Checks the command line of the audit from argument parsing to exit status and printed text. The
// ParseArgs tests call parse_args alone and look at the settings or at the exit status with its
// message. The Headless tests pass arguments and fake hooks to backward_audit_main through
// run_main, which captures both output streams, so that no real comparison or number search takes
// place. The last test hands in a window function and checks that it receives the parsed arguments
// and the hooks.
TEST(ParseArgs, DefaultsWithoutOptions) {
  const ParseOutcome outcome = parse_args({});
  ASSERT_FALSE(outcome.exit_status);
  const AuditSettings& s = outcome.arguments.settings;
  EXPECT_FALSE(outcome.arguments.headless);
  EXPECT_FALSE(s.start_number);
  EXPECT_EQ(s.min_number, 1);
  EXPECT_EQ(s.max_checks, 0);
  EXPECT_EQ(s.timeout, std::chrono::seconds(30));
  EXPECT_EQ(s.object_timeout, std::chrono::seconds(300));
  EXPECT_EQ(s.batch_size, 1000);
  EXPECT_EQ(s.progress_every, 100);
}

TEST(ParseArgs, EveryOption) {
  // Covers both spellings of a value, "--min-number=7" and "--max-checks 3", and shows that "-2"
  // after an option is taken as its value and not as another option.
  const ParseOutcome outcome =
      parse_args({"--headless", "--start-number", "500", "--min-number=7", "--max-checks", "3", "--timeout", "5",
                  "--object-timeout", "60", "--batch-size", "250", "--progress-every", "-2"});
  ASSERT_FALSE(outcome.exit_status);
  const AuditSettings& s = outcome.arguments.settings;
  EXPECT_TRUE(outcome.arguments.headless);
  EXPECT_EQ(s.start_number, 500);
  EXPECT_EQ(s.min_number, 7);
  EXPECT_EQ(s.max_checks, 3);
  EXPECT_EQ(s.timeout, std::chrono::seconds(5));
  EXPECT_EQ(s.object_timeout, std::chrono::seconds(60));
  EXPECT_EQ(s.batch_size, 250);
  // Parsing keeps the negative value unchanged; the audit run itself treats it like an interval of
  // one.
  EXPECT_EQ(s.progress_every, -2);
}

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  // The first line only; the test appends the fixed pointer to --help that follows in each case.
  std::string error_line;
};

class ParseArgsUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ParseArgsUsage, ExitsTwoWithOneLineAndAPointerToHelp) {
  const ParseOutcome outcome = parse_args(GetParam().arguments);
  // Must stop the test here when no status is set, since the next line dereferences it.
  ASSERT_TRUE(outcome.exit_status);
  EXPECT_EQ(*outcome.exit_status, 2);
  EXPECT_TRUE(outcome.out_text.empty());
  EXPECT_EQ(outcome.error_text, GetParam().error_line + "\nRun with --help for more information.\n");
}

// A near miss such as --headles gets a suggestion, while --fast resembles no option closely enough
// and gets none. Numbers must be whole: "1.5" fails in the same way as "abc".
INSTANTIATE_TEST_SUITE_P(
    Errors, ParseArgsUsage,
    ::testing::Values(UsageCase{"UnknownOption",
                                {"--headless", "--fast"},
                                "vemora_backward_audit_gui: error: unknown option --fast"},
                      UsageCase{"MistypedOption",
                                {"--headles", "--max-checks", "3"},
                                "vemora_backward_audit_gui: error: unknown option --headles; did you mean --headless?"},
                      UsageCase{"Positional",
                                {"500"},
                                "vemora_backward_audit_gui: error: unexpected argument: 500"},
                      UsageCase{"NotANumber",
                                {"--start-number", "abc"},
                                "vemora_backward_audit_gui: error: Could not convert: --start-number = abc"},
                      UsageCase{"Fraction",
                                {"--timeout", "1.5"},
                                "vemora_backward_audit_gui: error: Could not convert: --timeout = 1.5"},
                      UsageCase{"MissingValue",
                                {"--max-checks"},
                                "vemora_backward_audit_gui: error: --max-checks: 1 required INT missing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseArgs, HelpExitsZero) {
  const ParseOutcome outcome = parse_args({"--help"});
  ASSERT_TRUE(outcome.exit_status);
  // Help also ends the program early, but as a success and with its text for standard output,
  // unlike the usage errors.
  EXPECT_EQ(*outcome.exit_status, 0);
  EXPECT_NE(outcome.out_text.find("--progress-every"), std::string::npos);
}

// Builds hooks whose comparison reports T12 against 568 for the listed numbers and 568 on both
// sides for the others.
AuditHooks fake_hooks(std::set<std::int64_t> differing) {
  AuditHooks hooks;
  // The set is captured by copy because the hook is used after this function has returned.
  hooks.run_one = [differing](const auto&, std::int64_t obj, const auto&, const auto&, auto, auto, int, const auto&) {
    const bool differ = differing.count(obj) != 0;
    return comparison_row({{"object", std::to_string(obj)},
                           {"mpc_station_code", "568"},
                           {"mpc_station_name", "Mauna Kea"},
                           {"wamo_station", differ ? "T12" : "568"},
                           {"wamo_station_name", differ ? "Tenerife" : "Mauna Kea"},
                           {"mpc_comparison_basis", "Discovery day/by"},
                           {"mpc_comparison_value", "day 2004-01-01 | by J. Doe"}});
  };
  // Throws when a search for the latest number starts, so a test that runs the audit with these
  // hooks has to pass --start-number.
  hooks.object_exists = [](std::int64_t, std::chrono::seconds) -> bool { throw std::logic_error("no search"); };
  hooks.load_station_names = [] { return ObservatoryCodes{}; };
  return hooks;
}

struct HeadlessRun {
  // Starts at a value that none of the tests expects, so an unset status cannot pass for a result.
  int status = -1;
  std::string out;
  std::string err;
};

// Both captures have to start before the program runs and be read after it, otherwise its output
// would go to the test log instead of the strings.
HeadlessRun run_main(const std::vector<std::string>& arguments, const AuditHooks& hooks) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  HeadlessRun run;
  run.status = backward_audit_main(arguments, hooks);
  run.out = ::testing::internal::GetCapturedStdout();
  run.err = ::testing::internal::GetCapturedStderr();
  return run;
}

class Headless : public ::testing::Test {
 protected:
  // The member tz_ has already set TZ when SetUp runs; tzset makes the C library take up the new
  // zone.
  void SetUp() override { ::tzset(); }
  std::string report() const { return (root_.reports() / "wamo_backward_station_differences.html").string(); }
  testing_support::ScopedEnv tz_{"TZ", "UTC"};
  TempRoot root_;
};

// Runs downwards from 12 for three checks. Both 11 and 10 differ, and the summary names 11 because
// it was met first, not because of its value.
TEST_F(Headless, PrintsProgressAndTheFirstDifference) {
  const HeadlessRun run = run_main({"--headless", "--start-number", "12", "--max-checks", "3", "--progress-every", "0"},
                                   fake_hooks({11, 10}));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Prüfe 12 (1)\nPrüfe 11 (2)\nUnterschied gefunden bei 11; Audit läuft weiter.\n"
            "Prüfe 10 (3)\nUnterschied gefunden bei 10; Audit läuft weiter.\n"
            "REPORT=" +
                report() +
                "\nSTART=12 CHECKED=3\n"
                "FIRST_DIFFERENCE OBJECT=11 MPC=568 Mauna Kea WAMO=T12 Tenerife "
                "BASIS=Discovery day/by: day 2004-01-01 | by J. Doe\n");
}

TEST_F(Headless, StartBelowMinimum) {
  const HeadlessRun run = run_main({"--headless", "--start-number", "4", "--min-number", "5"}, fake_hooks({}));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "REPORT=" + report() + "\nSTART=4 CHECKED=0\nNO_DIFFERENCE\n");
  // The report is written even though no number was checked.
  EXPECT_TRUE(std::filesystem::exists(report()));
}

TEST_F(Headless, ErrorEndsWithStatusOneAndTheText) {
  AuditHooks hooks = fake_hooks({});
  // Replaces the comparison with one that fails at once. The progress line printed before the
  // failure remains, but no REPORT or START line follows.
  hooks.run_one = [](const auto&, std::int64_t, const auto&, const auto&, auto, auto, int,
                     const auto&) -> compare::ComparisonRow { throw std::runtime_error("disk full"); };
  const HeadlessRun run = run_main({"--headless", "--start-number", "2"}, hooks);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Prüfe 2 (1)\n");
  EXPECT_EQ(run.err, "disk full\n");
}

TEST_F(Headless, UsageErrorsExitTwoBeforeAnyWork) {
  const HeadlessRun run = run_main({"--headless", "--start-number", "x"}, fake_hooks({}));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("vemora_backward_audit_gui: error: Could not convert: --start-number = x\n"),
            std::string::npos);
  // Reports are created by the audit run, so a missing folder shows that parsing failed before any
  // work began.
  EXPECT_FALSE(std::filesystem::exists(root_.reports()));
}

// run_main passes no window function, so leaving out --headless ends with status 2 and a message.
TEST_F(Headless, WithoutHeadlessTheWindowStubRefuses) {
  const HeadlessRun run = run_main({"--start-number", "2"}, fake_hooks({}));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "vemora_backward_audit_gui: the window is not built yet; use --headless\n");
  EXPECT_EQ(run.out, "");
}


TEST(ParseArgs, WindowOnlyOptionsStayOutOfTheHelp) {
  // Hidden options are still parsed normally; they are merely left out of the help text.
  const ParseOutcome outcome = parse_args({"--autostart", "--screenshot", "/tmp/shots", "--start-number", "6"});
  ASSERT_FALSE(outcome.exit_status);
  EXPECT_TRUE(outcome.arguments.autostart);
  EXPECT_EQ(outcome.arguments.screenshot_dir, "/tmp/shots");
  const std::string help = parse_args({"--help"}).out_text;
  EXPECT_EQ(help.find("--autostart"), std::string::npos) << help;
  EXPECT_EQ(help.find("--screenshot"), std::string::npos) << help;
}

TEST(BackwardAuditMain, WithoutHeadlessTheWindowGetsTheArgumentsAndHooks) {
  // Stays empty unless the window function is called, so the assertion below proves the call took
  // place.
  std::optional<AuditArguments> seen;
  bool hooks_passed = false;
  const AuditHooks hooks = fake_hooks({});
  const int status = backward_audit_main({"--start-number", "6", "--timeout", "10", "--autostart"}, hooks,
                                         [&](const AuditArguments& arguments, const AuditHooks& given) {
                                           seen = arguments;
                                           // The hook converts to true when it holds a callable,
                                           // which shows that the hooks were handed on filled.
                                           hooks_passed = static_cast<bool>(given.run_one);
                                           return 0;
                                         });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->settings.start_number, 6);
  EXPECT_EQ(seen->settings.timeout, std::chrono::seconds(10));
  EXPECT_TRUE(seen->autostart);
  EXPECT_TRUE(hooks_passed);
}

}  // namespace
}  // namespace vemora::audit
