// SPDX-License-Identifier: BSD-3-Clause
#include "cli/cli_options.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmdline/version.h"
#include "tests/sim/sim_process.h"

namespace vemora::cli {
namespace {

using sim::testing::TempDir;

// Ends the error text of the refusals below.
const std::string MORE = "\nRun with --help for more information.\n";

// An accepted command line leaves exit_status empty, meaning the program should go on; check then
// looks at the parsed values.
struct AcceptedCase {
  std::vector<std::string> arguments;
  std::function<void(const CliArguments&)> check;
};

// The table pairs command lines with checks of what they set. It also marks the limits of the
// refusals tested further down: one output at a time may be "-", and both ends of the retry wait's
// range, 0 and 3600, are allowed.
TEST(ParseArguments, TakesEveryOptionAsGiven) {
  const AcceptedCase cases[] = {
      {{"--input-file", "obs.txt"},
       [](const CliArguments& a) {
         // The first case gives nothing but the input, so the remaining checks fix the defaults,
         // among them a retry wait of 10 seconds.
         EXPECT_EQ(a.input_file, "obs.txt");
         EXPECT_EQ(a.output, "wamo_results.txt");
         EXPECT_EQ(a.table_output, "wamo_results_table.csv");
         EXPECT_EQ(a.rows_json, "");
         EXPECT_FALSE(a.quiet);
         EXPECT_EQ(retry_wait_duration(a.retry_wait_seconds), std::chrono::seconds(10));
       }},
      {{"--input-file", "-", "--rows-json", "-", "--quiet"},
       [](const CliArguments& a) {
         EXPECT_EQ(a.input_file, "-");
         EXPECT_EQ(a.rows_json, "-");
         EXPECT_TRUE(a.quiet);
       }},
      {{"--input-file", "obs.txt", "--output", "-", "--rows-json", "rows.jsonl"},
       [](const CliArguments& a) {
         EXPECT_EQ(a.output, "-");
         EXPECT_EQ(a.rows_json, "rows.jsonl");
       }},
      {{"--number", "433", "--table-output", "-", "--quiet"},
       [](const CliArguments& a) { EXPECT_EQ(a.table_output, "-"); }},
      {{"--number", "433", "--timeline", "-", "--station", "F51"},
       [](const CliArguments& a) { EXPECT_EQ(a.timeline, "-"); }},
      // --json-summary prints to standard output, which nothing else takes here.
      {{"--number", "433", "--json-summary", "--quiet", "--rows-json", "rows.jsonl"},
       [](const CliArguments& a) { EXPECT_TRUE(a.json_summary); }},
      {{"--number", "433", "--retry-wait", "2.5"},
       [](const CliArguments& a) { EXPECT_EQ(retry_wait_duration(a.retry_wait_seconds), std::chrono::milliseconds(2500)); }},
      {{"--number", "433", "--retry-wait", "0"},
       [](const CliArguments& a) { EXPECT_EQ(retry_wait_duration(a.retry_wait_seconds), std::chrono::milliseconds(0)); }},
      {{"--number", "433", "--retry-wait", "3600"},
       [](const CliArguments& a) { EXPECT_EQ(retry_wait_duration(a.retry_wait_seconds), std::chrono::hours(1)); }},
      // Converting and the cache information ignore where outputs would go.
      {{"--convert-ades", "-", "--output", "-", "--table-output", "-"}, [](const CliArguments& a) {
         // The same pair of outputs to "-" is refused when it comes with --input-file.
         EXPECT_EQ(a.convert_ades, "-");
       }},
      {{"--cache-info", "--rows-json", "-", "--json-summary"}, [](const CliArguments& a) { EXPECT_TRUE(a.cache_info); }},
  };
  for (const auto& c : cases) {
    const ParseOutcome outcome = parse_arguments(c.arguments);
    // A refused case ends the test here, since its arguments would not be worth checking; the
    // error text says why.
    ASSERT_FALSE(outcome.exit_status) << outcome.error_text;
    c.check(outcome.arguments);
  }
}

// The problem is the part of the message between the program's name and MORE.
struct RefusedCase {
  std::vector<std::string> arguments;
  std::string problem;
};

TEST(ParseArguments, RefusesWithOneLineAndStatusTwo) {
  // A misspelt option gets a suggestion when a similar one exists, so --colour gets none. The
  // values -1 and 3601 lie just outside the permitted range. --quiet does not settle a clash over
  // standard output. The clash over wamo_results.txt arises although --output is not given,
  // because its default name is compared as well.
  const RefusedCase cases[] = {
      {{"--inptu-file", "obs.txt"}, "unknown option --inptu-file; did you mean --input-file?"},
      {{"--input-file", "obs.txt", "--rows-jsn", "-"}, "unknown option --rows-jsn; did you mean --rows-json?"},
      {{"--input-file", "obs.txt", "--quite"}, "unknown option --quite; did you mean --quiet?"},
      {{"--input-file", "obs.txt", "--colour"}, "unknown option --colour"},
      {{"--input-file"}, "--input-file: 1 required FILE missing"},
      {{"--input-file", "obs.txt", "--retry-wait"}, "--retry-wait: 1 required SECONDS missing"},
      {{"--input-file", "obs.txt", "--retry-wait", "-1"},
       "--retry-wait: must be a number of seconds from 0 to 3600, not -1"},
      {{"--input-file", "obs.txt", "--retry-wait", "soon"},
       "--retry-wait: must be a number of seconds from 0 to 3600, not soon"},
      {{"--input-file", "obs.txt", "--retry-wait", "3601"},
       "--retry-wait: must be a number of seconds from 0 to 3600, not 3601"},
      {{"--input-file", "obs.txt", "--output", "-", "--table-output", "-"},
       "--output - and --table-output - both write to standard output; send one of them to a file"},
      {{"--input-file", "obs.txt", "--table-output", "-", "--rows-json", "-"},
       "--table-output - and --rows-json - both write to standard output; send one of them to a file"},
      {{"--input-file", "obs.txt", "--rows-json", "-", "--timeline", "-"},
       "--rows-json - and --timeline - both write to standard output; send one of them to a file"},
      {{"--input-file", "obs.txt", "--output", "-", "--json-summary"},
       "--output - and --json-summary both write to standard output; send one of them to a file"},
      {{"--input-file", "obs.txt", "--rows-json", "-", "--json-summary", "--quiet"},
       "--rows-json - and --json-summary both write to standard output; send one of them to a file"},
      {{"--input-file", "obs.txt", "--rows-json", "out.csv", "--table-output", "out.csv"},
       "--rows-json and --table-output name the same file out.csv"},
      {{"--input-file", "obs.txt", "--rows-json", "wamo_results.txt"},
       "--rows-json and --output name the same file wamo_results.txt"},
      {{}, "one of obs80, --input-file, --number, --mpec, or --cache-info is required"},
  };
  for (const auto& c : cases) {
    const ParseOutcome outcome = parse_arguments(c.arguments);
    ASSERT_TRUE(outcome.exit_status) << c.problem;
    EXPECT_EQ(*outcome.exit_status, 2);
    // Nothing may go to standard output on a refusal, as a caller could be reading results there.
    EXPECT_EQ(outcome.out_text, "");
    EXPECT_EQ(outcome.error_text, "vemora_cli: error: " + c.problem + MORE);
  }
}

// The four cases reach one file by its own path, through a ".." detour, through a symbolic link
// and through a hard link. Comparing path texts would catch only the first, and a hard link cannot
// be found by resolving links either, so the files themselves have to be compared.
TEST(ParseArguments, RefusesAnOutputThatWouldReplaceTheInputFile) {
  TempDir work;
  const std::filesystem::path input = work.path() / "obs.txt";
  // The input must exist before the hard link to it can be made.
  std::ofstream(input) << "line\n";
  std::filesystem::create_symlink(input, work.path() / "link.txt");
  std::filesystem::create_hard_link(input, work.path() / "hard.txt");
  // The directory has to exist for "sub/../obs.txt" to lead back to the input on systems that walk
  // the path step by step.
  std::filesystem::create_directories(work.path() / "sub");
  const std::string in = input.string();
  const std::string dotted = (work.path() / "sub" / ".." / "obs.txt").string();
  const std::string link = (work.path() / "link.txt").string();
  const std::string hard = (work.path() / "hard.txt").string();
  // The messages repeat both paths as the user typed them, not in resolved form. In the third case
  // the input is the link and the output its target, so the check has to work in that direction
  // too.
  const RefusedCase cases[] = {
      {{"--input-file", in, "--output", in}, "--output " + in + " would overwrite the input file " + in},
      {{"--input-file", in, "--table-output", dotted},
       "--table-output " + dotted + " would overwrite the input file " + in},
      {{"--input-file", link, "--rows-json", in}, "--rows-json " + in + " would overwrite the input file " + link},
      {{"--input-file", in, "--timeline", hard}, "--timeline " + hard + " would overwrite the input file " + in},
  };
  for (const auto& c : cases) {
    const ParseOutcome outcome = parse_arguments(c.arguments);
    ASSERT_TRUE(outcome.exit_status) << c.problem;
    EXPECT_EQ(*outcome.exit_status, 2);
    EXPECT_EQ(outcome.error_text, "vemora_cli: error: " + c.problem + MORE);
  }
  // Another file in the same folder is fine, and so is standard output.
  EXPECT_FALSE(parse_arguments({"--input-file", in, "--output", (work.path() / "out.txt").string()}).exit_status);
  // "-" is not a file name here, so it cannot match the input.
  EXPECT_FALSE(parse_arguments({"--input-file", in, "--output", "-"}).exit_status);
}

TEST(ParseArguments, VersionAndHelpGoToStandardOutput) {
  const ParseOutcome version = parse_arguments({"--version"});
  // These two set a status of 0, which ends the program with success, whereas an empty status lets
  // it go on to the work.
  ASSERT_TRUE(version.exit_status);
  EXPECT_EQ(*version.exit_status, 0);
  EXPECT_EQ(version.out_text, cmdline::version_text("vemora_cli") + "\n");
  EXPECT_EQ(version.error_text, "");

  const ParseOutcome help = parse_arguments({"--help"});
  ASSERT_TRUE(help.exit_status);
  EXPECT_EQ(*help.exit_status, 0);
  // The newline and indent tie each option to the start of a help line, and the trailing blank
  // keeps a longer option name from matching. "SECONDS=10" shows the default that the first
  // accepted case checks.
  for (const char* text : {"\n  --rows-json FILE ", "\n  --quiet ", "\n  --retry-wait SECONDS=10 ",
                           "\n  --input-file FILE ", "\n  --version "}) {
    EXPECT_NE(help.out_text.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace vemora::cli
