// SPDX-License-Identifier: BSD-3-Clause
#include "compare/html_report.h"

#include <time.h>

#include <ctime>
#include <stdexcept>
#include <string_view>

#include "base/atomic_file.h"
#include "base/html_escape.h"
#include "base/time.h"
#include "sources/sbx.h"

namespace vemora::compare {
namespace {

// Renders the comparison rows as one HTML page with its style and sorting script inside, and
// writes it atomically. Rows are read by field name, and a missing field reads as empty, so an
// incomplete row still gets all its cells. The lookups return references into the row or to a
// static empty string, so the row must outlive them. html_report_text takes the headers from
// COLUMNS but writes each row's cells one by one, and the two must keep the same order.
const std::string& field(const ComparisonRow& row, std::string_view name) {
  static const std::string empty;
  const auto it = row.find(name);
  return it == row.end() ? empty : it->second;
}

// Escapes each part itself, so callers add the result as it is. Empty parts take no separator:
// "a", "" and "c" give "a | c".
std::string joined(const ComparisonRow& row, std::initializer_list<std::string_view> names) {
  std::string out;
  for (std::string_view name : names) {
    const std::string& value = field(row, name);
    if (value.empty()) continue;
    if (!out.empty()) out += " | ";
    out += html_escape(value);
  }
  return out;
}

// The order of the names is the order of preference. Unlike joined, the value comes back
// unescaped.
const std::string& first_non_empty(const ComparisonRow& row, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    const std::string& value = field(row, name);
    if (!value.empty()) return value;
  }
  static const std::string empty;
  return empty;
}

// The row's own URL wins; otherwise one is built from sbx_object, or from object when that is
// empty. If sbx_object_url throws, the link target is left empty, so one odd row does not cost the
// whole report.
std::string sbx_link_target(const ComparisonRow& row) {
  const std::string& url = field(row, "sbx_url");
  if (!url.empty()) return url;
  const std::string& object = first_non_empty(row, {"sbx_object", "object"});
  try {
    return sbx_object_url(object);
  } catch (const std::exception&) {
    return std::string();
  }
}

struct Column {
  std::string_view header;
  std::string_view tooltip;
};

// The order is tied to three places: the cells written in html_report_text, the script, which
// sorts by the clicked header's index, and the style rules that right-align columns 1 and 5. Move
// a column in all of them together.
constexpr Column COLUMNS[] = {
    {"Objekt", "MPC-Objektnummer; Klick sortiert die Spalte"},
    {"Entdecker laut MPC", "Entdecker/Discovery-Angaben laut MPC-Objektseite; Klick sortiert die Spalte"},
    {"Entdecker laut WAMO",
     "Gewinnerstation laut WAMO-Tabelle mit Beobachtungs- und Einsendezeit; Klick sortiert die Spalte"},
    {"Vergleichsbasis",
     "Die konkrete MPC-Angabe, gegen die WAMO verglichen wurde, inklusive aufgelöstem Stationscode; Klick sortiert "
     "die Spalte"},
    {"Winner", "Anzahl der von WAMO als Gewinner markierten Zeilen; Klick sortiert die Spalte"},
    {"Bewertung", "Automatische Vergleichsbewertung; rote Zeilen sind Unstimmigkeiten; Klick sortiert die Spalte"},
    {"SBX",
     "Discovery-Text laut SBX, automatisch nur bei Stationscode-Unterschieden abgefragt; Klick sortiert die Spalte"},
    {"WAMO-Grund", "WAMO-Begründung der Gewinnerzeile; Klick sortiert die Spalte"},
    {"Fehler", "Fehler oder Warnungen aus CLI/MPC-Abruf; Klick sortiert die Spalte"},
    {"Dateien", "Direkte Detaildateien des einzelnen CLI-Laufs"},
};

// The class names match, warning and mismatch are the row's status values, used for both the
// badges and the table rows.
constexpr std::string_view STYLE = R"(body { font-family: "Segoe UI", Arial, sans-serif; margin: 24px; color: #151515; }
a { color: #0b4aa0; }
.legend { margin: 12px 0; }
.badge { display: inline-block; padding: 4px 10px; margin-right: 8px; border: 1px solid #ccc; border-radius: 4px; }
.badge.match, tr.match td { background: #eef9ee; }
.badge.warning, tr.warning td { background: #fff4cf; }
.badge.mismatch, tr.mismatch td { background: #ffd8d8; }
table { width: 100%; border-collapse: collapse; font-size: 13px; }
th, td { border: 1px solid #ccc; padding: 5px 7px; vertical-align: top; text-align: left; }
th { background: #102a63; color: #fff; cursor: pointer; position: sticky; top: 0; }
th:nth-child(1), td:nth-child(1), th:nth-child(5), td:nth-child(5) { text-align: right; white-space: nowrap; }
)";

// Numbers compare as numbers (a decimal comma read as a point, an empty cell
// as 0); anything else in German collation. Each click on the same header
// flips the direction; a click elsewhere starts that column ascending.
constexpr std::string_view SORT_SCRIPT = R"((function () {
  var table = document.getElementById('resultTable');
  var headers = Array.prototype.slice.call(table.tHead.rows[0].cells);
  function asNumber(text) {
    var normalized = text.replace(/,/g, '.');
    if (normalized === '') return 0;
    var value = Number(normalized);
    return isNaN(value) ? null : value;
  }
  function compareTexts(a, b) {
    var x = asNumber(a);
    var y = asNumber(b);
    if (x !== null && y !== null) return x < y ? -1 : (x > y ? 1 : 0);
    return a.localeCompare(b, 'de');
  }
  headers.forEach(function (header, index) {
    header.addEventListener('click', function () {
      var ascending = header.getAttribute('data-sort') !== 'asc';
      headers.forEach(function (other) { other.removeAttribute('data-sort'); });
      header.setAttribute('data-sort', ascending ? 'asc' : 'desc');
      var body = table.tBodies[0];
      var rows = Array.prototype.slice.call(body.rows);
      rows.sort(function (a, b) {
        var result = compareTexts(a.cells[index].textContent.trim(), b.cells[index].textContent.trim());
        return ascending ? result : -result;
      });
      rows.forEach(function (row) { body.appendChild(row); });
    });
  });
})();
)";

}  // namespace

// A status that is none of these three, or is missing, is counted nowhere, so the sum can be
// smaller than the number of rows.
StatusCounts count_statuses(const std::vector<ComparisonRow>& rows) {
  StatusCounts counts;
  for (const auto& row : rows) {
    const std::string& status = field(row, "status");
    if (status == "match") ++counts.match;
    if (status == "warning") ++counts.warning;
    if (status == "mismatch") ++counts.mismatch;
  }
  return counts;
}

std::string html_report_text(const std::vector<ComparisonRow>& rows, const ReportRun& run) {
  const StatusCounts counts = count_statuses(rows);
  std::string out;
  out += "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<title>Vemora CLI Zufallstest</title>\n<style>\n";
  out += STYLE;
  out += "</style>\n</head>\n<body>\n<h1>Vemora CLI Zufallstest</h1>\n";
  // The count shown is the number of rows, which can differ from the number asked for.
  out += "<p class=\"meta\">" +
         html_escape("Erzeugt: " + run.generated + " | Bereich: " + std::to_string(run.min_object) + "-" +
             std::to_string(run.max_object) + " | Anzahl: " + std::to_string(rows.size()) +
             " | Seed: " + std::to_string(run.seed)) +
         "</p>\n";
  out += "<div class=\"legend\"><span class=\"badge match\">" + html_escape("Passend: " + std::to_string(counts.match)) +
         "</span><span class=\"badge warning\">" + html_escape("Warnung: " + std::to_string(counts.warning)) +
         "</span><span class=\"badge mismatch\">" + html_escape("Unstimmigkeit: " + std::to_string(counts.mismatch)) +
         "</span></div>\n";
  out += "<table id=\"resultTable\">\n<thead>\n<tr>";
  for (const Column& column : COLUMNS) {
    out += "<th title=\"" + html_escape(column.tooltip) + "\">" + html_escape(column.header) + "</th>";
  }
  out += "</tr>\n</thead>\n<tbody>\n";
  for (const auto& row : rows) {
    // The status doubles as the CSS class; one the style does not know leaves the row uncoloured.
    out += "<tr class=\"" + html_escape(field(row, "status")) + "\">";
    // From here to the end of the row there is one cell for each entry of COLUMNS, in the same
    // order.
    out += "<td><a href=\"" + html_escape(field(row, "mpc_url")) + "\">" + html_escape(field(row, "object")) + "</a></td>";
    out += "<td>" + joined(row, {"mpc_date", "mpc_site", "mpc_discoverer", "mpc_circumstances"}) + "</td>";
    out += "<td>" + joined(row, {"wamo_station", "wamo_station_name", "wamo_observation", "wamo_submission"}) + "</td>";
    out += "<td>" +
           joined(row, {"mpc_comparison_basis", "mpc_comparison_value", "mpc_station_code", "mpc_station_name"}) +
           "</td>";
    out += "<td>" + html_escape(field(row, "winner_count")) + "</td>";
    out += "<td>" + html_escape(field(row, "verdict")) + "</td>";
    // The discovery text is preferred, then the error, then the object. With all three empty the
    // link reads "SBX", so there is still something to click.
    const std::string& sbx_text = first_non_empty(row, {"sbx_discovery", "sbx_error", "sbx_object"});
    out +=
        "<td><a href=\"" + html_escape(sbx_link_target(row)) + "\">" + html_escape(sbx_text.empty() ? "SBX" : sbx_text) + "</a></td>";
    out += "<td>" + html_escape(field(row, "wamo_reason")) + "</td>";
    // Only one error is shown: a cli_error hides an mpc_error in the same row.
    out += "<td>" + html_escape(first_non_empty(row, {"cli_error", "mpc_error"})) + "</td>";
    // The targets are written as the row holds them; a relative one is resolved by the browser
    // from the report's own location.
    out += "<td><a href=\"" + html_escape(field(row, "detail_rel")) + "\">TXT</a> <a href=\"" + html_escape(field(row, "table_rel")) +
           "\">CSV</a></td>";
    out += "</tr>\n";
  }
  // The script looks up resultTable as soon as it runs, so it has to come after the table.
  out += "</tbody>\n</table>\n<script>\n";
  out += SORT_SCRIPT;
  out += "</script>\n</body>\n</html>\n";
  return out;
}

std::string local_time_text(const char* format) {
  // to_time_t takes the system clock's own duration, so the time point is converted to it first.
  const auto now = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(utc_now()));
  std::tm local{};
  ::localtime_r(&now, &local);
  char buffer[64];
  // strftime returns 0 when the text and its closing null do not fit into the 64 bytes; the result
  // is then an empty string.
  const std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
  return std::string(buffer, n);
}

void write_html(const std::filesystem::path& report_path, const std::vector<ComparisonRow>& rows, std::int64_t seed,
                std::int64_t min_object, std::int64_t max_object) {
  // Filled by position: the seed comes first in this function's parameters but third in the
  // struct. All three numbers have the same type, so a mix-up would still compile.
  const ReportRun run{min_object, max_object, seed, local_time_text("%Y-%m-%d %H:%M:%S")};
  try {
    write_file_atomically(report_path, html_report_text(rows, run));
  } catch (const std::filesystem::filesystem_error& e) {
    // Only file system errors get this wording; other exceptions pass through unchanged.
    throw std::runtime_error("cannot write " + report_path.string() + ": " + e.code().message());
  }
}

}  // namespace vemora::compare
