// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/ascii_text.h"
#include "sources/mpc_discovery.h"
#include "sources/mpc_page_text.h"
#include "sources/mpc_site.h"
#include "sources/mpc_station.h"
#include "sources/sbx.h"
#include "tests/cli/cli_process.h"
#include "tests/sim/sim_process.h"

namespace vemora::sim::testing {
namespace {

// Checks that the simulator tells one consistent story about an object across its MPC page, its
// obs80 download, its WAMO answers and its SBX answers. Pages are fetched over HTTP and handed to
// the program's own parsers, and the station they arrive at is compared with the starred line of
// the download. Scenario objects from the data file break that agreement on purpose, and the
// command-line program is run against the same simulator. One process per suite serves these
// tests, while tests about start options or other data folders start their own.
const std::string NUMBERED = sim_data("numbered");

// The table is built on the first call and then shared. It lists the stations that these tests
// expect, and their names must equal the text in the expected results, since inference puts the
// name into the basis value.
const ObservatoryCodes& names() {
  static const ObservatoryCodes codes = {
      {"691", "Steward Observatory, Kitt Peak-Spacewatch"},
      {"703", "University of Arizona Catalina Sky Survey"},
      {"704", "Lincoln Laboratory ETS, New Mexico"},
      {"E12", "Siding Spring Survey"},
      {"F51", "Pan-STARRS 1, Haleakala"},
      {"G96", "University of Arizona Mt. Lemmon Survey"},
      {"I41", "Palomar Mountain--ZTF"},
      {"M22", "ATLAS South Africa, Sutherland"},
      {"W68", "ATLAS Chile, Rio Hurtado"},
  };
  return codes;
}

// The id is appended as given. A caller with characters that need escaping does that first, as
// with 2008%20GT85.
std::string page_path(const std::string& id) { return "/db_search/show_object?utf8=%E2%9C%93&object_id=" + id; }

// The station of the line marked "*" in an obs80 download.
std::string starred_station(const std::string& download) {
  std::string station;
  std::size_t start = 0;
  while (start < download.size()) {
    std::size_t end = download.find('\n', start);
    // A last line without a newline runs to the end of the text.
    if (end == std::string::npos) end = download.size();
    std::string line = download.substr(start, end - start);
    // The star is in column 13 and the station in columns 78 to 80, so a line that is not 80 wide
    // is passed over. The first star wins, and a download without one gives an empty string.
    if (line.size() == 80 && line[12] == '*' && station.empty()) station = line.substr(77, 3);
    start = end + 1;
  }
  return station;
}

std::vector<std::string> read_lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Empty lines are dropped, so "a\n\nb\n" gives two entries. Callers rely on this when they cut
    // fixed columns out of the lines.
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class NumberedObjects : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sim_ = new SimProcess({"--data", NUMBERED}); }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  // Fetches a path and returns its body, checking the status on the way. A failed connection
  // returns the text "no answer", so the caller's own comparison fails and no missing response is
  // read.
  static std::string get(const std::string& path, int expected_status = 200) {
    auto res = sim_->client().Get(path.c_str());
    if (!res) return "no answer";
    EXPECT_EQ(res->status, expected_status) << path;
    return res->body;
  }
  static inline SimProcess* sim_ = nullptr;
};

// Holds what the page parser should read, followed by the station and the basis text that
// inference should draw from it.
struct PageCase {
  std::string id;
  std::string designation;
  std::string date;
  std::string site;
  std::string discoverer;
  std::string by;
  std::string code;
  std::string basis_value;
};

// GoogleTest finds this overload through the type's namespace and prints the id in a failure
// message, where it would otherwise dump raw bytes.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.id; }

class NumberedPages : public NumberedObjects, public ::testing::WithParamInterface<PageCase> {};

