// SPDX-License-Identifier: BSD-3-Clause
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"

namespace vemora::cli::testing {
namespace {

using sim::testing::SimProcess;
using sim::testing::TempDir;

// Runs the command-line program end to end against a simulated WAMO server and checks its exit
// status, its two output streams, the files it writes and how many requests it sent. One simulator
// process serves the whole suite, while each test gets a reset simulator and a temporary directory
// of its own, which holds the program root, the cache and the outputs. A test prepares input or a
// fault, calls run, and then reads the results back from that directory and from the simulator's
// counters. Many expected numbers follow from the 410 lines of the data file named here.
const std::string PT5 = sim::testing::sim_data("wamo_data/NEOs.jl_2024PT5.txt");

class CliProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sim_ = new SimProcess({"--data", sim::testing::sim_data("wamo_data")}); }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  void SetUp() override {
    sim_->admin_post("/admin/reset", nlohmann::json::object());
    work_ = std::make_unique<TempDir>();
  }

  // Only these four addresses are set, and run_program removes the other VEMORA_* ones it lists. A
  // test that loads from NEOCP, Project Pluto or SBX needs sim_environment, or the program falls
  // back to its own defaults.
  std::map<std::string, std::string> env() const {
    const std::string base = "http://127.0.0.1:" + std::to_string(sim_->port());
    return {{"VEMORA_ROOT", (work_->path() / "root").string()},
            {"VEMORA_WAMO_URL", base + "/api/wamo"},
            {"VEMORA_MPC_URL", base},
            {"VEMORA_MPC_ALT_URL", base}};
  }
  // Creating the root again is harmless, so several runs in one test share it, and with it the
  // cache that the earlier run left behind.
  CliRun run(const std::vector<std::string>& args) const {
    std::filesystem::create_directories(work_->path() / "root");
    return run_cli(args, env(), work_->path());
  }
  std::filesystem::path file(const std::string& name) const { return work_->path() / name; }
  // Reads the default table name, so it fits only runs without --table-output. Row 0 is the
  // header; 410 result rows make 411 records.
  std::vector<std::vector<std::string>> table() const { return parse_csv(read_text(file("wamo_results_table.csv"))); }
  // The count adds up over all runs since the last reset, so a later run that sends nothing leaves
  // it unchanged. A service missing from the statistics counts as 0.
  long long wamo_requests() const {
    const auto stats = sim_->admin_get("/admin/stats");
    const auto services = stats.value("services", nlohmann::json::object());
    return services.contains("wamo") ? services["wamo"].value("requests", 0LL) : 0;
  }

  // Shared by the whole suite: a fault or counter left by one test would reach the next without
  // the reset in SetUp.
  static inline SimProcess* sim_ = nullptr;
  std::unique_ptr<TempDir> work_;
};

// `problem` is only the varying part of the message; the test adds the program prefix and the help
// hint around it.
struct UsageCase {
  std::vector<std::string> args;
  std::string problem;
};

