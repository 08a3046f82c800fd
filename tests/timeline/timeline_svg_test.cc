// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/timeline_svg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/timeline/timeline_rows.h"

namespace vemora::timeline {
namespace {

// Checks the SVG text produced from a finished timeline. The fixture runs the small two-opposition
// run through build_timeline and render_timeline_svg, which need the same rows, and keeps the
// document both whole and without its legend. One test compares it with a stored file; others cut
// out single elements by row number and compare them with coordinates taken from the timeline's
// axis and lanes. The remaining tests render special texts and try a path that cannot be written.
const std::filesystem::path GOLDEN = std::filesystem::path(VEMORA_TEST_DATA_DIR) / "timeline" / "two_oppositions.svg";

// A file that cannot be opened gives an empty string, so a missing golden file shows up as a
// difference. Binary mode keeps line endings as they are stored.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// The element that carries `data-row="{row}"`.
std::string element_of_row(const std::string& svg, std::size_t row) {
  // The closing quote is part of the search, so row 1 does not find row 10. A row that is not
  // drawn gives an empty string.
  const auto at = svg.find(" data-row=\"" + std::to_string(row) + "\"");
  if (at == std::string::npos) return {};
  const auto begin = svg.rfind('<', at);
  // Ends at the next closing bracket, so no attribute after the row number may contain a bare one.
  return svg.substr(begin, svg.find('>', at) - begin + 1);
}

std::string coordinate(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", value);
  std::string text = buf;
  // Drops a zero decimal: 120.0 becomes 120, while 120.5 stays as it is.
  if (text.size() > 2 && text.substr(text.size() - 2) == ".0") text.resize(text.size() - 2);
  return text;
}

class TwoOppositionsSvg : public ::testing::Test {
 protected:
  // The four members build on one another, so their order must stay. If the document has no panel
  // group, substr throws and the test fails before its body runs.
  std::vector<WamoMatchRow> rows_ = testing::two_opposition_rows();
  Timeline timeline_ = build_timeline(rows_);
  std::string svg_ = render_timeline_svg(timeline_, rows_);
  // The panels without the legend above them, which shows each symbol once.
  std::string panels_ = svg_.substr(svg_.find("<g class=\"panel\""));
};

// Set VEMORA_WRITE_GOLDEN=1 to rewrite the file after a deliberate change,
// then look at it in a browser before committing it.
TEST_F(TwoOppositionsSvg, MatchesTheGoldenFile) {
  // The temporary stream is closed at the end of this statement, so the file is complete when it
  // is read back next.
  if (std::getenv("VEMORA_WRITE_GOLDEN") != nullptr) std::ofstream(GOLDEN, std::ios::binary) << svg_;
  const std::string golden = read_file(GOLDEN);
  if (svg_ == golden) return;
  // Name the first line that differs rather than printing both documents.
  std::istringstream got(svg_);
  std::istringstream want(golden);
  std::string got_line;
  std::string want_line;
  for (int number = 1;; ++number) {
    const bool more_got = static_cast<bool>(std::getline(got, got_line));
    const bool more_want = static_cast<bool>(std::getline(want, want_line));
    if (!more_got && !more_want) break;
    // The flags are compared too: once one document has ended, its string may still hold the last
    // line read and match the other by chance.
    if (got_line != want_line || more_got != more_want) {
      ADD_FAILURE() << "line " << number << " differs from " << GOLDEN << "\n got:  " << got_line
                    << "\n want: " << want_line;
      return;
    }
  }
  // Reached when the lines agree but the documents do not, for instance when only one of them ends
  // in a newline.
  ADD_FAILURE() << "the documents differ";
}

TEST_F(TwoOppositionsSvg, EveryTimedRowIsOneMark) {
  // Rows 0 to 7 are spread over both panels; row 8 has no time and is not drawn.
  EXPECT_EQ(count(svg_, " data-row=\""), 8u);
  EXPECT_EQ(element_of_row(svg_, 8), "");
  // The document carries no script and no references to other resources.
  EXPECT_EQ(svg_.find("<script"), std::string::npos);
  EXPECT_EQ(svg_.find("href"), std::string::npos);
}

TEST_F(TwoOppositionsSvg, WinnerIsADiamondAtItsObservation) {
  const TimelinePanel& panel = timeline_.panels[0];
  const double x = panel.axis.x(testing::at("2023-02-27 10:00:00"));
  const double y = panel.lanes[0].observation_y;
  const std::string element = element_of_row(svg_, 1);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(element.rfind("<polygon class=\"mark winner\"", 0), 0u) << element;
  // The first corner is the top of the diamond, 7 units above its centre.
  EXPECT_NE(element.find("points=\"" + coordinate(x) + "," + coordinate(y - 7) + " "), std::string::npos) << element;
  EXPECT_EQ(count(panels_, "class=\"mark winner\""), 1u);
}

TEST_F(TwoOppositionsSvg, ReadyLineAtTheAuditsTime) {
  const TimelinePanel& panel = timeline_.panels[0];
  const std::string x = coordinate(panel.axis.x(testing::at("2023-03-02 09:00:00")));
  EXPECT_NE(panels_.find("<line class=\"ready\" x1=\"" + x + "\""), std::string::npos);
  // One for each of the two oppositions that have a ready time.
  EXPECT_EQ(count(panels_, "<line class=\"ready\""), 2u);
}

TEST_F(TwoOppositionsSvg, LateRowIsHollowWithADashedDelay) {
  const std::string element = element_of_row(svg_, 4);
  EXPECT_EQ(element.rfind("<circle class=\"mark late\"", 0), 0u) << element;
  EXPECT_EQ(count(panels_, "<path class=\"delay late\""), 1u);
  // The title counts rows from 1 while data-row counts from 0, so row 4 is called Row 5.
  EXPECT_NE(svg_.find("<title>Row 5: 703, observed 2023-02-20 05:00:00, submitted 2034-06-01 00:00:00, night "
                      "2023-02-19 (late)</title>"),
            std::string::npos);
}

TEST(TimelineSvg, TextsAreEscaped) {
  std::vector<WamoMatchRow> rows = {testing::make_row(
      {.station = "F<1", .observed = "2023-02-27 10:00:00", .submitted = "2023-03-01 10:00:00", .opposition = 1,
       .night = "2023-02-27", .object = "A&B \"x\""})};
  const std::string svg = render_timeline_svg(build_timeline(rows), rows);
  EXPECT_NE(svg.find("data-object=\"A&amp;B &quot;x&quot;\""), std::string::npos);
  EXPECT_NE(svg.find("F&lt;1"), std::string::npos);
  // The raw form must appear nowhere, neither in an attribute nor in text.
  EXPECT_EQ(svg.find("F<1"), std::string::npos);
}

// A station cut out of a line in the middle of a character is still text
// the browser can read.
TEST(TimelineSvg, BrokenCharactersBecomeReplacementCharacters) {
  // The byte C3 opens a two-byte UTF-8 character whose second byte is missing.
  std::vector<WamoMatchRow> rows = {testing::make_row({.station = "G\xc3", .observed = "2023-02-27 10:00:00",
                                                       .submitted = "2023-03-01 10:00:00", .opposition = 1,
                                                       .night = "2023-02-27"})};
  const std::string svg = render_timeline_svg(build_timeline(rows), rows);
  // The lone byte turns into one U+FFFD, the three bytes EF BF BD, and the text after it is
  // unchanged.
  EXPECT_NE(svg.find("Row 1: G\xef\xbf\xbd,"), std::string::npos);
  EXPECT_EQ(svg.find("G\xc3,"), std::string::npos);
}

TEST(TimelineSvg, UnwritablePathIsReported) {
  const std::vector<WamoMatchRow> rows;
  const std::filesystem::path path = "/nonexistent/folder/t.svg";
  // Caught by hand rather than with EXPECT_THROW because the message, which must name the path, is
  // checked as well.
  try {
    write_timeline_svg(path, build_timeline(rows), rows);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cannot write timeline: /nonexistent/folder/t.svg");
  }
}

}  // namespace
}  // namespace vemora::timeline