TEST_P(NumberedPages, DiscoveryIsReadAndPointsAtTheStarredStation) {
  const PageCase& c = GetParam();
  const std::string page = get(page_path(c.id));
  MpcDiscovery mpc = parse_mpc_discovery(page);
  EXPECT_EQ(mpc.designation, c.designation);
  EXPECT_EQ(mpc.date, c.date);
  EXPECT_EQ(mpc.site, c.site);
  EXPECT_EQ(mpc.discoverer, c.discoverer);
  EXPECT_EQ(mpc.by, c.by);
  // The empty list stands for the WAMO rows, so the station has to come from the page alone. The
  // command-line test further down passes real rows at this place.
  StationInference station = infer_mpc_discovery_station(mpc, page, {}, names());
  EXPECT_EQ(station.code, c.code);
  EXPECT_EQ(station.basis_label, "Discovery day/by");
  EXPECT_EQ(station.basis_value, c.basis_value);

  // What the backward audit's existence test looks for.
  const std::string text = ascii::lower(strip_tags(page));
  EXPECT_EQ(text.find("unknown object"), std::string::npos);
  EXPECT_NE(text.find("observations"), std::string::npos);
  EXPECT_NE(text.find("orbit"), std::string::npos);

  const std::size_t link = page.find("/tmp2/");
  ASSERT_NE(link, std::string::npos);
  // The link runs from "/tmp2/" up to the closing quote of its attribute. Following it, and not
  // building the path here, proves that the page points to a download that exists.
  const std::string download = get(page.substr(link, page.find('"', link) - link));
  // The last three characters of the code are the station: for "I41" the cut starts at 3 - 3 = 0
  // and keeps the whole code.
  EXPECT_EQ(starred_station(download), c.code.substr(c.code.size() - 3));
}

// The ids come as a bare number, in brackets and as a provisional designation, and small numbers
// stand beside seven-digit ones. The basis text says which field matched the observation row: the
// site for 1234567, the discoverer for 4. The bytes E2 80 93 are an en dash in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberedPages,
    ::testing::Values(
        PageCase{"1234567", "2008 GT85", "2008-04-09", "Palomar Mountain", "Zwicky Transient Facility",
                 "Zwicky Transient Facility", "I41",
                 "day 2008-04-09 | by Zwicky Transient Facility | MPC observation row matched discovery day "
                 "(2008-04-09)/site: 2008 04 09.32878 | 13 32 39.57 | -01 04 43.8 | 18.1 V | I41 \xE2\x80\x93 "
                 "Palomar Mountain--ZTF | MPS 222040"},
        PageCase{"(1000000)", "2002 QM69", "2002-08-24", "Lincoln Laboratory ETS, New Mexico", "LINEAR", "LINEAR", "704",
                 "day 2002-08-24 | by LINEAR | MPC observation row matched discovery day (2002-08-24)/site: 2002 08 "
                 "24.30044 | 22 09 09.85 | -09 15 38.2 | 20.3 V | 704 \xE2\x80\x93 Lincoln Laboratory ETS, New Mexico | "
                 "MPS 139840"},
        PageCase{"4", "2000 DA", "2000-02-20", "Haleakala", "Pan-STARRS 1", "Pan-STARRS 1", "F51",
                 "day 2000-02-20 | by Pan-STARRS 1 | MPC observation row matched discovery day (2000-02-20)/by: 2000 02 "
                 "20.44932 | 10 03 31.38 | +10 50 48.8 | 19.1 V | F51 \xE2\x80\x93 Pan-STARRS 1, Haleakala | MPS 103200"},
        // The point in "Mt. Lemmon" keeps the sentence from filling `by`; the table's discoverer stands in.
        PageCase{"12", "2000 MA", "2000-06-23", "Mt. Lemmon", "Mt. Lemmon Survey", "", "G96",
                 "day 2000-06-23 | by Mt. Lemmon Survey | MPC observation row matched discovery day (2000-06-23)/by: "
                 "2000 06 23.31677 | 17 23 52.99 | -30 11 35.3 | 18.5 V | G96 \xE2\x80\x93 University of Arizona Mt. "
                 "Lemmon Survey | MPS 108160"},
        PageCase{"2000 JA", "2000 JA", "2000-05-04", "Sutherland", "ATLAS-South Africa", "ATLAS-South Africa", "M22",
                 "day 2000-05-04 | by ATLAS-South Africa | MPC observation row matched discovery day (2000-05-04)/by: "
                 "2000 05 04.81806 | 15 12 32.03 | -10 37 53.2 | 17.0 V | M22 \xE2\x80\x93 ATLAS South Africa, Sutherland "
                 "| MPS 106160"}));


