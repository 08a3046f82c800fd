// SPDX-License-Identifier: BSD-3-Clause
#include "compare/html_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/compare/comparison_rows.h"

namespace vemora::compare {
namespace {

using testing::FIELD_NAMES;
using ::testing::HasSubstr;
using testing::make_row;
using ::testing::Not;

// Checks the HTML report as text: each test passes rows and a run description to html_report_text
// and looks for exact fragments of the page it returns. RUN is shared by all of them and never
// changes, and its fixed time, range and seed make the line below the heading predictable. Rows
// come from make_row when only a few fields matter, and from a loop over FIELD_NAMES when every
// field has to carry the same value.
const ReportRun RUN{100000, 800000, 42, "2026-12-14 10:00:00"};

// The search goes on one character after each hit, so overlapping hits count: "aa" is found twice
// in "aaa". The loop also ends for an empty part, which is found once more than the text has
// characters.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
  return n;
}

TEST(HtmlReport, ZeroRowsGiveEmptyTableAndZeroCounts) {
  const std::string html = html_report_text({}, RUN);
  EXPECT_THAT(html, HasSubstr("<html lang=\"de\">"));
  EXPECT_THAT(html, HasSubstr("<title>Vemora CLI Zufallstest</title>"));
  EXPECT_THAT(html, HasSubstr("<h1>Vemora CLI Zufallstest</h1>"));
  // Time, range and seed come from RUN, but the count is the number of rows passed in, here 0.
  EXPECT_THAT(html, HasSubstr("<p class=\"meta\">Erzeugt: 2026-12-14 10:00:00 | Bereich: 100000-800000 | Anzahl: 0 | "
                              "Seed: 42</p>"));
  EXPECT_THAT(html, HasSubstr("<span class=\"badge match\">Passend: 0</span><span class=\"badge warning\">Warnung: "
                              "0</span><span class=\"badge mismatch\">Unstimmigkeit: 0</span>"));
  // The table body is written even without rows, with nothing but a line break inside.
  EXPECT_THAT(html, HasSubstr("<tbody>\n</tbody>"));
}

TEST(HtmlReport, CountsByStatus) {
  std::vector<ComparisonRow> rows;
  for (const char* status : {"match", "mismatch", "match", "warning", "match", "other"}) {
    rows.push_back(make_row({{"status", status}}));
  }
  // A status outside the three known ones, such as "other", is added to none of the counts.
  const StatusCounts counts = count_statuses(rows);
  EXPECT_EQ(counts.match, 3);
  EXPECT_EQ(counts.warning, 1);
  EXPECT_EQ(counts.mismatch, 1);
  const std::string html = html_report_text(rows, RUN);
  EXPECT_THAT(html, HasSubstr(">Passend: 3<"));
  EXPECT_THAT(html, HasSubstr(">Warnung: 1<"));
  EXPECT_THAT(html, HasSubstr(">Unstimmigkeit: 1<"));
  // The total still includes the "other" row, so it is 6 while the three badges add up to 5.
  EXPECT_THAT(html, HasSubstr("| Anzahl: 6 |"));
}

TEST(HtmlReport, HeadersCarryTheirTooltips) {
  const std::string html = html_report_text({}, RUN);
  // The literals join into one string, so this fixes the order of all ten columns as well as their
  // wording. The last header has no hint about sorting, unlike the other nine. A new or moved
  // column also has to be followed up in the row test and in the numbered column styles below.
  EXPECT_THAT(html,
              HasSubstr("<tr><th title=\"MPC-Objektnummer; Klick sortiert die Spalte\">Objekt</th>"
                        "<th title=\"Entdecker/Discovery-Angaben laut MPC-Objektseite; Klick sortiert die Spalte\">"
                        "Entdecker laut MPC</th>"
                        "<th title=\"Gewinnerstation laut WAMO-Tabelle mit Beobachtungs- und Einsendezeit; Klick "
                        "sortiert die Spalte\">Entdecker laut WAMO</th>"
                        "<th title=\"Die konkrete MPC-Angabe, gegen die WAMO verglichen wurde, inklusive aufgelöstem "
                        "Stationscode; Klick sortiert die Spalte\">Vergleichsbasis</th>"
                        "<th title=\"Anzahl der von WAMO als Gewinner markierten Zeilen; Klick sortiert die "
                        "Spalte\">Winner</th>"
                        "<th title=\"Automatische Vergleichsbewertung; rote Zeilen sind Unstimmigkeiten; Klick "
                        "sortiert die Spalte\">Bewertung</th>"
                        "<th title=\"Discovery-Text laut SBX, automatisch nur bei Stationscode-Unterschieden "
                        "abgefragt; Klick sortiert die Spalte\">SBX</th>"
                        "<th title=\"WAMO-Begründung der Gewinnerzeile; Klick sortiert die Spalte\">WAMO-Grund</th>"
                        "<th title=\"Fehler oder Warnungen aus CLI/MPC-Abruf; Klick sortiert die Spalte\">Fehler</th>"
                        "<th title=\"Direkte Detaildateien des einzelnen CLI-Laufs\">Dateien</th></tr>"));
}

// Fields left empty by make_row add no separator: the WAMO cell shows just the station and the
// observation time. The comparison cell seems to have five parts but comes from four fields, since
// mpc_comparison_value already contains a " | ".
TEST(HtmlReport, RowCellsJoinNonEmptyValues) {
  const ComparisonRow row =
      make_row({{"object", "433"},
                {"status", "match"},
                {"mpc_url", "http://127.0.0.1:1/db_search/show_object?utf8=%E2%9C%93&object_id=433"},
                {"mpc_date", "1898-08-13"},
                {"mpc_discoverer", "G. Witt"},
                {"wamo_station", "521"},
                {"wamo_observation", "1898-08-13 21:00:00"},
                {"mpc_comparison_basis", "Discovery day/by"},
                {"mpc_comparison_value", "day 1898-08-13 | by G. Witt"},
                {"mpc_station_code", "521"},
                {"mpc_station_name", "Berlin (Urania)"},
                {"winner_count", "1"},
                {"verdict", "Stationscodes gleich"},
                {"sbx_object", "433"},
                {"sbx_url", "http://127.0.0.1:2/object/433"},
                {"wamo_reason", "earliest"},
                {"mpc_error", "HTTP 503"},
                {"detail_rel", "vemora_cli_random_compare_work/433/wamo_detail.txt"},
                {"table_rel", "vemora_cli_random_compare_work/433/wamo_table.csv"}});
  // The & in the MPC address becomes &amp; inside the attribute, while the percent codes stay as
  // they are. The SBX cell shows the object number because discovery text and error are both
  // empty. The whole row is compared in one piece, so cell order counts too.
  EXPECT_THAT(html_report_text({row}, RUN),
              HasSubstr("<tr class=\"match\">"
                        "<td><a href=\"http://127.0.0.1:1/db_search/show_object?utf8=%E2%9C%93&amp;object_id=433\">433"
                        "</a></td>"
                        "<td>1898-08-13 | G. Witt</td>"
                        "<td>521 | 1898-08-13 21:00:00</td>"
                        "<td>Discovery day/by | day 1898-08-13 | by G. Witt | 521 | Berlin (Urania)</td>"
                        "<td>1</td>"
                        "<td>Stationscodes gleich</td>"
                        "<td><a href=\"http://127.0.0.1:2/object/433\">433</a></td>"
                        "<td>earliest</td>"
                        "<td>HTTP 503</td>"
                        "<td><a href=\"vemora_cli_random_compare_work/433/wamo_detail.txt\">TXT</a> "
                        "<a href=\"vemora_cli_random_compare_work/433/wamo_table.csv\">CSV</a></td></tr>\n"));
}

// The first three members are inputs, and text is what the link has to show for them.
struct SbxCellCase {
  std::string discovery;
  std::string error;
  std::string object;
  std::string text;
};

class HtmlReportSbxCell : public ::testing::TestWithParam<SbxCellCase> {};

TEST_P(HtmlReportSbxCell, TextFallsBackInOrder) {
  const auto& c = GetParam();
  // Both error fields are set so that the error cell has to choose; the link address is the same
  // in each case.
  const ComparisonRow row = make_row({{"sbx_discovery", c.discovery},
                                      {"sbx_error", c.error},
                                      {"sbx_object", c.object},
                                      {"sbx_url", "u"},
                                      {"cli_error", "boom"},
                                      {"mpc_error", "ignored"}});
  const std::string html = html_report_text({row}, RUN);
  EXPECT_THAT(html, HasSubstr("<td><a href=\"u\">" + c.text + "</a></td>"));
  // The cell holds cli_error alone, so mpc_error is neither preferred nor joined on. In the row
  // test above, where cli_error is empty, mpc_error is shown instead.
  EXPECT_THAT(html, HasSubstr("<td>boom</td>"));
}

// Each case empties one more field: discovery text goes before error, error before object, and the
// fixed word SBX is left when all three are empty.
INSTANTIATE_TEST_SUITE_P(Cases, HtmlReportSbxCell,
                         ::testing::Values(SbxCellCase{"Discovered by X.", "e", "o", "Discovered by X."},
                                           SbxCellCase{"", "e", "o", "e"}, SbxCellCase{"", "", "o", "o"},
                                           SbxCellCase{"", "", "", "SBX"}));

TEST(HtmlReport, EveryValueIsEscaped) {
  // Holds each character that the expected text below shows in escaped form: angle brackets, both
  // kinds of quote and the ampersand.
  const std::string hostile = "<script>alert('x')</script>\"&";
  ComparisonRow row;
  // Filling every field, status included, puts the text into attributes as well as cells, so an
  // unescaped spot in either would show.
  for (const char* name : FIELD_NAMES) row[name] = hostile;
  const std::string html = html_report_text({row}, RUN);
  EXPECT_EQ(occurrences(html, "<script>"), 1u);  // the sorting script itself
  EXPECT_THAT(html, Not(HasSubstr("alert('x')")));
  // The sum is 1 + 2 + 12 + 2 + 2 + 2 + 2 = 23. The SBX text and the error cell count once each,
  // although several filled fields compete for them. Text escaped twice would contain &amp;lt; and
  // not match, so the count also rules that out. Showing a further field in the report changes
  // this number.
  EXPECT_EQ(occurrences(html, "&lt;script&gt;alert(&#x27;x&#x27;)&lt;/script&gt;&quot;&amp;"),
            // row class, MPC link and number, three cells of four joined values,
            // winner, verdict, SBX link and text, reason, error, two file links
            23u);
}

// One test per declaration, so a failure points to the style that is missing.
class HtmlReportLook : public ::testing::TestWithParam<const char*> {};

// The styles are looked up in a report without rows, so they have to be there whatever the table
// holds.
TEST_P(HtmlReportLook, StyleSheetHas) { EXPECT_THAT(html_report_text({}, RUN), HasSubstr(GetParam())); }

// Each value has to match character for character, spaces included. The "th, td" entry stops in
// the middle of its rule, which leaves the rest of that rule open. The match, warning and mismatch
// classes are the same words as the row statuses, and each colours both a badge and the cells of
// its rows. Columns 1 and 5 are Objekt and Winner, so these numbers depend on the column order.
INSTANTIATE_TEST_SUITE_P(
    Declarations, HtmlReportLook,
    ::testing::Values("body { font-family: \"Segoe UI\", Arial, sans-serif; margin: 24px; color: #151515; }",
                      "a { color: #0b4aa0; }", "table { width: 100%; border-collapse: collapse; font-size: 13px; }",
                      "th, td { border: 1px solid #ccc; padding: 5px 7px; vertical-align: top;",
                      "th { background: #102a63; color: #fff; cursor: pointer; position: sticky; top: 0; }",
                      ".badge.match, tr.match td { background: #eef9ee; }",
                      ".badge.warning, tr.warning td { background: #fff4cf; }",
                      ".badge.mismatch, tr.mismatch td { background: #ffd8d8; }",
                      "th:nth-child(1), td:nth-child(1), th:nth-child(5), td:nth-child(5) { text-align: right; "
                      "white-space: nowrap; }"));

}  // namespace
}  // namespace vemora::compare
