// SPDX-License-Identifier: BSD-3-Clause
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"
#include "tests/cli/demo_sim_fixture.h"

// vemora_cli --station-summary end to end on the simulator's 2024 PT5: the
// dozen lines that explain the credit, and every station in the detail file.
namespace vemora::cli::testing {
namespace {


// Station-local nights: the simulator serves the observatory list.
const char* const PT5_DECISIVE =
    "Station summary\n"
    "2024 PT5, Opposition #1: discovery opposition, winner M22, 2N-ready 2024-08-13 06:17:36 via Y05\n"
    "  station  obs  first observation    first submission     nights before 2N-ready  median delay  result\n"
    "  M22        7  2024-07-31 03:03:09  2024-08-07 22:40:04                       2  1.5 h         won\n"
    "  Y05        3  2024-08-13 00:23:41  2024-08-13 06:17:36                       1  5.9 h         lost by >99 h\n"
    "  W68       13  2024-08-06 07:33:03  2024-08-13 12:41:03                       3  26.2 h        lost by >99 h\n"
    "  L04        4  2024-08-12 22:05:49  2024-08-13 12:49:51                       1  14.6 h        lost by >99 h\n"
    "  T08       25  2024-08-12 07:39:22  2024-08-13 13:58:23                       2  17.4 h        lost by >99 h\n"
    "  Z80        5  2024-08-12 22:12:34  2024-08-13 19:19:20                       1  21.1 h        lost by >99 h\n"
    "  126        2  2024-08-12 22:07:11  2024-08-13 20:18:56                       1  22.0 h        lost by >99 h\n"
    "  U52       15  2024-08-13 05:01:22  2024-08-14 05:29:06                       1  43.0 h        lost by >99 h\n"
    "  I93        3  2024-08-12 21:22:20  2024-08-14 10:00:03                       1  36.6 h        lost by >99 h\n"
    "  204        9  2024-08-12 22:23:31  2024-08-15 00:14:29                       1  2.1 d         lost by >99 h\n"
    "  J95       10  2024-08-12 21:54:39  2024-08-15 03:01:49                       1  42.5 h        lost by >99 h\n"
    "  203        7  2024-08-12 22:16:21  2024-08-15 07:25:18                       1  2.4 d         lost by >99 h\n"
    "  M45        6  2024-08-12 21:44:47  2024-08-15 16:18:05                       1  2.2 d         lost by >99 h\n"
    "  + 29 more stations observed only after 2N-ready: 29 lost\n"
    "2024 PT5, Opposition #2: 5 stations: 2 lost, 3 out\n";

// Adds nothing to DemoSimCliTest but a suite name of its own. The tests run the program on 2024
// PT5 and look at one place each where the stations can show up: the console text, the detail file
// and the JSON rows. The numbers are tied together: the console names 13 stations and folds 29
// into one line, which makes the 42 of the first opposition, and the 5 of the second bring the
// total to 47.
class CliStationSummary : public DemoSimCliTest {};

TEST_F(CliStationSummary, Pt5CreditInADozenLines) {
  const CliRun r = run({"--number", "2024 PT5", "--station-summary"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The summary has to follow straight after this report line, so the line serves as the cut mark.
  // It is matched byte for byte, umlauts included, and a change to its wording fails here before
  // the summary is compared.
  const std::string discovery_end = "Verlierer wegen früherer 2-Nächte-fertig-Zeit\n";
  const auto at = r.out.find(discovery_end);
  ASSERT_NE(at, std::string::npos) << r.out;
  // The comparison runs to the end of the output, so a single extra line after the last opposition
  // fails as well.
  EXPECT_EQ(r.out.substr(at + discovery_end.size()), PT5_DECISIVE);
}

TEST_F(CliStationSummary, DetailFileListsEveryStationAfterTheStatusLines) {
  ASSERT_EQ(run({"--number", "2024 PT5", "--station-summary"}).exit_code, 0);
  const std::string detail = read_text(file("wamo_results.txt"));
  // The leading newline ties the heading to the start of a line. It also means that section points
  // at the newline that closes the blank line, not at the heading.
  const auto section = detail.find("\nStation summary\n");
  ASSERT_NE(section, std::string::npos);
  // The status lines stand as they did, one per row, then a blank line.
  EXPECT_EQ(occurrences(detail.substr(0, section + 1), "\n"), 411u);
  // One character back is the newline of the last status line, so the pair proves the blank line.
  // The 411 newlines counted above are therefore 410 rows plus this one.
  EXPECT_EQ(detail.substr(section - 1, 2), "\n\n");
  const std::string rest = detail.substr(section);
  EXPECT_EQ(occurrences(rest, "\n2024 PT5, Opposition #"), 2u);
  // 42 stations in the first opposition and 5 in the second, each once.
  EXPECT_EQ(occurrences(rest, "lost by") + occurrences(rest, "  won\n") + occurrences(rest, "  out: "), 47u);
  // Neither 691 nor T15 is named in the console text, so finding their full lines shows that the
  // detail file doesn't fold stations away.
  EXPECT_NE(rest.find("\n  691        3  2025-02-06 02:21:21  2025-02-08 03:51:28                       0  2.1 d    "
                      "     lost by >99 h\n"),
            std::string::npos)
      << rest;
  EXPECT_NE(rest.find("\n  T15        3  2024-09-27 05:54:27  2024-09-30 03:03:11                       0  2.9 d    "
                      "     out: elongation\n"),
            std::string::npos);
  // The folding line belongs to the console only.
  EXPECT_EQ(rest.find("more stations"), std::string::npos);
}

// The rows file carries the same stations as JSON: after the rows, before
// the summary, every station of both oppositions once.
TEST_F(CliStationSummary, RowsFileHoldsTheStationsBetweenRowsAndSummary) {
  const CliRun r = run({"--number", "2024 PT5", "--station-summary", "--quiet", "--rows-json", "-"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<nlohmann::json> objects;
  std::size_t at = 0;
  while (at < r.out.size()) {
    const std::size_t end = r.out.find('\n', at);
    // parse throws on anything that isn't a complete JSON value, so report text mixed into
    // standard output fails the test here.
    objects.push_back(nlohmann::json::parse(r.out.substr(at, end - at)));
    at = end + 1;
  }
  // Fatal on a mismatch, because the fixed indices below reach up to 457.
  ASSERT_EQ(objects.size(), 410u + 47u + 1u);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Indices 0 to 409 are rows, 410 to 456 stations, and 457 is the summary.
    const std::string expected = i < 410 ? "row" : i < 457 ? "station" : "summary";
    ASSERT_EQ(objects[i]["type"], expected) << i;
  }
  // The first object after the 410 rows is the first station of Opposition #1, the winner that
  // also heads the console table.
  const nlohmann::json& m22 = objects[410];
  EXPECT_EQ(m22["station"], "M22");
  EXPECT_EQ(m22["designation"], "2024 PT5");
  EXPECT_EQ(m22["opposition_no"], 1);
  EXPECT_EQ(m22["observations"], 7);
  EXPECT_EQ(m22["first_submission_utc"], "2024-08-07T22:40:04.000000Z");
  EXPECT_EQ(m22["nights_before_ready"], 2);
  EXPECT_EQ(m22["standing"], "won");
  EXPECT_EQ(m22["result"], "won");
  std::size_t out_for_elongation = 0;
  for (std::size_t i = 410; i < 457; ++i) {
    // Only stations whose sole reason is elongation count. One that lacks the key yields null,
    // which doesn't equal the array.
    if (objects[i]["out_reasons"] == nlohmann::json::array({"elongation"})) ++out_for_elongation;
  }
  EXPECT_GE(out_for_elongation, 1u);
}

// Checks the console and the detail file separately, since the option adds its section to both.
TEST_F(CliStationSummary, WithoutTheOptionNeitherOutputChanges) {
  const CliRun r = run({"--number", "2024 PT5"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.find("Station summary"), std::string::npos);
  EXPECT_EQ(read_text(file("wamo_results.txt")).find("Station summary"), std::string::npos);
}

TEST_F(CliStationSummary, HelpNamesTheOption) {
  const CliRun r = run({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("--station-summary"), std::string::npos);
}

}  // namespace
}  // namespace vemora::cli::testing