// The latest number here is 1234567, so 1234568 is the first one past the end. An unknown object
// still gets a page with status 200, and its text has to tell the difference. A download for such
// a number, or for a known one written with a leading zero, answers 404.
TEST_F(NumberedObjects, NumbersAboveTheLatestAndOtherNamesAreUnknown) {
  for (const char* id : {"1234568", "2000000", "16000000", "0", "(0)", "abc", "2024 XX1"}) {
    // Blanks and brackets are escaped for the request, yet the page must show the id as it was
    // before escaping.
    const std::string page = get(page_path(percent_encode(id)));
    EXPECT_NE(page.find(std::string("Unknown object: ") + id), std::string::npos) << id;
  }
  get("/tmp2/1234568.txt", 404);
  get("/tmp2/01234567.txt", 404);
  EXPECT_NE(get(page_path("1234567")).find("<h3>\n   (1234567) = 2008 GT85\n</h3>"), std::string::npos);
  // The provisional designation and the packed number name the same object.
  EXPECT_EQ(get(page_path("2008%20GT85")), get(page_path("1234567")));
  // Packed numbers from 620000 up are a tilde and four base-62 digits of the rest. 1234567 -
  // 620000 = 614567, which is 2, 35, 54, 23 in base 62 and so 2, Z, s, N.
  EXPECT_EQ(get(page_path("~2ZsN")), get(page_path("(1234567)")));
}

TEST_F(NumberedObjects, TheSameNumberGivesTheSameObjectInEveryProcess) {
  // This process gets no data folder, just the latest number. Equal bodies mean that an object
  // without an entry in the data file follows from its number alone.
  SimProcess other({"--latest-number", "1234567"});
  for (const std::string& path : {page_path("1234567"), std::string("/tmp2/1234567.txt"), page_path("777")}) {
    auto res = other.client().Get(path.c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, get(path)) << path;
  }
  const auto lines = read_lines_of(get("/tmp2/777.txt"));
  ASSERT_EQ(lines.size(), 13u);
  auto wamo = sim_->wamo(lines);
  ASSERT_TRUE(wamo);
  auto first = nlohmann::json::parse(wamo->body);
  // Both processes get the lines of one download, so a difference could only come from how WAMO
  // answers are made up.
  auto again = nlohmann::json::parse(other.wamo(lines)->body);
  EXPECT_EQ(first, again);
  EXPECT_EQ(first["found"].size(), 13u);
  EXPECT_EQ(first["not_found"].size(), 0u);
  // The 13 lines of the download are known to WAMO too, and they lead back to the number that the
  // download was asked for.
  EXPECT_EQ(first["found"][0][lines[0]][0]["iau_desig"], "777");
}

// One object from the data file: what its page credits, where its star is, and how many of its
// lines lie in the future.
struct ScenarioCase {
  std::string number;
  int page_status;
  std::string page_code;    // what the MPC page credits
  std::string starred;      // the station of the "*" line, where WAMO's winner will be
  std::size_t future_lines;
};

void PrintTo(const ScenarioCase& c, std::ostream* os) { *os << c.number; }

class Scenarios : public NumberedObjects, public ::testing::WithParamInterface<ScenarioCase> {};

TEST_P(Scenarios, PageAndDownloadFollowTheDataFile) {
  const ScenarioCase& c = GetParam();
  const std::string page = get(page_path(c.number), c.page_status);
  // An object may have a failing page and still a working download, so the star and the future
  // lines are checked in both branches.
  if (c.page_status == 200) {
    StationInference station = infer_mpc_discovery_station(parse_mpc_discovery(page), page, {}, names());
    EXPECT_EQ(station.code, c.page_code);
  } else {
    EXPECT_EQ(page, "Service Unavailable\n");
  }
  const std::string download = get("/tmp2/" + c.number + ".txt");
  EXPECT_EQ(starred_station(download), c.starred);
  std::size_t future = 0;
  // The year starts at position 15 of an obs80 line, and 2099 marks a future date. substr throws
  // on a line shorter than 15 characters, so the empty lines must be gone by now.
  for (const auto& line : read_lines_of(download)) future += line.substr(15, 5) == "2099 " ? 1 : 0;
  EXPECT_EQ(future, c.future_lines);
}

// 1001, 1006 and 1008 credit one station on the page and star another. 1002 credits two, and the
// star is with the second. 1003 has one line dated 2099, and 1004 has no readable page.
INSTANTIATE_TEST_SUITE_P(DataFile, Scenarios,
                         ::testing::Values(ScenarioCase{"1001", 200, "F51", "703", 0},
                                           ScenarioCase{"1002", 200, "F51,G96", "G96", 0},
                                           ScenarioCase{"1003", 200, "M22", "M22", 1},
                                           ScenarioCase{"1004", 503, "", "691", 0},
                                           ScenarioCase{"1006", 200, "E12", "704", 0},
                                           ScenarioCase{"1008", 200, "G96", "691", 0}));

