// SPDX-License-Identifier: BSD-3-Clause
#include "compare/csv_report.h"

#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "compare/html_report.h"
#include "tests/base/scoped_file_size_limit.h"
#include "tests/base/temp_dir.h"

namespace vemora::compare {
namespace {

// Pins the CSV report byte by byte, from the UTF-8 byte order mark to the CR LF line ends, and the
// way its path is derived from that of the HTML report. The last test covers both report writers:
// each one has to leave an existing file untouched when its write fails.
TEST(CsvReport, ZeroRowsGiveOneEmptyHeaderLine) { EXPECT_EQ(csv_report_text({}), "\xEF\xBB\xBF\r\n"); }

TEST(CsvReport, SortedColumnsMinimalQuotingCrLf) {
  const std::vector<ComparisonRow> rows = {
      {{"object", "433"}, {"verdict", "Stationscodes gleich"}, {"cli_error", ""}, {"mpc_by", "LINEAR, Socorro"}},
      {{"object", "7"}, {"verdict", "say \"hi\""}, {"cli_error", "line1\nline2"}, {"mpc_by", "Ä\r"}},
  };
  // Only values with a comma, quote or line break are quoted, and an inner quote is doubled. The
  // empty cli_error stays bare, so the first data line begins with a comma. A line feed inside a
  // value is not turned into CR LF.
  EXPECT_EQ(csv_report_text(rows),
            "\xEF\xBB\xBF"
            "cli_error,mpc_by,object,verdict\r\n"
            ",\"LINEAR, Socorro\",433,Stationscodes gleich\r\n"
            "\"line1\nline2\",\"Ä\r\",7,\"say \"\"hi\"\"\"\r\n");
}

TEST(CsvReport, PathSwapsTheExtension) {
  EXPECT_EQ(csv_report_path("/r/reports/vemora_cli_random_compare.html"),
            std::filesystem::path("/r/reports/vemora_cli_random_compare.csv"));
  // Without an extension to replace, .csv is added.
  EXPECT_EQ(csv_report_path("/r/out"), std::filesystem::path("/r/out.csv"));
}

// A full disk while a report is rewritten: the previous report stays whole
// and the message names the file.
TEST(Reports, FailedWriteKeepsThePreviousReport) {
  const testing_support::TempDir temp("vemora_compare_reports_");
  const std::filesystem::path& dir = temp.path();
  // The verdicts alone come to 200 times 60, or 12000 bytes, well above the limit of 4096 set
  // below.
  std::vector<ComparisonRow> rows(200, ComparisonRow{{"object", "433"}, {"verdict", std::string(60, 'v')}});
  struct Case {
    std::string name;
    std::function<void(const std::filesystem::path&)> write;
  };
  const Case cases[] = {
      {"report.csv", [&](const std::filesystem::path& path) { write_csv(path, rows); }},
      {"report.html", [&](const std::filesystem::path& path) { write_html(path, rows, 1, 1, 2); }},
  };
  for (const Case& c : cases) {
    const std::filesystem::path path = dir / c.name;
    // The temporary stream is closed at the end of this statement, so the old report is on disk
    // before the limit starts.
    std::ofstream(path, std::ios::binary) << "previous report";
    std::string message;
    {
      // The limit lives only around the write, so the checks run after it has been destroyed.
      testing_support::ScopedFileSizeLimit full(4096);
      try {
        c.write(path);
      } catch (const std::runtime_error& e) {
        message = e.what();
      }
    }
    // A write that does not throw leaves the message empty and fails here.
    EXPECT_EQ(message, "cannot write " + path.string() + ": File too large");
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "previous report");
  }
}

}  // namespace
}  // namespace vemora::compare
