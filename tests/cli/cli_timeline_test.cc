// SPDX-License-Identifier: BSD-3-Clause
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"
#include "tests/cli/demo_sim_fixture.h"
#include "tests/offline/offline_chromium.h"

// vemora_cli --timeline end to end: the simulator's 2024 PT5, the SVG file,
// and the file as a browser shows it.
namespace vemora::cli::testing {
namespace {


constexpr const char* CHROMIUM = "/usr/bin/chromium";

class CliTimeline : public DemoSimCliTest {};

TEST_F(CliTimeline, Pt5PictureShowsEveryObservationAndTheM22Winner) {
  const CliRun r = run({"--number", "2024 PT5", "--timeline", "pt5.svg"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Wrote detail output to: wamo_results.txt\nWrote table output to: wamo_results_table.csv\n"
                        "Wrote timeline to: pt5.svg\nInput lines: 410\n",
                        0),
            0u)
      << r.out;
  const std::string svg = read_text(file("pt5.svg"));
  EXPECT_EQ(occurrences(svg, " data-row=\""), 410u);
  // The winner mark is the table's winner row.
  const auto table = parse_csv(read_text(file("wamo_results_table.csv")));
  ASSERT_EQ(table.size(), 411u);
  std::size_t winner = 0;
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (table[i][10] == "1") winner = i - 1;
  }
  EXPECT_EQ(occurrences(svg, "class=\"mark winner\" data-row=\"" + std::to_string(winner) + "\""), 1u);
  EXPECT_EQ(occurrences(svg, "class=\"mark winner\" data-row="), 1u);
  EXPECT_NE(svg.find(">2024 PT5: winner M22 observed 2024-08-07 21:11:57 submitted 2024-08-07 22:40:04 in "
                     "Opposition #1</text>"),
            std::string::npos);
  EXPECT_NE(svg.find(">2N-ready: Opposition #1 2024-08-13 06:17:36+00:00, then Opposition #2"), std::string::npos);
}

// The decisive week of 2024 PT5 under the overview: M22 observed and
// submitted first, W68 observed a day earlier and submitted after the window.
TEST_F(CliTimeline, Pt5DecisiveWindowAndDelays) {
  ASSERT_EQ(run({"--number", "2024 PT5", "--timeline", "pt5.svg"}).exit_code, 0);
  const std::string svg = read_text(file("pt5.svg"));
  EXPECT_EQ(occurrences(svg, "<g class=\"decisive\">"), 1u);
  EXPECT_NE(svg.find(">Decisive window of Opposition #1: 2024-07-31 03:03:09 to 2024-08-13 06:17:36 UTC, from the "
                     "first competing observation to 2N-ready</text>"),
            std::string::npos);
  EXPECT_NE(svg.find(">M22 submitted first 2024-08-07 22:40:04</text>"), std::string::npos);
  EXPECT_NE(svg.find(">2N-ready 2024-08-13 06:17:36 via Y05</text>"), std::string::npos);
  // Thirteen stations observed inside the window, each with one band; the
  // overview keeps one mark per row.
  EXPECT_EQ(occurrences(svg, " data-window-row=\""), 61u);
  EXPECT_EQ(occurrences(svg, " data-row=\""), 410u);
  EXPECT_NE(svg.find(">W68</text>"), std::string::npos);
  EXPECT_NE(svg.find(">\xe2\x86\x92 08-13 12:41</text>"), std::string::npos);
  EXPECT_EQ(occurrences(svg, "<g class=\"delays\">"), 1u);
  EXPECT_NE(svg.find(">31 more stations</text>"), std::string::npos);
}

// Set VEMORA_WRITE_GOLDEN=1 to rewrite the file after a deliberate change,
// then look at it in a browser before committing it.
TEST_F(CliTimeline, Pt5PictureMatchesTheGoldenFile) {
  const std::filesystem::path golden = std::filesystem::path(VEMORA_TEST_DATA_DIR) / "timeline" / "demo_2024PT5.svg";
  ASSERT_EQ(run({"--number", "2024 PT5", "--timeline", "pt5.svg"}).exit_code, 0);
  const std::string svg = read_text(file("pt5.svg"));
  if (std::getenv("VEMORA_WRITE_GOLDEN") != nullptr) std::filesystem::copy_file(file("pt5.svg"), golden,
                                                                                std::filesystem::copy_options::overwrite_existing);
  const std::string want = read_text(golden);
  if (svg == want) return;
  // Name the first line that differs rather than printing both documents.
  std::size_t line = 1;
  std::size_t at = 0;
  while (at < svg.size() && at < want.size() && svg[at] == want[at]) {
    if (svg[at] == '\n') ++line;
    ++at;
  }
  const auto line_of = [](const std::string& text, std::size_t pos) {
    const std::size_t begin = text.rfind('\n', pos == 0 ? 0 : pos - 1);
    const std::size_t start = begin == std::string::npos ? 0 : begin + 1;
    return text.substr(start, text.find('\n', start) - start);
  };
  ADD_FAILURE() << "line " << line << " differs from " << golden << "\n got:  " << line_of(svg, at)
                << "\n want: " << line_of(want, at);
}

TEST_F(CliTimeline, WithoutTheOptionNothingChanges) {
  const CliRun r = run({"--number", "2024 PT5"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.find("timeline"), std::string::npos);
  // The input line count follows the table line directly, with no timeline line between them.
  EXPECT_EQ(r.out.rfind("Wrote detail output to: wamo_results.txt\nWrote table output to: wamo_results_table.csv\n"
                        "Input lines: 410\n",
                        0),
            0u);
}

TEST_F(CliTimeline, UnwritableTimelineEndsWithStatusOneAfterTheTable) {
  // The folder "no" is not created, so the file cannot be opened for writing.
  const std::string path = (work_->path() / "no" / "t.svg").string();
  const CliRun r = run({"--number", "2024 PT5", "--timeline", path});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "cannot write timeline: " + path + "\n");
  // The table must already be on disk when the timeline fails, so a bad picture path does not cost
  // the user the results.
  EXPECT_FALSE(read_text(file("wamo_results_table.csv")).empty());
}

TEST_F(CliTimeline, HelpNamesTheOption) {
  const CliRun r = run({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("--timeline"), std::string::npos);
  EXPECT_NE(r.out.find("write the discovery timeline"), std::string::npos);
}

// The browser parses the file as SVG (an XML error would give an error page
// instead of the document), finds every mark, and paints a picture.
TEST_F(CliTimeline, ChromiumRendersThePt5Picture) {
  if (::access(CHROMIUM, X_OK) != 0) GTEST_SKIP() << "no " << CHROMIUM << " to render the picture in";
  ASSERT_EQ(run({"--number", "2024 PT5", "--timeline", "pt5.svg"}).exit_code, 0);
  const std::string url = "file://" + file("pt5.svg").string();
  std::vector<std::string> common = {"--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                     "--hide-scrollbars", "--user-data-dir=" + file("profile").string()};
  common.insert(common.end(), std::begin(testing_support::CHROMIUM_OFFLINE_FLAGS),
                std::end(testing_support::CHROMIUM_OFFLINE_FLAGS));
  std::vector<std::string> dump = common;
  dump.insert(dump.end(), {"--dump-dom", url});
  const CliRun dom = run_program(CHROMIUM, dump, {}, work_->path(), std::chrono::seconds(90));
  ASSERT_EQ(dom.exit_code, 0) << dom.err;
  EXPECT_EQ(dom.out.find("parsererror"), std::string::npos);
  EXPECT_EQ(occurrences(dom.out, " data-row=\""), 410u);
  EXPECT_EQ(occurrences(dom.out, "class=\"mark winner\" data-row="), 1u);

  std::vector<std::string> shot = common;
  shot.insert(shot.end(), {"--window-size=1200,420", "--screenshot=" + file("pt5.png").string(), url});
  const CliRun picture = run_program(CHROMIUM, shot, {}, work_->path(), std::chrono::seconds(90));
  ASSERT_EQ(picture.exit_code, 0) << picture.err;
  // A blank page of this size compresses to a few kilobytes; the marks,
  // lines and texts make it many times larger.
  ASSERT_TRUE(std::filesystem::exists(file("pt5.png")));
  EXPECT_GT(std::filesystem::file_size(file("pt5.png")), 40000u);
}

}  // namespace
}  // namespace vemora::cli::testing
