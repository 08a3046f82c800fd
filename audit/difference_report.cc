// SPDX-License-Identifier: BSD-3-Clause
#include "audit/difference_report.h"

#include <ctime>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "base/ascii_text.h"
#include "base/atomic_file.h"
#include "base/html_escape.h"
#include "audit/runtime_paths.h"
#include "audit/station_difference.h"
#include "base/service_urls.h"
#include "engine/run/writers.h"
#include "sources/mpc_site.h"

namespace vemora::audit {
namespace {

using compare::ComparisonRow;

// Turns comparison rows into three report files: a CSV with every field, a short CSV of station
// codes and an HTML page. write_difference_report drives the work: each builder renders its whole
// content as one string in memory, and replace_file then swaps that string in for the old file.
// Row values are read through row_field, so a row that lacks a field gives an empty value instead
// of an error. The builders keep nothing between calls, so each write renders all the rows it is
// given again. Both CSVs begin with the byte order mark.
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
constexpr std::string_view CRLF = "\r\n";

// Plain text, not markup: difference_html escapes it before use, so a tag written here would show
// up literally on the page.
constexpr std::string_view EXPLANATION =
    "Ein Eintrag entsteht, wenn MPC und WAMO beide einen Stationscode liefern und diese Codes unterschiedlich "
    "sind, oder wenn die CLI ein OBS80-Zukunftsdatum meldet. Die MPC-Annahme wird aus dem Discovery-Tag und der "
    "by-Zeile auf den Stationscode zurückgeführt; SBX wird nur für Stationscode-Unterschiede abgefragt.";

// Goes into the page unescaped. The badge class names must match those that difference_row_html
// writes into its cells.
constexpr std::string_view STYLE =
    "body { font-family: \"Segoe UI\", Arial, sans-serif; margin: 24px; }\n"
    "table { width: 100%; border-collapse: collapse; font-size: 13px; }\n"
    "th, td { border: 1px solid #c7c7c7; padding: 6px 8px; text-align: left; vertical-align: top; }\n"
    "th { background: #102a63; color: #ffffff; position: sticky; top: 0; }\n"
    "tbody tr { background: #ffd8d8; }\n"
    "a { color: #0b4aa0; }\n"
    ".badge { display: inline-block; margin-left: 6px; padding: 1px 6px; border-radius: 8px; font-size: 11px; }\n"
    ".badge-fallback { font-weight: bold; color: #6f4b00; background: #fff0a8; }\n"
    ".badge-future { font-weight: 800; color: #ffffff; background: #b00020; }\n";

// The order must match the cells in difference_row_html, and the count of eight is repeated as the
// colspan of the empty-table row.
constexpr std::string_view HEADERS[] = {
    "Objekt", "Annahme laut MPC", "Annahme laut WAMO", "Bewertung", "Ursache", "SBX", "WAMO-Grund", "Fehler"};

// Separators and line end are added outside _csv_field, which sees one value at a time. Three
// fields give two commas and one CRLF; an empty list still gives a blank line.
void append_record(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += _csv_field(fields[i]);
  }
  out += CRLF;
}

// Copies the view that row_field returns, so the result no longer depends on the row and can be
// joined with +.
std::string text(const ComparisonRow& row, std::string_view name) { return std::string(row_field(row, name)); }

// The order of the names is their priority. Nothing is trimmed, so a field holding only blanks
// counts as filled and wins.
std::string first_non_empty(const ComparisonRow& row, std::initializer_list<std::string_view> names,
                            std::string_view otherwise) {
  for (std::string_view name : names) {
    if (!row_field(row, name).empty()) return text(row, name);
  }
  return std::string(otherwise);
}

// The object is percent-encoded for the URL path, and the finished URL is then HTML-escaped for
// the attribute; the two steps guard different syntaxes and neither replaces the other.
std::string sbx_link(const ComparisonRow& row) {
  std::string url = text(row, "sbx_url");
  if (url.empty()) {
    // No configured SBX address leaves a relative link rather than none.
    url = service_url(Service::kSbx).value_or("") + "/object/" + percent_encode(row_field(row, "object"));
  }
  // A discovery text beats an error, and an error beats the bare object name, so a failed lookup
  // is visible in the link itself.
  const std::string label = first_non_empty(row, {"sbx_discovery", "sbx_error", "sbx_object"}, "SBX öffnen");
  return "<a href=\"" + html_escape(url) + "\">" + html_escape(label) + "</a>";
}

std::string difference_row_html(const ComparisonRow& row) {
  const std::string basis = text(row, "mpc_comparison_basis") + ": " + text(row, "mpc_comparison_value");
  // Row text is escaped before any badge is appended. Escaping the finished cell instead would
  // show the span tags as text.
  std::string mpc_cell = html_escape(text(row, "mpc_station_code") + " " + text(row, "mpc_station_name") + " | " + basis);
  // Matches the phrase anywhere in the basis or its value, in any letter case. If the comparison
  // words it differently, the badge silently stays away.
  if (ascii::lower(basis).find("fallback matched discovery day only") != std::string::npos) {
    mpc_cell += " <span class=\"badge badge-fallback\">Datum-Fallback</span>";
  }
  const std::string wamo_cell =
      html_escape(text(row, "wamo_station") + " " + text(row, "wamo_station_name") + " | Beobachtung " +
          text(row, "wamo_observation") + " | Einsendung " + text(row, "wamo_submission"));
  std::string cause_cell = html_escape(row_field(row, "difference_reason"));
  // The same test as in station_codes_differ: " Yes " counts, "true" does not. Change both
  // together, or rows get listed without their badge.
  if (ascii::lower(ascii::trim_space(row_field(row, "future_observation_warning"))) == "yes") {
    cause_cell += " <span class=\"badge badge-future\">OBS80-Zukunftsdatum</span>";
  }
  // Shows one message at most: a future-date detail hides a CLI error, which in turn hides an MPC
  // error.
  const std::string error_cell = html_escape(first_non_empty(row, {"future_observation_detail", "cli_error", "mpc_error"}, ""));

  std::string out = "<tr>";
  out += "<td><a href=\"" + html_escape(row_field(row, "mpc_url")) + "\">" + html_escape(row_field(row, "object")) + "</a></td>";
  out += "<td>" + mpc_cell + "</td>";
  out += "<td>" + wamo_cell + "</td>";
  out += "<td>" + html_escape(row_field(row, "verdict")) + "</td>";
  out += "<td>" + cause_cell + "</td>";
  out += "<td>" + sbx_link(row) + "</td>";
  out += "<td>" + html_escape(row_field(row, "wamo_reason")) + "</td>";
  out += "<td>" + error_cell + "</td>";
  out += "</tr>\n";
  return out;
}

// Written beside the target and renamed over it, so a reader (a browser left
// open on the report) never sees half a file, and a failed write keeps the
// report of the last rewrite.
void replace_file(const std::filesystem::path& path, const std::string& content) {
  try {
    write_file_atomically(path, content);
  } catch (const std::filesystem::filesystem_error& e) {
    // Only filesystem errors are reworded, to add the path and the system's reason; other
    // exceptions pass through unchanged.
    throw std::runtime_error("Could not write report file: " + path.string() + ": " + e.code().message());
  }
}

}  // namespace

