// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compare/child_process.h"
#include "compare/html_report.h"
#include "tests/compare/comparison_rows.h"
#include "tests/base/temp_dir.h"
#include "tests/offline/offline_chromium.h"

namespace vemora::compare {
namespace {

namespace fs = std::filesystem;
using testing::make_row;

// Builds a report of five rows, splices a script that clicks column headers into its HTML, loads
// the page in headless Chromium and checks the row orders found in the dumped DOM. The script
// leaves its findings in a pre element, and the test cuts that element's text out of the browser's
// standard output. The script looks the table up as soon as it is parsed, so it has to stand after
// the table, just before the closing body tag. Without an executable browser at this path the test
// is skipped.
constexpr const char* CHROMIUM = "/usr/bin/chromium";

// Clicks headers the way a user does and writes the resulting row orders into
// the page, where --dump-dom shows them.
constexpr const char* PROBE = R"(<script>
(function () {
  var table = document.getElementById('resultTable');
  var headers = table.tHead.rows[0].cells;
  function order(column) {
    return Array.prototype.map.call(table.tBodies[0].rows, function (row) {
      return '[' + row.cells[column].textContent.trim() + ']';
    }).join('');
  }
  function directions() {
    return Array.prototype.map.call(headers, function (h) { return h.getAttribute('data-sort') || '-'; }).join(',');
  }
  var out = [];
  headers[4].click(); out.push('winner1=' + order(4));
  headers[4].click(); out.push('winner2=' + order(4));
  headers[4].click(); out.push('winner3=' + order(4));
  headers[5].click(); out.push('verdict1=' + order(5)); out.push('dirs=' + directions());
  headers[5].click(); out.push('verdict2=' + order(5));
  headers[0].click(); out.push('object1=' + order(0));
  var pre = document.createElement('pre');
  pre.id = 'probe';
  pre.textContent = out.join('\n');
  document.body.appendChild(pre);
})();
</script>
</body>)";

TEST(HtmlSortInBrowser, NumericGermanAndDirectionToggling) {
  if (::access(CHROMIUM, X_OK) != 0) GTEST_SKIP() << "no " << CHROMIUM << " to run the sorting script in";
  const testing_support::TempDir temp("vemora_browser_test_");
  const fs::path& folder = temp.path();

  // The values are picked so that a wrong comparison shows. As text, 10 would come before 2 and
  // 700 before 80. "1,5" lands between the empty cell and 2 only when the comma is read as a
  // decimal sign. By character code, apfel and Ähre would both follow Z.
  const std::vector<ComparisonRow> rows = {
      make_row({{"object", "700"}, {"winner_count", "10"}, {"verdict", "Bär"}, {"status", "match"}}),
      make_row({{"object", "80"}, {"winner_count", "2"}, {"verdict", "Z"}, {"status", "warning"}}),
      make_row({{"object", "9000"}, {"winner_count", "1,5"}, {"verdict", "Ähre"}, {"status", "mismatch"}}),
      make_row({{"object", "5"}, {"winner_count", ""}, {"verdict", "apfel"}, {"status", "match"}}),
      make_row({{"object", "60"}, {"winner_count", "3"}, {"verdict", "Ahorn"}, {"status", "match"}}),
  };
  std::string html = html_report_text(rows, ReportRun{1, 9999, 7, "2026-12-14 10:00:00"});
  const auto body_end = html.rfind("</body>");
  ASSERT_NE(body_end, std::string::npos);
  // The 7 is the length of the closing body tag. PROBE ends with that same tag, so the page stays
  // complete.
  html.replace(body_end, 7, PROBE);
  const fs::path page = folder / "report.html";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the browser opens it.
  std::ofstream(page, std::ios::binary) << html;

  std::vector<std::string> args = {CHROMIUM, "--headless=new", "--no-sandbox", "--disable-gpu",
                                   "--allow-file-access-from-files", "--no-first-run",
                                   "--user-data-dir=" + (folder / "profile").string()};
  args.insert(args.end(), std::begin(testing_support::CHROMIUM_OFFLINE_FLAGS),
              std::end(testing_support::CHROMIUM_OFFLINE_FLAGS));
  args.insert(args.end(), {"--dump-dom", "file://" + page.string()});
  const ChildResult result = run_child(args, folder, std::chrono::seconds(90));
  ASSERT_FALSE(result.timed_out) << result.err;
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // The dump also holds the script's source, but this exact tag appears there only once the script
  // has run to its end.
  const auto start = result.out.find("<pre id=\"probe\">");
  ASSERT_NE(start, std::string::npos) << result.out;
  const auto text_start = start + std::string("<pre id=\"probe\">").size();
  const std::string probe = result.out.substr(text_start, result.out.find("</pre>", text_start) - text_start);
  // A second click on a header reverses the order and a third restores it. Verdict is clicked
  // while winner stands ascending and still starts ascending, so the direction belongs to the
  // column and is not one shared toggle.
  EXPECT_EQ(probe,
            "winner1=[][1,5][2][3][10]\n"
            "winner2=[10][3][2][1,5][]\n"
            "winner3=[][1,5][2][3][10]\n"
            "verdict1=[Ahorn][Ähre][apfel][Bär][Z]\n"
            "dirs=-,-,-,-,-,asc,-,-,-,-\n"
            "verdict2=[Z][Bär][apfel][Ähre][Ahorn]\n"
            "object1=[5][60][80][700][9000]");
}

}  // namespace
}  // namespace vemora::compare