// The first request holds an ordinary object and sets the baseline. The second adds one line of
// the delayed object, and that one line must hold back the whole answer.
TEST_F(NumberedObjects, WamoIsSlowOnlyForTheDelayedObject) {
  const auto delayed = read_lines_of(get("/tmp2/1005.txt"));
  const auto plain = read_lines_of(get("/tmp2/1006.txt"));
  auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(sim_->wamo({plain[0]}));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
  // The clock is started anew, so the time of the first request does not count towards the 1500
  // ms.
  started = std::chrono::steady_clock::now();
  auto res = sim_->wamo({plain[0], delayed[0]});
  ASSERT_TRUE(res);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
  EXPECT_EQ(nlohmann::json::parse(res->body)["found"].size(), 2u);
  // The delayed line alone outlasts a client that waits 300 ms.
  EXPECT_FALSE(sim_->wamo({delayed[0]}, std::chrono::milliseconds(300)));
}

// Writes one faulty data file after another to the same path and starts the simulator on it. It
// must exit with code 2 and name the problem in its first line of output.
TEST_F(NumberedObjects, BadDataFilesAreRefused) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "data" / "mpc");
  const auto data = (dir.path() / "data").string();
  struct Case {
    std::string file;
    std::string message;
  };
  const std::string path = (dir.path() / "data" / "mpc" / "numbered.json").string();
  // Messages about a field of one object begin with the file's path, those about the latest number
  // do not. The limit 15396335 is 620000 + 62^4 - 1, the last number that four base-62 digits can
  // hold.
  for (const Case& c : std::vector<Case>{
           {R"({"latest_number": 10, "objects": {"11": {}}})", "numbered object 11 is above the latest number 10"},
           {R"({"latest_number": 10, "objects": {"5": {"page_station": "XYZ"}}})",
            path + ": object 5: unknown station \"XYZ\""},
           {R"({"latest_number": 10, "objects": {"5": {"page_status": 99}}})",
            path + ": object 5: field \"page_status\" must be a whole number from 100 to 599"},
           {R"({"latest_number": 10, "objects": {"5": {"colour": "red"}}})", path + ": object 5: unknown field \"colour\""},
           {R"({"latest_number": 15396336})",
            "latest number 15396336 is above 15396335, the largest number an obs80 line can carry"},
       }) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the simulator reads it.
    std::ofstream(path) << c.file;
    RunResult run = run_sim_to_exit({"--data", data}, dir.path() / "log");
    EXPECT_EQ(run.exit_code, 2) << c.file;
    // Only the first line is compared, so further output after it does not matter.
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "vemora_sim: " + c.message);
  }
  // Digits followed by a letter are refused as a whole and not read as 12.
  RunResult bad = run_sim_to_exit({"--latest-number", "12x"}, dir.path() / "log");
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_EQ(bad.output.substr(0, bad.output.find('\n')), "vemora_sim: bad latest number \"12x\"");
}

// In a row of the table either credit or error is filled and the other is empty, and the test
// compares both.
struct SbxCase {
  std::string object;
  std::string credit;
  std::string error;
};

void PrintTo(const SbxCase& c, std::ostream* os) { *os << c.object; }

class SbxCredit : public NumberedObjects, public ::testing::WithParamInterface<SbxCase> {};

TEST_P(SbxCredit, ReadByTheSbxClient) {
  // The client takes its address from an environment variable, which holds for the whole test
  // process. It is set for this one call and removed right after, so later tests do not inherit
  // it.
  const std::string base = "http://127.0.0.1:" + std::to_string(sim_->port());
  ::setenv("VEMORA_SBX_URL", base.c_str(), 1);
  SbxResult result = fetch_sbx_discovery(GetParam().object, std::chrono::seconds(5));
  ::unsetenv("VEMORA_SBX_URL");
  std::string error = GetParam().error;
  // The port is known only at run time, so the table writes {base} and its 6 characters are
  // replaced here. Rows without the mark stay as they are.
  if (auto at = error.find("{base}"); at != std::string::npos) error.replace(at, 6, base);
  EXPECT_EQ(result.credit, GetParam().credit);
  EXPECT_EQ(result.error, error);
}

