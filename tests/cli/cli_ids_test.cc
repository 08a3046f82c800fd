// SPDX-License-Identifier: BSD-3-Clause
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"

// vemora_cli --ids end to end against the simulator with the demo data: every
// identifier kind, a mixed file, an acknowledgement message, ADES records
// asked by trkSub, standard input, the cache and bad input.
namespace vemora::cli::testing {
namespace {

using nlohmann::json;
using sim::testing::SimProcess;
using sim::testing::TempDir;

// The demo's submission of D29 lines (see sim/README.md) and the MPC's tutorial records.
const std::string SUBMISSION = "2025-11-13T20:31:07.318_0000Vm0a";
// The trkSub and the station code are one identifier, joined by exactly one blank. The mixed-file
// test appends a digit to this text to get a station code that is refused.
const std::string TUTORIAL_TRKSUB = "5T0D452 703";
const std::string TUTORIAL_OBSID = "JueAhg010000566w0100000Tf";
const std::string TUTORIAL_BLOCK = "2005-10-10T11:25:48.001_0000566w_01";
// This is one of the four records TUTORIAL_TRKSUB names, so asking for both gives an overlap. The
// blanks are part of the fixed-column format and must stay as they are.
const std::string TUTORIAL_LINE = "29149         C2005 10 10.39002 02 57 12.16 +09 01 47.3          16.5 Vro5016703";

// Reads the simulator's running count of requests to its wamo service, which lets a test prove how
// questions were grouped or that the cache answered. A service missing from the statistics counts
// as 0. The contains check is needed because operator[] on a const json object must not be given
// an absent key.
long long wamo_requests(const SimProcess& sim) {
  const json stats = sim.admin_get("/admin/stats");
  const json services = stats.value("services", json::object());
  return services.contains("wamo") ? services["wamo"].value("requests", 0LL) : 0;
}

// All tests of the suite share one simulator process, while files live in a directory made anew
// for each test. A typical test writes an input with write(), starts the program with run() and
// reads the default output files back through detail_lines(), table() or identified_rows().
// Request counts are compared as totals, so they depend on the reset in SetUp.
class CliIds : public ::testing::Test {
 protected:
  // The process is held in a static pointer because gtest builds a new fixture object for each
  // test, and the simulator has to outlive them all.
  static void SetUpTestSuite() { sim_ = new SimProcess({"--data", demo_data()}); }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  void SetUp() override {
    // Without this reset the exact counts expected below, such as 2 or 1 requests, would depend on
    // which tests ran before.
    sim_->admin_post("/admin/reset", json::object());
    work_ = std::make_unique<TempDir>();
    // run() hands this directory to the program through its environment, so it is created before
    // the first run.
    std::filesystem::create_directories(work_->path() / "root");
  }