// Works in two passes, because the columns are the union of the field names of all rows. Rows with
// the fields {a, c} and {b} give the header a, b, c, and the second row has empty cells under a
// and c. The set sorts the names, so the column order does not depend on the order of the rows.
std::string difference_csv(const std::vector<ComparisonRow>& rows) {
  std::set<std::string> names;
  for (const auto& row : rows) {
    for (const auto& [name, value] : row) names.insert(name);
  }
  // Without any field name the header would be a blank line; this keeps one named column.
  if (names.empty()) names.insert("object");
  std::string out(UTF8_BOM);
  append_record(out, std::vector<std::string>(names.begin(), names.end()));
  for (const auto& row : rows) {
    std::vector<std::string> fields;
    fields.reserve(names.size());
    // Walks the same set as the header did, which keeps each value under its own name.
    for (const auto& name : names) fields.push_back(text(row, name));
    append_record(out, fields);
  }
  return out;
}

std::string simple_disagreement_csv(const std::vector<ComparisonRow>& rows) {
  std::string out(UTF8_BOM);
  // The names here and the values in the loop below are matched by position alone.
  append_record(out, {"object", "mpc_station", "wamo_station", "sbx_station", "mpc_station_name", "wamo_station_name",
                      "sbx_text"});
  for (const auto& row : rows) {
    // Codes are trimmed and upper-cased as station_codes_differ does before comparing, so " f51 "
    // appears as F51. The SBX code is extracted from the credit text, which is also kept whole in
    // the last column for checking.
    append_record(out, {text(row, "object"), ascii::upper(ascii::trim_space(row_field(row, "mpc_station_code"))),
                        ascii::upper(ascii::trim_space(row_field(row, "wamo_station"))),
                        _extract_sbx_station_code(row_field(row, "sbx_discovery")), text(row, "mpc_station_name"),
                        text(row, "wamo_station_name"), text(row, "sbx_discovery")});
  }
  return out;
}