// An empty --number counts as no source at all, and a fractional timeout is refused rather than
// rounded. Every case must leave standard output empty, so that a script reading it never takes an
// error for data.
TEST_F(CliProgram, ArgumentErrorsEndWithStatusTwo) {
  const UsageCase cases[] = {
      {{}, "one of obs80, --input-file, --number, --mpec, or --cache-info is required"},
      {{"--number", ""}, "one of obs80, --input-file, --number, --mpec, or --cache-info is required"},
      {{"--input-file", "a.txt", "--number", "433"}, "--input-file excludes --number"},
      {{"some line", "--mpec", "2025-A1"}, "obs80 excludes --mpec"},
      {{"--input-file", "a.txt", "--timeout", "1.5"}, "Could not convert: --timeout = 1.5"},
      {{"--input-file", "a.txt", "--batch-size", "x"}, "Could not convert: --batch-size = x"},
      {{"--input-file", "a.txt", "--max-submission-delay-years", "soon"},
       "Could not convert: --max-submission-delay-years = soon"},
      {{"--input-file", "a.txt", "--output"}, "--output: 1 required FILE missing"},
      {{"--inptu-file", "a.txt"}, "unknown option --inptu-file; did you mean --input-file?"},
  };
  for (const auto& c : cases) {
    const CliRun r = run(c.args);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_EQ(r.err, "vemora_cli: error: " + c.problem + "\nRun with --help for more information.\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CliProgram, HelpShowsEveryOptionText) {
  const CliRun r = run({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  // Each fragment is searched for as a whole, so a help layout that breaks a line inside one of
  // them fails here.
  for (const char* text : {"Query WAMO for one obs80 line or a file with obs80 lines", "single obs80 line",
                           "--show-query-normalization", "--count-two-stations-one-night", "--json-summary",
                           "read only from the local WAMO cache and never query WAMO online"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  }
}

TEST_F(CliProgram, MissingInputFileIsAnInputError) {
  const CliRun r = run({"--input-file", "/nonexistent/obs.txt"});
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_EQ(r.err, "Input error: input file not found: /nonexistent/obs.txt\n");
  // A failed load must not leave a detail file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(file("wamo_results.txt")));
}

TEST_F(CliProgram, InputFileThatIsNotUtf8IsAnInputError) {
  // The bytes FF and FE cannot occur anywhere in valid UTF-8, so no decoder can accept this line.
  std::ofstream(file("bad.txt"), std::ios::binary) << "abc\xff\xfe\n";
  const CliRun r = run({"--input-file", file("bad.txt").string()});
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_EQ(r.err, "Input error: input file is not valid UTF-8: " + file("bad.txt").string() + "\n");
}

TEST_F(CliProgram, UnwritableOutputEndsWithStatusOne) {
  // The directory `no` does not exist, which makes the path unwritable even for root; permission
  // bits would not stop a test run by root.
  const CliRun r = run({"--input-file", PT5, "--output", (work_->path() / "no" / "x.txt").string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("x.txt"), std::string::npos) << r.err;
}

TEST_F(CliProgram, UnwritableTableEndsWithStatusOneAfterTheDetailFile) {
  const CliRun r = run({"--input-file", PT5, "--table-output", (work_->path() / "no" / "t.csv").string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("t.csv"), std::string::npos) << r.err;
  // The detail file is written before the table, so a table failure must still leave it with
  // content.
  EXPECT_FALSE(read_text(file("wamo_results.txt")).empty());
}

TEST_F(CliProgram, TwoNamesOfOneOutputFileLeaveTheTableInIt) {
  // Both names lead to the same file in the work directory, and the table is written last. The
  // check of 18 fields in every row would catch detail lines left in between.
  const CliRun r = run({"--input-file", PT5, "--output", "both.csv", "--table-output", "./both.csv"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto rows = parse_csv(read_text(file("both.csv")));
  ASSERT_EQ(rows.size(), 411u);
  for (const auto& row : rows) EXPECT_EQ(row.size(), 18u);
}

TEST_F(CliProgram, CacheInfoIgnoresEveryOtherOption) {
  const CliRun r = run({"--cache-info", "--number", "433"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string path = (work_->path() / "root" / "cache" / "wamo_cache.sqlite").string();
  // The comparison stops at the drive type, because that part depends on the machine running the
  // test. The root exists at this point but the cache file does not, hence the zeros.
  EXPECT_EQ(r.out.substr(0, r.out.find("Drive type: ")),
            "Cache path: " + path + "\nEnabled: True\nCache only: False\nExists: False\nSize: 0 B\nEntries: 0\n"
            "Single entries: 0\nBatch entries: 0\nHits: 0\nFinal entries: 0\nFresh entries: 0\nStale entries: 0\n"
            "Entries not yet judged: 0\nMax cache age: 12 hours\nHistory records: 0\nHistory observations: 0\n"
            "Write allowed: True\n");
  EXPECT_EQ(wamo_requests(), 0);
}

TEST_F(CliProgram, RunWritesBothFilesAndTheCacheServesTheSecondRun) {
  // The station is given in lower case with blanks around it on purpose: the output must show it
  // as M22.
  const CliRun first = run({"--input-file", PT5, "--batch-size", "100", "--station", " m22 ", "--json-summary"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_NE(first.out.find("Wrote detail output to: wamo_results.txt\nWrote table output to: "
                           "wamo_results_table.csv\nInput lines: 410\nFound: 410\nNot found: 0\nMalformed: 0\n"
                           "Errors: 0\n"),
            std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find("\nStation M22 minimum loser distance: "), std::string::npos);
  // 410 lines in batches of 100 make four full requests and one of 10.
  EXPECT_EQ(wamo_requests(), 5);
  const auto rows = table();
  ASSERT_EQ(rows.size(), 411u);
  EXPECT_EQ(rows[0].size(), 18u);
  const std::string csv = read_text(file("wamo_results_table.csv"));
  const std::string detail = read_text(file("wamo_results.txt"));
  EXPECT_EQ(std::count(detail.begin(), detail.end(), '\n'), 410);

  // No batch size is given here, and it makes no difference: answers are kept line by line, as the
  // 410 single entries below show. The output must be identical to the online run, so nothing
  // printed may depend on where an answer came from.
  const CliRun cached = run({"--input-file", PT5, "--cache-only", "--station", " m22 ", "--json-summary"});
  ASSERT_EQ(cached.exit_code, 0) << cached.err;
  EXPECT_EQ(wamo_requests(), 5) << "the cache-only run sent a request";
  EXPECT_EQ(read_text(file("wamo_results_table.csv")), csv);
  EXPECT_EQ(cached.out, first.out);

  const CliRun info = run({"--cache-info"});
  EXPECT_NE(info.out.find("\nExists: True\n"), std::string::npos);
  EXPECT_NE(info.out.find("\nSingle entries: 410\n"), std::string::npos) << info.out;
}

// A cache file that is not a database: the run says so once and goes online
// for every line; the cache information does not call it writable.
TEST_F(CliProgram, DamagedCacheIsSaidOnceAndTheInformationAgrees) {
  const auto db = work_->path() / "root" / "cache" / "wamo_cache.sqlite";
  std::filesystem::create_directories(db.parent_path());
  // A run of one repeated byte lacks the header that SQLite expects at the start of a database
  // file, so the file exists but cannot be used.
  std::ofstream(db, std::ios::binary) << std::string(8192, '\x5a');
  const CliRun r = run({"--input-file", PT5, "--batch-size", "100"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "Warning: WAMO cache unusable / WAMO-Cache unbrauchbar: " + db.string() +
                       ": file is not a database. This run neither reads nor stores answers there.\n");
  EXPECT_NE(r.out.find("Found: 410\n"), std::string::npos);
  // The same five requests as with a working cache: losing it must not turn batches into single
  // queries.
  EXPECT_EQ(wamo_requests(), 5);

  const CliRun info = run({"--cache-info"});
  EXPECT_EQ(info.exit_code, 0);
  EXPECT_NE(info.out.find("\nExists: True\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("\nWrite allowed: False\n"), std::string::npos) << info.out;
  // The damage is reported on standard error only; the command itself still succeeds with status
  // 0.
  EXPECT_EQ(info.err, "Cache error: file is not a database\n");
}

TEST_F(CliProgram, JsonSummaryIsOneSortedLine) {
  const CliRun r = run({"--input-file", PT5, "--json-summary", "--station", "zzz"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The output ends in a newline, so the search starts one character before it and finds the
  // newline ahead of the last line. For "a\nb\n", of size 4, it starts at 2, finds 1 and returns
  // "b\n". With a single line rfind returns npos, and adding 1 wraps to 0, which takes the whole
  // text.
  const std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
  const auto json = nlohmann::json::parse(last);
  EXPECT_EQ(json["input_lines"], 410);
  EXPECT_EQ(json["winner_count"], json["winners"].size());
  EXPECT_EQ(json["station"], "ZZZ");
  EXPECT_TRUE(json["station_min_loser_distance_seconds"].is_null());
  EXPECT_EQ(json["station_min_loser_distance"], "-");
  // The raw text is compared as well, because key order and spacing are lost once the JSON is
  // parsed.
  EXPECT_EQ(last.substr(0, 14), "{\"errors\": 0, ");
  EXPECT_NE(last.find("\"found\": 410, \"input_lines\": 410, \"malformed\": 0, \"not_found\": 0, \"station\": \"ZZZ\", "
                      "\"station_min_loser_distance\": \"-\", \"station_min_loser_distance_seconds\": null, "
                      "\"warnings\": [], \"winner_count\": "),
            std::string::npos)
      << last;
  ASSERT_FALSE(json["winners"].empty());
  EXPECT_NE(last.find("{\"identified_as\": "), std::string::npos);
  EXPECT_NE(r.out.find("Station ZZZ minimum loser distance: -\n"), std::string::npos);
}

TEST_F(CliProgram, CacheOnlyWithEmptyCacheSendsNothing) {
  const CliRun r = run({"--input-file", PT5, "--cache-only"});
  ASSERT_EQ(r.exit_code, 1) << r.err;
  // All 410 lines miss the cache, but standard error names only the first; the others are visible
  // in the counts and in the table.
  EXPECT_EQ(r.err, "WAMO answered no line: WAMO cache miss (single, 1 line): " + sim::testing::read_lines(PT5)[0] + "\n");
  EXPECT_NE(r.out.find("Input lines: 410\nFound: 0\nNot found: 0\nMalformed: 0\nErrors: 410\n"), std::string::npos);
  EXPECT_EQ(wamo_requests(), 0);
  const auto rows = table();
  // Row 1 is the first result. Column 3 holds the status, column 16 the error text and column 17
  // the input line, the column other tests use to match rows to lines.
  EXPECT_EQ(rows[1][3], "error");
  EXPECT_EQ(rows[1][16].rfind("WAMO cache miss (single, 1 line): ", 0), 0u) << rows[1][16];

  // --no-cache wins over --cache-only: the run goes online and finds every line, although the
  // cache is still empty.
  const CliRun online = run({"--input-file", PT5, "--cache-only", "--no-cache"});
  ASSERT_EQ(online.exit_code, 0);
  EXPECT_NE(online.out.find("Found: 410\n"), std::string::npos);
}

TEST_F(CliProgram, QueryNormalizationListsEveryNonBlankLine) {
  const auto lines = sim::testing::read_lines(PT5);
  // One valid line, one blank and one that is not obs80. The blank gets no number, while the
  // refused line is listed as 2 although it is never uploaded.
  std::ofstream(file("in.txt")) << lines[0] << "\n\nnot an obs80 line\n";
  const CliRun r = run({"--input-file", file("in.txt").string(), "--show-query-normalization"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find("Wrote")),
            "Query normalization 1: changed=no\nQuery normalization 2: changed=no\n");
  EXPECT_NE(r.err.find("Warning: WAMO ignored non-obs80 input before upload / Nicht-OBS80-Zeilen vor Upload "
                       "ignoriert: 1."),
            std::string::npos)
      << r.err;
}

// Listing the query forms reads the lines by themselves: read with the memory
// of recent elongations, the listing left anchors behind, and with them the
// first line (100 minutes before the second, 30 before the third, which the
// second anchored) copied the third's values in the run.
TEST_F(CliProgram, QueryNormalizationChangesNoRow) {
  // 0.06944 of a day times 1440 is about 100 minutes and 0.02083 about 30, so the third line lies
  // in time between the first two. The order of the lines matters, and obs80 has fixed columns, so
  // the blanks must stay as they are.
  const char* const lines[] = {
      "     K24Z99A  C2024 08 07.00000 12 34 56.78 +12 34 56.7          18.5 V      F51",
      "     K24Z99A  C2024 08 07.06944 13 00 00.00 +12 34 56.7          18.5 V      F51",
      "     K24Z99A  C2024 08 07.02083 14 00 00.00 +12 34 56.7          18.5 V      F51",
  };
  std::ofstream in(file("in.txt"));
  for (const char* line : lines) in << line << "\n";
  // Closing flushes the text to disk; the child would otherwise read an empty or partial file
  // while the stream is still open.
  in.close();
  for (const char* name : {"plain.json", "listed.json"}) {
    // --no-cache makes the second run fetch its own answers, so the flag for the listing is the
    // only difference besides the file name.
    std::vector<std::string> args = {"--input-file", file("in.txt").string(), "--no-cache", "--rows-json", name};
    if (std::string(name) == "listed.json") args.push_back("--show-query-normalization");
    const CliRun r = run(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }
  const std::string plain = read_text(file("plain.json"));
  // Without this check two files that both lack elongations would pass as equal and prove nothing.
  EXPECT_NE(plain.find("\"elongation_deg\":"), std::string::npos) << plain;
  EXPECT_EQ(read_text(file("listed.json")), plain);
}

// Each fault of the simulator on a small batch run: every queried line still
// ends as at least one row, and queried plus refused lines are all the
// non-blank input lines.
TEST_F(CliProgram, EveryInputLineIsAccountedForUnderEveryFault) {
  const auto pt5 = sim::testing::read_lines(PT5);
  // Nine entries less the blank and the garbage line leave 7 lines to query, one of them a
  // duplicate. With a batch size of 4 they go out as 4 and 3.
  std::vector<std::string> input = {pt5[0], pt5[1], "", pt5[2], "garbage line", pt5[3], pt5[3], pt5[4], pt5[5]};
  // The delay of 1500 ms is longer than the --timeout of 1 second passed below, so that fault
  // reaches the program as a timeout.
  const std::vector<nlohmann::json> faults = {
      {{"kind", "http_error"}, {"status", 503}, {"count", 2}},
      {{"kind", "close"}, {"count", 3}},
      {{"kind", "non_json"}},
      {{"kind", "json_array"}, {"count", 4}},
      {{"kind", "empty_body"}, {"count", 1}},
      {{"kind", "unkeyed"}},
      {{"kind", "drop_lines"}, {"indices", {0, 2}}},
      {{"kind", "delay"}, {"delay_ms", 1500}, {"count", 1}},
  };
  std::string text;
  for (const auto& line : input) text += line + "\n";
  std::ofstream(file("in.txt")) << text;
  for (const auto& fault : faults) {
    // SetUp runs once per test, not once per fault, so the loop must clear the previous fault and
    // any remaining count itself.
    sim_->admin_post("/admin/reset", nlohmann::json::object());
    sim_->set_fault(fault);
    const CliRun r = run({"--input-file", file("in.txt").string(), "--batch-size", "4", "--no-cache",
                          "--timeout", "1", "--retry-wait", "0", "--json-summary"});
    const auto json = nlohmann::json::parse(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1));
    // Status 1 exactly when WAMO answered no line.
    EXPECT_EQ(r.exit_code, json["errors"] == json["input_lines"] ? 1 : 0) << fault.dump() << r.err;
    EXPECT_EQ(json["input_lines"], 7) << fault.dump();
    EXPECT_NE(r.err.find("Nicht-OBS80-Zeilen vor Upload ignoriert: 1."), std::string::npos) << r.err;
    const auto rows = table();
    std::multiset<std::string> raw_rows;
    for (std::size_t i = 1; i < rows.size(); ++i) raw_rows.insert(rows[i][17]);
    for (const auto& line : input) {
      if (line.empty() || line == "garbage line") continue;
      EXPECT_GE(raw_rows.count(line), 1u) << fault.dump() << " lost " << line;
    }
    // The four counts add up to the table rows without the header, not to the 7 input lines,
    // because one line may end as several rows.
    const int counted = json["found"].get<int>() + json["not_found"].get<int>() + json["malformed"].get<int>() +
                        json["errors"].get<int>();
    EXPECT_EQ(counted, static_cast<int>(rows.size()) - 1);
  }
}

TEST_F(CliProgram, KeyedAnswerMissingLinesIsCompletedSingly) {
  const auto pt5 = sim::testing::read_lines(PT5);
  std::ofstream(file("in.txt")) << pt5[0] << "\n" << pt5[1] << "\n" << pt5[2] << "\n";
  // The fault drops the second line from one answer only. The first request brings two of the
  // three lines and the second fetches the missing one, which makes the 2 requests expected below.
  sim_->set_fault({{"kind", "drop_lines"}, {"lines", {pt5[1]}}, {"count", 1}});
  const CliRun r = run({"--input-file", file("in.txt").string(), "--no-cache"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Input lines: 3\nFound: 3\n"), std::string::npos) << r.out;
  EXPECT_EQ(wamo_requests(), 2);
}

TEST_F(CliProgram, DuplicateLineInOneBatchGetsRowsForBothCopies) {
  const auto pt5 = sim::testing::read_lines(PT5);
  std::ofstream(file("in.txt")) << pt5[0] << "\n" << pt5[0] << "\n" << pt5[1] << "\n";
  const CliRun r = run({"--input-file", file("in.txt").string(), "--no-cache"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto rows = table();
  std::size_t copies = 0;
  // The comparison adds 1 for each matching row. At least 2 is asked for, not exactly 2, since
  // each copy may have more than one row.
  for (std::size_t i = 1; i < rows.size(); ++i) copies += rows[i][17] == pt5[0];
  EXPECT_GE(copies, 2u);
}

TEST_F(CliProgram, StationWithoutLosersPrintsDash) {
  const auto pt5 = sim::testing::read_lines(PT5);
  // A single observation leaves F51 without a loser, and the distance must then print as a dash
  // rather than as zero.
  const CliRun r = run({pt5[0], "--station", "f51"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\nStation F51 minimum loser distance: -\n"), std::string::npos) << r.out;
}

TEST_F(CliProgram, NetworkDownStillWritesBothFiles) {
  const auto pt5 = sim::testing::read_lines(PT5);
  auto environment = env();
  // Nothing is expected to listen on port 1, so the connection is refused at once instead of
  // waiting for the timeout.
  environment["VEMORA_WAMO_URL"] = "http://127.0.0.1:1/api/wamo";
  // run always uses env() unchanged, so this test calls run_cli with its own map and has to create
  // the root itself.
  std::filesystem::create_directories(work_->path() / "root");
  const CliRun r = run_cli({pt5[0], "--no-cache", "--timeout", "1"}, environment, work_->path());
  EXPECT_EQ(r.exit_code, 1) << r.err;
  // Only the start of the message is compared; what follows the port number is free to vary.
  EXPECT_EQ(r.err.rfind("WAMO answered no line: Network error: Failed to connect to 127.0.0.1 port 1 ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  EXPECT_NE(r.out.find("Errors: 1\n"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::exists(file("wamo_results.txt")));
  // The header and one error row: the line that could not be queried still appears in the table.
  EXPECT_EQ(table().size(), 2u);
}

}  // namespace
}  // namespace vemora::cli::testing