  std::filesystem::path write(const std::string& name, const std::string& text) const {
    const auto path = work_->path() / name;
    // Binary mode keeps newlines, NUL and other raw bytes as given. The stream is a temporary that
    // closes at the end of this statement, so the file is complete before its path is returned. An
    // existing file of that name is replaced, which the loop over identifier kinds relies on.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The working directory is the test's own, which is where the readers below look for the output
  // files. The input path names the file to serve as standard input and is left empty by tests
  // that don't need one.
  CliRun run(const std::vector<std::string>& args, const std::filesystem::path& input = {}) const {
    return run_program(cli_binary(), args, sim_environment(sim_->port(), work_->path() / "root"), work_->path(),
                       std::chrono::seconds(120), input);
  }
  // The row lines of the detail file: the sections after them (the run's
  // warnings) start with an empty line.
  std::vector<std::string> detail_lines() const {
    const std::string text = read_text(work_->path() / "wamo_results.txt");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      // The carriage return has to go before the test for an empty line, or a blank line ending in
      // CR LF would not end the rows.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) break;
      lines.push_back(line);
      // A last line without a newline is kept too: its end is npos, so start moves to the text's
      // size and the loop stops.
      start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  }
  std::vector<std::vector<std::string>> table() const {
    return parse_csv(read_text(work_->path() / "wamo_results_table.csv"));
  }
  // "category kind identifier" of every detail line.
  std::vector<std::string> identified_rows() const {
    // Whatever stands before a line's first tab is skipped; the rest is cut at tabs into key=value
    // fields. A field that is missing comes out as an empty string, so a malformed row shows up as
    // a mismatch in the caller.
    std::vector<std::string> out;
    for (const std::string& line : detail_lines()) {
      std::map<std::string, std::string> fields;
      std::size_t at = line.find('\t');
      while (at != std::string::npos) {
        const std::size_t next = line.find('\t', at + 1);
        const std::string field = line.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        // The cut is at the first '=', so a value may hold more of them: "ack_line=ACK D29
        // 2025-11-13 three-hour tracklets, batch=1" gives the key ack_line and keeps "batch=1" in
        // the value. A key that appears twice keeps its last value.
        fields[field.substr(0, field.find('='))] = field.substr(field.find('=') + 1);
        at = next;
      }
      out.push_back(fields["category"] + " " + fields["kind"] + " " + fields["identifier"]);
    }
    return out;
  }

  static inline SimProcess* sim_ = nullptr;
  std::unique_ptr<TempDir> work_;
};

TEST_F(CliIds, EveryIdentifierKindFindsItsRecords) {
  struct Case {
    std::string identifier;
    std::size_t rows;
    std::string first;  // "category kind identifier" of the first row
  };
  // The row counts are properties of the demo data. An obsID names a single observation, while the
  // other kinds name groups, up to the 23 of the submission. The last case is found in another
  // category, itf instead of published.
  const std::vector<Case> cases = {
      {TUTORIAL_OBSID, 1, "published obsid " + TUTORIAL_OBSID},
      {TUTORIAL_TRKSUB, 4, "published trksub " + TUTORIAL_TRKSUB},
      {TUTORIAL_BLOCK, 4, "published submission_block_id " + TUTORIAL_BLOCK},
      {SUBMISSION, 23, "published submission_id " + SUBMISSION},
      {"D29T017 D29", 5, "itf trksub D29T017 D29"},
  };
  for (const auto& c : cases) {
    const auto file = write("ids.txt", c.identifier + "\n");
    // Without the cache, each case has to get its answer from the simulator.
    const CliRun result = run({"--ids", file.string(), "--no-cache"});
    ASSERT_EQ(result.exit_code, 0) << c.identifier << result.err;
    // "Input lines" counts identifiers asked, not records: the submission gives 1 and 23. The
    // newline after the number keeps an expected 4 from matching a longer number that starts with
    // 4.
    EXPECT_NE(result.out.find("Input lines: 1\nFound: " + std::to_string(c.rows) + "\n"), std::string::npos)
        << result.out;
    const std::vector<std::string> rows = identified_rows();
    // This must stop the test on a mismatch, since front() on an empty vector is undefined.
    ASSERT_EQ(rows.size(), c.rows) << c.identifier;
    EXPECT_EQ(rows.front(), c.first);
    // The table keeps its columns; the rows have the archived lines' times.
    const auto csv = table();
    // The extra line is the header, so the submission's 23 records make 24 lines.
    ASSERT_EQ(csv.size(), c.rows + 1);
    EXPECT_EQ(csv[0].size(), 18u);
    EXPECT_FALSE(csv[1][0].empty()) << c.identifier;
  }
}

TEST_F(CliIds, AMixedFileAsksEachThingOnceAndNamesWhatItCannotRead) {
  const auto file = write("mixed.txt", "# checked on 2025-11-14\n" + TUTORIAL_LINE + "\n" + TUTORIAL_OBSID + "; " +
                                           TUTORIAL_TRKSUB + "\n5T0D452 7030\n" + TUTORIAL_OBSID + "\n");
  const CliRun result = run({"--ids", file.string(), "--no-cache"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // The trkSub names the line's and the obsID's records too: each observation is one row.
  EXPECT_NE(result.out.find("Input lines: 3\nFound: 4\nNot found: 0\n"), std::string::npos) << result.out;
  // The answers hold 1 + 1 + 4 = 6 records, of which two are repeats. A repeated record stays
  // under the identifier that came first in the input, so the trkSub is left with two of its four
  // rows.
  EXPECT_EQ(identified_rows(), (std::vector<std::string>{"published obs80 " + TUTORIAL_LINE,
                                                         "published obsid " + TUTORIAL_OBSID,
                                                         "published trksub " + TUTORIAL_TRKSUB,
                                                         "published trksub " + TUTORIAL_TRKSUB}));
  EXPECT_NE(result.err.find("Warning: 2 records WAMO gave for more than one identifier are shown once, under the "
                            "first / 2 Datensätze, die WAMO für mehrere Kennungen lieferte, stehen einmal da, unter "
                            "der ersten.\n"),
            std::string::npos)
      << result.err;
  // "7030" has four characters, so the pair is refused before sending. The rest of the file is
  // still asked and the exit code stays 0.
  EXPECT_NE(result.err.find("Warning: Identifier line 4 not sent / Kennungszeile 4 nicht gesendet: '5T0D452', '7030' "
                            "(a trkSub needs a three-character station code after one blank / ein trkSub braucht "
                            "nach einem Leerzeichen einen dreistelligen Stationscode).\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("Warning: Identifier line 5 repeats line 3, asked once / Kennungszeile 5 wiederholt "
                            "Zeile 3, einmal gefragt: '" +
                            TUTORIAL_OBSID + "'.\n"),
            std::string::npos);
  // The line went alone as a line, the identifiers together.
  EXPECT_EQ(wamo_requests(*sim_), 2);
}

TEST_F(CliIds, AnAcknowledgementMessageAsksItsObsIdsAndShowsWhereEachStands) {
  // The message comes from the running simulator, so its obsIDs are ones that simulator can
  // answer. This fetch does not count as a wamo request, as the total of 1 at the end shows.
  auto res = sim_->client().Get(("/ack/" + SUBMISSION + ".eml").c_str());
  ASSERT_TRUE(res && res->status == 200);
  const auto file = write("ack.eml", res->body);
  const CliRun result = run({"--ids", file.string(), "--no-cache"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // Here each of the 23 obsIDs is an input line of its own, unlike the submission identifier,
  // which is one line for the same number of records.
  EXPECT_NE(result.out.find("Input lines: 23\nFound: 23\n"), std::string::npos) << result.out;
  std::map<std::string, int> categories;
  // The category is the text up to the first blank of the row. The four counts expected next add
  // up to 6 + 6 + 6 + 5 = 23, so no row falls outside them.
  for (const std::string& row : identified_rows()) ++categories[row.substr(0, row.find(' '))];
  EXPECT_EQ(categories, (std::map<std::string, int>{{"published", 6}, {"pending", 6}, {"queued", 6}, {"itf", 5}}));
  const std::vector<std::string> lines = detail_lines();
  // Matching both fields as one string, tabs included, also fixes their order and that nothing
  // stands between them.
  EXPECT_NE(lines[0].find("\tack_submission_id=" + SUBMISSION +
                          "\tack_line=ACK D29 2025-11-13 three-hour tracklets, batch=1"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[12].find("\tqueue=newobs"), std::string::npos) << lines[12];
  // Withheld records show the submitted line, no time, and stay out of discovery.
  const auto csv = table();
  // Index 0 is the header, so csv[7] is the seventh record. Its observation time is empty, while
  // the next column holds the submission time, which is the time in SUBMISSION cut to whole
  // seconds.
  EXPECT_EQ(csv[7][0], "");
  EXPECT_EQ(csv[7][1], "2025-11-13 20:31:07");
  EXPECT_EQ(csv[7][16], "no discovery comparison (WAMO withholds the astrometry of this observation)");
  EXPECT_EQ(csv[7][17].substr(0, 5), "65558");
  EXPECT_EQ(result.out.find("65558 /"), std::string::npos) << result.out;
  // All 23 obsIDs travel in a single request.
  EXPECT_EQ(wamo_requests(*sim_), 1);
}

// The file goes in through --input-file, not --ids. Its four rows share trkSub and station, so
// they collapse into one question, "5T0D452 703", built from the trkSub and stn columns. That is
// why there is one input line but four records, and why the warning counts four observations.
TEST_F(CliIds, AnAdesFileIsAskedByItsTrkSubs) {
  // The tutorial's four observations as an observer's ADES file would hold them.
  const auto file = write("29149.psv",
                          "permID|trkSub|mode|stn|obsTime|ra|dec|mag|band\n"
                          "29149|5T0D452|CCD|703|2005-10-10T09:21:37.3Z|44.300667|9.029806|16.5|V\n"
                          "29149|5T0D452|CCD|703|2005-10-10T09:32:38.7Z|44.299625|9.028361|16.4|V\n"
                          "29149|5T0D452|CCD|703|2005-10-10T09:43:40.5Z|44.298583|9.026972|16.5|V\n"
                          "29149|5T0D452|CCD|703|2005-10-10T09:54:45.8Z|44.297542|9.025500|16.4|V\n");
  const CliRun result = run({"--input-file", file.string(), "--no-cache"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("Input lines: 1\nFound: 4\n"), std::string::npos) << result.out;
  const json stats = sim_->admin_get("/admin/stats");
  EXPECT_EQ(stats["services"]["wamo"]["requests"], 1);
  // This is what the simulator received, so it checks the question itself and not just the answer.
  EXPECT_EQ(stats["services"]["wamo"]["last_request"]["lines"], json::array({TUTORIAL_TRKSUB}));
  EXPECT_NE(result.err.find("Warning: ADES observations asked of WAMO by their own identifiers (obsID, or trkSub and "
                            "station) / ADES-Beobachtungen über ihre eigenen Kennungen bei WAMO abgefragt (obsID oder "
                            "trkSub und Station): 4.\n"),
            std::string::npos)
      << result.err;
}

TEST_F(CliIds, StandardInputAndTheCacheServeAsWell) {
  const auto file = write("ids.txt", TUTORIAL_TRKSUB + "\n" + TUTORIAL_OBSID + "\n");
  // The cache is a named file in the test's directory, so the second run finds what the first one
  // stored.
  const std::string cache = (work_->path() / "cache.sqlite").string();
  // "-" makes the program read identifiers from standard input, which run() feeds from the same
  // file the second run opens by name.
  const CliRun first = run({"--ids", "-", "--cache-db", cache}, file);
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(wamo_requests(*sim_), 1);
  const std::vector<std::string> rows = identified_rows();
  // The trkSub comes first here and already covers the obsID's record, so the obsID adds no fifth
  // row.
  EXPECT_EQ(rows.size(), 4u);
  const CliRun second = run({"--ids", file.string(), "--cache-db", cache, "--cache-only"});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(wamo_requests(*sim_), 1);  // answered from the cache under each identifier
  EXPECT_EQ(identified_rows(), rows);
}

TEST_F(CliIds, BadInputGivesWarningsWithLineNumbersAndLoadingErrorsTheirExitCode) {
  // The literal is split after \x7f because a hex escape takes in all hex digits that follow, and
  // the E of ELF is one. The length 8 is given because the string would otherwise end at the NUL
  // byte. The obsID on the third line has no newline and must still be read.
  const auto binary = write("binary.bin", std::string("\x7f" "ELF\x02\x01\x01\x00", 8) + "\n\xff\xfe\n" + TUTORIAL_OBSID);
  const CliRun result = run({"--ids", binary.string(), "--no-cache"});
  // Unreadable lines lead to warnings and not to failure as long as the file itself could be
  // loaded.
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("Input lines: 1\nFound: 1\n"), std::string::npos) << result.out;
  EXPECT_NE(result.err.find("Warning: Identifier line 1 not sent / Kennungszeile 1 nicht gesendet: "
                            "'\\x7FELF\\x02\\x01\\x01\\x00' (no obsID"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("Warning: Identifier line 2 not sent / Kennungszeile 2 nicht gesendet: '\\xFF\\xFE'"),
            std::string::npos);

  const CliRun missing = run({"--ids", (work_->path() / "none.txt").string()});
  EXPECT_EQ(missing.exit_code, 5);
  EXPECT_EQ(missing.err, "Input error: input file not found: " + (work_->path() / "none.txt").string() + "\n");

  // Two sources of input at once are a usage error, which has exit code 2, unlike the 5 of a file
  // that cannot be found.
  const CliRun both = run({"--ids", binary.string(), "--number", "433"});
  EXPECT_EQ(both.exit_code, 2);
}

// "" for equal texts, else the first line in which they differ.
std::string first_difference(const std::string& cold, const std::string& warm) {
  if (cold == warm) return "";
  std::istringstream a(cold), b(warm);
  std::string line_a, line_b;
  for (int n = 1;; ++n) {
    // Both texts are read before either result is tested, so the two streams stay on the same line
    // number.
    const bool more_a = static_cast<bool>(std::getline(a, line_a));
    const bool more_b = static_cast<bool>(std::getline(b, line_b));
    // Reached when the texts differ only in the final newline, which getline does not report:
    // "a\n" and "a" both give the single line "a".
    if (!more_a && !more_b) return "the same lines, other bytes";
    if (!more_a || !more_b || line_a != line_b) {
      return "line " + std::to_string(n) + ":\ncold: " + (more_a ? line_a : "(none)") +
             "\nwarm: " + (more_b ? line_b : "(none)");
    }
  }
}

// The same input gives the same files byte for byte whether the cache was
// cold or warm: the acknowledgement's obsIDs as the lines they stand for.
// Every row with astrometry has the elongation a run of its submitted lines
// gives: each three-hour tracklet shares its first line's.
TEST_F(CliIds, ColdAndWarmCacheWriteTheSameFilesAndIdentifierRowsTheElongationsOfTheirLines) {
  auto res = sim_->client().Get(("/ack/" + SUBMISSION + ".eml").c_str());
  ASSERT_TRUE(res && res->status == 200);
  const auto ack = write("ack.eml", res->body);
  struct Case {
    std::string name;
    std::vector<std::string> input;
  };
  const std::vector<Case> cases = {
      {"ids", {"--ids", ack.string()}},
      {"lines", {"--input-file", demo_data() + "/D29_2025-11-13_submission.txt"}},
  };
  std::map<std::string, std::map<std::string, json>> rows_by_line;  // case -> input line -> row
  for (const Case& c : cases) {
    // Each case has its own cache file, shared by its two passes: the cold pass fills it and the
    // warm pass reads it.
    const std::string cache = (work_->path() / (c.name + ".sqlite")).string();
    std::map<std::string, std::string> files[2];
    for (int warm = 0; warm < 2; ++warm) {
      const std::string stem = c.name + (warm ? "_warm" : "_cold");
      std::vector<std::string> args = c.input;
      for (const std::string& arg : {std::string("--cache-db"), cache, std::string("--output"), stem + ".txt",
                                     std::string("--table-output"), stem + ".csv", std::string("--rows-json"),
                                     stem + ".jsonl"}) {
        args.push_back(arg);
      }
      if (warm) args.push_back("--cache-only");
      // The simulator is not reset between runs, so the count is compared with its value just
      // before the run: the cold run must raise it and the warm run must not.
      const long long asked = wamo_requests(*sim_);
      const CliRun result = run(args);
      ASSERT_EQ(result.exit_code, 0) << stem << result.err;
      EXPECT_EQ(wamo_requests(*sim_) > asked, !warm) << stem;
      for (const char* ext : {".txt", ".csv", ".jsonl"}) files[warm][ext] = read_text(work_->path() / (stem + ext));
    }
    for (const auto& [ext, cold] : files[0]) {
      // Two empty files would compare equal, so emptiness is ruled out first.
      EXPECT_FALSE(cold.empty()) << c.name << ext;
      EXPECT_EQ(first_difference(cold, files[1][ext]), "") << c.name << ext;
    }
    // The cold rows are enough, as the warm ones have just been compared with them. Other record
    // types are skipped. Rows with the same input line would overwrite each other, so the size of
    // 23 checked below also shows that the lines are distinct.
    std::istringstream lines(files[0][".jsonl"]);
    for (std::string line; std::getline(lines, line);) {
      const json row = json::parse(line);
      if (row["type"] == "row") rows_by_line[c.name][row["input_line"].get<std::string>()] = row;
    }
  }
  ASSERT_EQ(rows_by_line["ids"].size(), 23u);
  int with_elongation = 0;
  for (const auto& [line, row] : rows_by_line["ids"]) {
    if (row["without_astrometry"].get<bool>()) {
      EXPECT_TRUE(row["elongation_deg"].is_null()) << line;
      continue;
    }
    ++with_elongation;
    ASSERT_EQ(rows_by_line["lines"].count(line), 1u) << line;
    EXPECT_EQ(row["elongation_deg"], rows_by_line["lines"][line]["elongation_deg"]) << line;
  }
  // Eleven is the six published and five itf records; the other twelve are withheld. The count
  // also keeps the loop from passing without comparing anything.
  EXPECT_EQ(with_elongation, 11);
  // The second 23662 line copies the first's; anchored by the third, as a
  // cache read in key order once had it, it said 176.2690.
  const std::string first = "23662         C2025 11 13.58896302 54 32.05 +22 24 23.0          17.6 RV~9KD2D29";
  const std::string second = "23662         C2025 11 13.60310502 54 31.13 +22 24 18.5          17.3 RV~9KD2D29";
  EXPECT_EQ(rows_by_line["ids"][second]["elongation_deg"], rows_by_line["ids"][first]["elongation_deg"]);
  // The tolerance is half a unit of the fourth decimal. The wrong anchor's 176.2690 is 0.036 away
  // and would fail.
  EXPECT_NEAR(rows_by_line["ids"][second]["elongation_deg"].get<double>(), 176.3050, 5e-5);
}

}  // namespace
}  // namespace vemora::cli::testing