// The time arrives as text instead of being read here, so equal arguments give equal pages.
std::string difference_html(const std::vector<ComparisonRow>& rows, std::int64_t start_number, std::int64_t checked,
                            const std::string& generated) {
  std::string out;
  out += "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<title>Vemora Rückwärts-Audit</title>\n<style>\n";
  out += STYLE;
  out += "</style>\n</head>\n<body>\n<h1>Vemora Rückwärts-Audit</h1>\n";
  out += "<p>" +
         html_escape("Erzeugt: " + generated + " | Startnummer: " + std::to_string(start_number) +
             " | geprüfte Nummern: " + std::to_string(checked) + " | Einträge: " + std::to_string(rows.size()) +
             " | 2N-Modus: zwei verschiedene Stationen in einer Nacht zählen = nein") +
         "</p>\n";
  out += "<p>" + html_escape(EXPLANATION) + "</p>\n";
  out += "<table>\n<thead><tr>";
  for (std::string_view header : HEADERS) out += "<th>" + html_escape(header) + "</th>";
  out += "</tr></thead>\n<tbody>\n";
  if (rows.empty()) {
    // Spans all eight columns, so a report without entries says so instead of showing a bare
    // header.
    out += "<tr><td colspan=\"8\">Noch keine unterschiedlichen Stationscodes gefunden.</td></tr>\n";
  }
  for (const auto& row : rows) out += difference_row_html(row);
  out += "</tbody>\n</table>\n</body>\n</html>\n";
  return out;
}

std::string local_time_text(UtcTime when) {
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(when));
  std::tm local{};
  // localtime_r fills the caller's struct, so another thread's conversion cannot overwrite it. A
  // time it cannot convert gives an empty string.
  if (::localtime_r(&seconds, &local) == nullptr) return {};
  char buffer[32];
  // A four-digit year needs 19 characters plus the terminator. strftime returns 0 when the text
  // does not fit, which also ends as an empty string.
  const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(buffer, length);
}

std::filesystem::path write_simple_station_disagreement_file(const std::filesystem::path& report_path,
                                                             const std::vector<ComparisonRow>& rows) {
  // A bare file name has an empty parent, so the result is then a relative path in the current
  // folder. No folder is created here.
  const std::filesystem::path path = report_path.parent_path() / SIMPLE_REPORT_NAME;
  replace_file(path, simple_disagreement_csv(rows));
  return path;
}

std::filesystem::path write_difference_report(const std::filesystem::path& report_path,
                                              const std::vector<ComparisonRow>& rows, std::int64_t start_number,
                                              std::int64_t checked) {
  std::error_code ec;
  // A bare file name has no folder to create. The error-code form does not throw and its result is
  // not consulted, so control reaches the writes either way.
  if (!report_path.parent_path().empty()) std::filesystem::create_directories(report_path.parent_path(), ec);
  std::filesystem::path csv_path = report_path;
  // "reports/x.html" becomes "reports/x.csv". The report path must not itself end in ".csv", since
  // both files would then share one name.
  csv_path.replace_extension(".csv");
  replace_file(csv_path, difference_csv(rows));
  write_simple_station_disagreement_file(report_path, rows);
  // The page comes last: if a CSV write throws, the page of the previous run stays in place.
  replace_file(report_path, difference_html(rows, start_number, checked, local_time_text(utc_now())));
  return csv_path;
}

}  // namespace vemora::audit