// The times come from the day fraction of the starred line: 2000 05 04.81806 is 0.81806 of a day,
// or 19:38:00. 1006 makes SBX fail with status 500, 1007 has no discovery line that can be read,
// and 1234568 lies above the latest number.
INSTANTIATE_TEST_SUITE_P(
    Objects, SbxCredit,
    ::testing::Values(
        // The MPC page credits F51; SBX agrees with WAMO's winner.
        SbxCase{"1001",
                "SBX preliminary discovery credit (*), 1001, 703 - University of Arizona Catalina Sky Survey, observation "
                "2017-09-14T07:51:55, tracklet CJgmyOz, opposition 1, period 2017-09-14 to 2017-09-18",
                ""},
        SbxCase{"2000 JA",
                "SBX preliminary discovery credit (*), 2000 JA, M22 - ATLAS South Africa, Sutherland, observation "
                "2000-05-04T19:38:00, tracklet dZ1kDtO, opposition 1, period 2000-05-04 to 2000-05-08",
                ""},
        // SBX agrees with the MPC page (G96), not with WAMO's winner (691).
        SbxCase{"1008",
                "SBX preliminary discovery credit (*), 1008, G96 - University of Arizona Mt. Lemmon Survey, observation "
                "2017-12-19T08:42:24, tracklet w7bOvF5, opposition 1, period 2017-12-19 to 2017-12-23",
                ""},
        SbxCase{"1006", "", "SBX answered HTTP 500 for {base}/_dash-update-component"},
        SbxCase{"1007", "SBX: keine automatisch lesbare Discovery-Zeile gefunden", ""},
        SbxCase{"1234568", "No observations found for 1234568.", ""}));

