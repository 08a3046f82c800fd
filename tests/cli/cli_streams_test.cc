// SPDX-License-Identifier: BSD-3-Clause
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"

// Standard input and standard output in place of files, and --quiet: what a
// script piping the program's output sees.
namespace vemora::cli::testing {
namespace {

using sim::testing::SimProcess;
using sim::testing::TempDir;

// Source of the thirty observation lines that the fixture below cuts out for its input file.
const std::string PT5 = sim::testing::sim_data("wamo_data/NEOs.jl_2024PT5.txt");

// Compares program runs with one reference run. The suite set-up starts a simulator and runs the
// program once with its outputs going to files. Each test then gets a fresh work_ directory
// holding a copy of the same input, runs the program there with some outputs redirected, and
// expects the bytes of the reference. The static members are shared by the tests of a suite and
// only read by them, while work_ belongs to one test.
class CliStreams : public ::testing::Test {
 protected:
  // Order matters: run_in asks sim_ for its port, so the simulator has to exist before the
  // reference run. The parameterized suite derived from this class goes through the set-up again
  // and gets its own simulator and reference.
  static void SetUpTestSuite() {
    sim_ = new SimProcess({"--data", sim::testing::sim_data("wamo_data")});
    reference_ = new TempDir();
    // Thirty lines keep every run short and still give a winner.
    const auto lines = sim::testing::read_lines(PT5);
    std::ofstream input(reference_->path() / "obs.txt", std::ios::binary);
    for (std::size_t i = 0; i < 30; ++i) input << lines[i] << "\n";
    // The stream would otherwise stay open until the end of the function, and the program could
    // read a file whose last lines are still in the buffer.
    input.close();
    // Every output to a file, once: what standard output must then repeat.
    const CliRun r = run_in(reference_->path(), {"--input-file", "obs.txt", "--rows-json", "rows.jsonl", "--timeline",
                                                  "timeline.svg", "--json-summary"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Kept because the report and the JSON line went to standard output here and are in no file.
    reference_out_ = new std::string(r.out);
  }
  static void TearDownTestSuite() {
    delete sim_;
    delete reference_;
    delete reference_out_;
    sim_ = nullptr;
  }
  // A copy for each test, because some tests append to the input or try to have it overwritten.
  void SetUp() override {
    std::filesystem::copy_file(reference_->path() / "obs.txt", work_.path() / "obs.txt");
  }

  // Static so that the suite set-up can call it before there is a test object. The reference run
  // and the later ones differ only in directory, arguments and standard input.
  static CliRun run_in(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       const std::filesystem::path& input = {}) {
    // No error if the directory is already there, which lets a test run the program several times
    // in one place.
    std::filesystem::create_directories(dir / "root");
    // The cache is off so that the reference run and every later one ask the simulator alike.
    std::vector<std::string> all = args;
    all.emplace_back("--no-cache");
    return run_program(cli_binary(), all, sim_environment(sim_->port(), dir / "root"), dir,
                       std::chrono::seconds(120), input);
  }
  CliRun run(const std::vector<std::string>& args, const std::filesystem::path& input = {}) const {
    return run_in(work_.path(), args, input);
  }
  static std::string reference(const std::string& name) { return read_text(reference_->path() / name); }
  // The search starts at the last character but one to skip the final newline. For "a\nb\n", of
  // size 4, it starts at index 2, finds the newline at 1 and returns "b\n". With a single line
  // nothing is found, and npos + 1 wraps to 0, giving the whole text.
  static std::string json_summary_line() {
    return reference_out_->substr(reference_out_->rfind('\n', reference_out_->size() - 2) + 1);
  }
  // Cuts the report down to the part that is the same wherever the outputs go: the "Wrote ..."
  // lines before it name the targets, and the JSON line after it appears only with --json-summary.
  // The end mark relies on "errors" being the first key of that JSON object.
  static std::string summary_text() {
    const std::size_t start = reference_out_->find("Input lines: ");
    return reference_out_->substr(start, reference_out_->rfind("{\"errors\"") - start);
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(work_.path() / name); }

  static inline SimProcess* sim_ = nullptr;
  static inline TempDir* reference_ = nullptr;
  static inline std::string* reference_out_ = nullptr;
  TempDir work_;
};

// One output option pointed at standard output, with what must then appear there and in the
// report. The name also becomes part of the test's name, so it has to be unique and made of
// letters, digits or underscores.
struct StreamCase {
  std::string name;
  std::vector<std::string> args;
  std::string same_as;  // the reference file standard output repeats
  std::string report_line;  // the report's line for the output on standard output
};

// GoogleTest finds this overload through the namespace of StreamCase and prints the name instead
// of the raw bytes of the object.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class CliOutputOnStandardOutput : public CliStreams, public ::testing::WithParamInterface<StreamCase> {};

// With --quiet standard output holds that output alone; without it the report
// moves to standard error, so standard output is the same either way.
TEST_P(CliOutputOnStandardOutput, HoldsThatOutputAloneAndTheReportGoesToStandardError) {
  const StreamCase& c = GetParam();
  // Both runs share one work directory, so the second overwrites the files of the first.
  for (const bool quiet : {true, false}) {
    std::vector<std::string> args = {"--input-file", "obs.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (quiet) args.emplace_back("--quiet");
    const CliRun r = run(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, reference(c.same_as)) << c.name << (quiet ? " --quiet" : "");
    if (quiet) {
      EXPECT_EQ(r.err, "") << c.name;
    } else {
      EXPECT_NE(r.err.find(c.report_line), std::string::npos) << r.err;
      // The summary has to arrive whole on standard error, not just the line naming the output.
      EXPECT_NE(r.err.find(summary_text()), std::string::npos) << r.err;
    }
    // The outputs that stayed files are written as ever.
    if (c.same_as != "wamo_results.txt") {
      EXPECT_EQ(read_text(work_.path() / "wamo_results.txt"), reference("wamo_results.txt"));
    }
    if (c.same_as != "wamo_results_table.csv") {
      EXPECT_EQ(read_text(work_.path() / "wamo_results_table.csv"), reference("wamo_results_table.csv"));
    }
    // A dash must be taken as standard output and not as the name of a file to create.
    EXPECT_FALSE(exists("-"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, CliOutputOnStandardOutput,
    ::testing::Values(StreamCase{"Detail", {"--output", "-"}, "wamo_results.txt", "Wrote detail output to: standard output\n"},
                      StreamCase{"Table", {"--table-output", "-"}, "wamo_results_table.csv",
                                 "Wrote table output to: standard output\n"},
                      StreamCase{"Rows", {"--rows-json", "-"}, "rows.jsonl", "Wrote rows to: standard output\n"},
                      StreamCase{"Timeline", {"--timeline", "-"}, "timeline.svg",
                                 "Wrote timeline to: standard output\n"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CliStreams, QuietJsonSummaryIsTheOnlyLineOnStandardOutput) {
  // The station is given in lower case on purpose; the summary has to report it as M22.
  const CliRun r = run({"--input-file", "obs.txt", "--json-summary", "--quiet", "--station", "m22"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto summary = nlohmann::json::parse(r.out);
  EXPECT_EQ(summary["station"], "M22");
  // The first newline is also the last character, so there is exactly one line.
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
  // The station's line is a note: with --quiet it goes to standard error.
  EXPECT_EQ(r.err.rfind("Station M22 minimum loser distance: ", 0), 0u) << r.err;
  // Asking for a station must not change the number of winners found in the reference run.
  EXPECT_EQ(summary["winner_count"], nlohmann::json::parse(json_summary_line())["winner_count"]);
}

TEST_F(CliStreams, TheStationSummaryIsANoteForStandardErrorWithQuiet) {
  const CliRun plain = run({"--input-file", "obs.txt", "--station-summary"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  const std::size_t at = plain.out.find("Station summary\n");
  ASSERT_NE(at, std::string::npos) << plain.out;
  const CliRun quiet = run({"--input-file", "obs.txt", "--station-summary", "--quiet", "--rows-json", "-"});
  ASSERT_EQ(quiet.exit_code, 0) << quiet.err;
  // The plain run ends with the station summary, so everything from its heading on is what the
  // quiet run must send to standard error, with nothing before or after it.
  EXPECT_EQ(quiet.err, plain.out.substr(at));
  EXPECT_EQ(quiet.out.find("Station summary"), std::string::npos);
}

TEST_F(CliStreams, QuietLeavesStandardOutputEmptyAndWritesTheFiles) {
  const CliRun r = run({"--input-file", "obs.txt", "--quiet", "--show-query-normalization"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // rfind with position 0 can match only at the very start, so no other text may come before the
  // note.
  EXPECT_EQ(r.err.rfind("Query normalization 1: changed=no\n", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find("Wrote"), std::string::npos);
  EXPECT_EQ(read_text(work_.path() / "wamo_results_table.csv"), reference("wamo_results_table.csv"));
}

TEST_F(CliStreams, WarningsStayOnStandardErrorWithQuiet) {
  {
    // The inner block closes the stream, and so flushes the line, before the program starts.
    // Appending keeps the thirty good lines, which still give a normal run with status 0.
    std::ofstream input(work_.path() / "obs.txt", std::ios::app);
    input << "not an obs80 line\n";
  }
  const CliRun r = run({"--input-file", "obs.txt", "--quiet", "--rows-json", "-"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err,
            "Warning: WAMO ignored non-obs80 input before upload / Nicht-OBS80-Zeilen vor Upload ignoriert: 1. "
            "Uploaded lines must be exactly 80 characters wide and contain a parseable obs80 date, coordinates, and "
            "station code.\n");
  // Same cut as in json_summary_line: the last line of the rows output is the summary, and the
  // warning must be counted there too.
  const std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
  EXPECT_EQ(nlohmann::json::parse(last)["warnings"].size(), 1u);
}

TEST_F(CliStreams, InputFromStandardInputGivesTheSameRows) {
  const CliRun r = run({"--input-file", "-", "--quiet", "--table-output", "-"}, work_.path() / "obs.txt");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The table can be compared byte for byte with the file run. The JSON rows can't, since they
  // record where the input came from, so the fields are checked one by one below.
  EXPECT_EQ(r.out, reference("wamo_results_table.csv"));
  EXPECT_FALSE(exists("-"));

  const CliRun rows = run({"--input-file", "-", "--quiet", "--rows-json", "-"}, work_.path() / "obs.txt");
  ASSERT_EQ(rows.exit_code, 0) << rows.err;
  const auto first = nlohmann::json::parse(rows.out.substr(0, rows.out.find('\n')));
  EXPECT_EQ(first["input_origin"], "standard_input");
  EXPECT_EQ(first["input_source"], "");
  EXPECT_EQ(first["input_line_number"], 1);
  const auto from_file = nlohmann::json::parse(reference("rows.jsonl").substr(0, reference("rows.jsonl").find('\n')));
  EXPECT_EQ(from_file["input_origin"], "file");
  EXPECT_EQ(from_file["input_source"], "obs.txt");
}

// Status 2 goes with errors in the command line. The missing detail file shows that the refusal
// comes before any output is written.
TEST_F(CliStreams, TwoOutputsOnStandardOutputAreRefusedBeforeAnythingRuns) {
  const CliRun r = run({"--input-file", "obs.txt", "--table-output", "-", "--json-summary"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err,
            "vemora_cli: error: --table-output - and --json-summary both write to standard output; send one of them "
            "to a file\nRun with --help for more information.\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(exists("wamo_results.txt"));
}

TEST_F(CliStreams, AnOutputNamingTheInputFileIsRefusedAndTheInputStays) {
  std::filesystem::create_symlink(work_.path() / "obs.txt", work_.path() / "same.txt");
  const std::string before = read_text(work_.path() / "obs.txt");
  // Three ways to name one file: the same text, a path with "./" in front and a symbolic link.
  // Comparing the names as strings would catch only the first.
  for (const std::vector<std::string>& output : std::vector<std::vector<std::string>>{
           {"--output", "obs.txt"}, {"--table-output", "./obs.txt"}, {"--table-output", "same.txt"}}) {
    std::vector<std::string> args = {"--input-file", "obs.txt"};
    args.insert(args.end(), output.begin(), output.end());
    const CliRun r = run(args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "vemora_cli: error: " + output[0] + " " + output[1] + " would overwrite the input file obs.txt\n"
                     "Run with --help for more information.\n");
    EXPECT_EQ(read_text(work_.path() / "obs.txt"), before);
  }
}

TEST_F(CliStreams, AnUnwritableRowsFileEndsWithStatusOneAfterTheOtherFiles) {
  // The directory "no" doesn't exist, so opening the rows file fails. The table must be complete
  // by then and equal to the reference.
  const CliRun r = run({"--input-file", "obs.txt", "--rows-json", "no/rows.jsonl"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "filesystem error: cannot open file for writing: No such file or directory [no/rows.jsonl]\n");
  EXPECT_EQ(read_text(work_.path() / "wamo_results_table.csv"), reference("wamo_results_table.csv"));
}

struct EndlessCase {
  std::vector<std::string> args;
  // Fed to the program as standard input; left empty when the arguments name the endless source
  // themselves.
  std::filesystem::path input;
  int exit_code;
  std::string err;
};

// An input without end is cut at the size limit: a clear message, little
// memory, no output.
TEST_F(CliStreams, EndlessInputEndsAtTheSizeLimit) {
  // Both ways of reading, --input-file and --convert-ades, are tried with a named file and with
  // standard input, because the message differs between the two sources.
  const EndlessCase cases[] = {
      {{"--input-file", "/dev/zero"}, {}, 5, "Input error: input file is larger than 128 MiB: /dev/zero\n"},
      {{"--input-file", "-"}, "/dev/zero", 5, "Input error: standard input is larger than 128 MiB\n"},
      {{"--convert-ades", "-"}, "/dev/zero", 5, "Input error: standard input is larger than 128 MiB\n"},
      {{"--convert-ades", "/dev/zero"}, {}, 5, "Input error: input file is larger than 128 MiB: /dev/zero\n"},
  };
  for (const auto& c : cases) {
    const CliRun r = run(c.args, c.input);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args[1];
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    // 128 MiB held and the string's last doubling: some 200 MiB.
    EXPECT_LT(r.max_resident_kib, 320L * 1024) << c.args[1];
    EXPECT_FALSE(exists("wamo_results.txt"));
  }
}

TEST_F(CliStreams, AFileOverTheLimitIsRefusedWithoutReadingIt) {
  {
    std::ofstream big(work_.path() / "big.txt", std::ios::binary);
    // Seeking to 128 << 20 = 134217728 and writing one byte gives a size of 134217729, one more
    // than 128 MiB. The gap needs no data written, so the test stays quick.
    big.seekp(static_cast<std::streamoff>((std::size_t{128} << 20)));
    big.put('\n');
  }
  const CliRun r = run({"--input-file", "big.txt"});
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_EQ(r.err, "Input error: input file is larger than 128 MiB: big.txt\n");
  // Half of the limit, so a program that loaded the file before checking its size would go over
  // it.
  EXPECT_LT(r.max_resident_kib, 64L * 1024);
}

}  // namespace
}  // namespace vemora::cli::testing