TEST_F(NumberedObjects, SbxAnswerShapeAndCounters) {
  // The counters are compared with exact numbers further down, so whatever earlier requests left
  // behind has to be cleared first.
  sim_->admin_post("/admin/reset", nlohmann::json::object());
  // The object is asked for in brackets, while the credit is read back under the bare number.
  auto res = sim_->client().Post("/_dash-update-component", sbx_request_body("(12)"), "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  auto answer = nlohmann::json::parse(res->body);
  // The fraction is cut to whole seconds and not rounded: 23.31677 gives 27368.9 seconds into the
  // day and is written 07:36:08.
  EXPECT_EQ(sbx_discovery_credit_from_rows(answer, "12"),
            "SBX preliminary discovery credit (*), 12, G96 - University of Arizona Mt. Lemmon Survey, observation "
            "2000-06-23T07:36:08, tracklet HWTFrkN, opposition 1, period 2000-06-23 to 2000-06-27");
  const auto& rows = answer["response"]["object-detail-content"]["children"][2]["props"]["rowData"];
  EXPECT_EQ(rows.size(), 13u);
  // Of the rows, the first must carry the discovery mark and the one after it must not.
  EXPECT_EQ(rows[0]["_discovery"], true);
  EXPECT_EQ(rows[1]["_discovery"], false);
  auto bad = sim_->client().Post("/_dash-update-component", "[]", "application/json");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(bad->body, "Bad Request: the body must name the object in inputs[0].value\n");
  auto sbx = sim_->admin_get("/admin/stats")["services"]["sbx"];
  // Both posts count as requests, the good one and the one with the body [], which is why found
  // and bad_requests are 1 each.
  EXPECT_EQ(sbx["requests"], 2);
  EXPECT_EQ(sbx["found"], 1);
  EXPECT_EQ(sbx["bad_requests"], 1);
  EXPECT_EQ(sbx["last_request"]["path"], "/_dash-update-component");
}

// What one run should give: the station that wins in WAMO, the station that the page credits, the
// verdict on the two, and whether a future date is reported.
struct CliCase {
  std::string number;
  std::string winner;
  std::string page_code;
  std::string status;
  bool future_warning;
};

void PrintTo(const CliCase& c, std::ostream* os) { *os << c.number; }

class CliAgainstSimulator : public NumberedObjects, public ::testing::WithParamInterface<CliCase> {};

// The real command-line program, as the comparison tools run it, finds its
// winner where the object page says the object was discovered (or, for the
// mismatch scenarios, where the data file put the "*" tracklet).
TEST_P(CliAgainstSimulator, WinnerStationAgainstThePage) {
  const CliCase& c = GetParam();
  TempDir work;
  // The root folder has to exist before the program starts, and the reports go below it. With the
  // outputs in the same temporary folder, runs do not see each other's files.
  std::filesystem::create_directories(work.path() / "root");
  const std::string base = "http://127.0.0.1:" + std::to_string(sim_->port());
  // Both services are pointed at the simulator through the environment. --no-cache keeps stored
  // answers out, so the results come from this process.
  const auto run = cli::testing::run_cli({"--number", c.number, "--output", "wamo_detail.txt", "--table-output",
                                          "wamo_table.csv", "--timeout", "10", "--no-cache"},
                                         {{"VEMORA_ROOT", (work.path() / "root").string()},
                                          {"VEMORA_WAMO_URL", base + "/api/wamo"},
                                          {"VEMORA_MPC_URL", base}},
                                         work.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto rows = read_wamo_rows(work.path() / "wamo_table.csv");
  // The winner is read from the table file that the program wrote, which tests its output format
  // along with its choice.
  const WamoWinner winner = read_wamo_winner_from_rows(rows, names());
  EXPECT_EQ(winner.winner_count, "1");
  EXPECT_EQ(winner.station, c.winner);
  EXPECT_EQ(winner.identified_as, c.number);

  const std::string page = get(page_path(c.number));
  const MpcDiscovery mpc = parse_mpc_discovery(page);
  // Unlike the page tests, this call passes the rows of the run, as a comparison of both sources
  // has them at hand.
  const StationInference station = infer_mpc_discovery_station(mpc, page, rows, names());
  EXPECT_EQ(station.code, c.page_code);
  const Comparison verdict = compare_values(mpc, winner.station, winner.station_name, winner.winner_count, "",
                                            station.code, station.name, station.basis_label, station.basis_value);
  // For 1002 the winner G96 is one of the two stations in "F51,G96", and that is enough for a
  // match. For 1001 the winner 703 does not appear in F51, so the verdict is a mismatch.
  EXPECT_EQ(verdict.status, c.status);

  // Both output streams are searched, so the test does not depend on which one carries the
  // warning.
  const std::string warning = extract_future_observation_warning(run.out + "\n" + run.err);
  if (c.future_warning) {
    // The warning names the report file below this run's own root, and the closing 1 is the single
    // line of 1003 dated 2099.
    EXPECT_EQ(warning, "Zukunftsdatum in OBS80 ignoriert / Future OBS80 observation date ignored. Bitte Programmierer "
                       "kontaktieren / contact programmer. Datei/File: " +
                           (work.path() / "root" / "reports" / "wamo_future_observations.txt").string() +
                           ". Zeilen/Lines: 1.");
  } else {
    EXPECT_EQ(warning, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Numbers, CliAgainstSimulator,
                         ::testing::Values(CliCase{"1234567", "I41", "I41", "match", false},
                                           CliCase{"1001", "703", "F51", "mismatch", false},
                                           CliCase{"1002", "G96", "F51,G96", "match", false},
                                           CliCase{"1003", "M22", "M22", "match", true}));

// Uses a data folder with real observations and its own process. The page of such an object has to
// lead to its station in the same way as the pages of the numbered objects do.
TEST(DemoDiscovery, PageOfADataFolderObjectCreditsItsStarredStation) {
  SimProcess sim({"--data", sim_data("demo_discovery")});
  auto res = sim.client().Get(page_path("2024%20PT5").c_str());
  ASSERT_TRUE(res);
  const MpcDiscovery mpc = parse_mpc_discovery(res->body);
  EXPECT_EQ(mpc.date, "2024-08-07");
  EXPECT_EQ(mpc.site, "Sutherland");
  EXPECT_EQ(mpc.discoverer, "ATLAS-South Africa");
  EXPECT_EQ(mpc.by, "ATLAS-South Africa");
  // No WAMO rows are passed here either, so M22 must come from the observation row on the page
  // whose date falls on the discovery day, 2024-08-07.
  const StationInference station = infer_mpc_discovery_station(mpc, res->body, {}, names());
  EXPECT_EQ(station.code, "M22");
  EXPECT_EQ(station.name, "ATLAS South Africa, Sutherland");
  EXPECT_EQ(station.basis_value,
            "day 2024-08-07 | by ATLAS-South Africa | MPC observation row matched discovery day (2024-08-07)/by: 2024 "
            "08 07.883302 | 18 57 04.970 | -55 56 00.24 | 17.13o | M22 \xE2\x80\x93 ATLAS South Africa, Sutherland | "
            "MPS 460600");
}

}  // namespace
}  // namespace vemora::sim::testing
