// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/stations/station_list_page.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/ascii_text.h"
#include "base/html_escape.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// Added to the page by plain concatenation. In a fmt format string the braces of these rules would
// be read as replacement fields.
constexpr std::string_view PAGE_STYLE =
    "body { font-family: \"Segoe UI\", Arial, sans-serif; margin: 24px; color: #151515; }\n"
    "table { border-collapse: collapse; width: 100%; max-width: 920px; }\n"
    "th, td { border: 1px solid #c7c7c7; padding: 6px 8px; text-align: left; vertical-align: top; }\n"
    "th { background: #102a63; color: #ffffff; }\n"
    ".meta { color: #555; }\n";

}  // namespace

// Only the stations with a longitude are counted; the others are the remainder, so the two numbers
// always add up to the total.
StationCacheCounts station_cache_counts(const ObservatoryMetadata& stations) {
  StationCacheCounts counts;
  counts.total = stations.size();
  for (const auto& [code, meta] : stations)
    if (meta.longitude_deg) ++counts.with_longitude;
  counts.without_longitude = counts.total - counts.with_longitude;
  return counts;
}

// Maps the trimmed, upper-case code to the trimmed name. Stations with a blank name are left out,
// so a lookup finds either a real name or nothing. Codes that differ only in case or outer blanks
// share one entry, and the one visited later replaces the earlier.
ObservatoryCodes station_names_from_metadata(const ObservatoryMetadata& stations) {
  ObservatoryCodes names;
  for (const auto& [code, meta] : stations) {
    std::string name = trim_text(meta.name);
    if (!name.empty()) names[ascii::upper(trim_text(code))] = std::move(name);
  }
  return names;
}

std::string station_cache_refreshed_text(const StationCacheCounts& counts, std::string_view cache_path,
                                         std::string_view lang) {
  return ui_text(lang, "settings", "station_cache_refreshed",
                 {{"total", std::to_string(counts.total)},
                  {"with", std::to_string(counts.with_longitude)},
                  {"without", std::to_string(counts.without_longitude)},
                  {"path", std::string(cache_path)}});
}

std::string station_cache_refresh_error_text(std::string_view error, std::string_view lang) {
  return ui_text(lang, "settings", "station_cache_refresh_failed", {{"error", std::string(error)}});
}

std::string station_cache_read_error_text(std::string_view error, std::string_view lang) {
  return ui_text(lang, "settings", "station_cache_read_failed", {{"error", std::string(error)}});
}

// Codes are normalised before sorting, so the order follows the text shown on the page: " b12" is
// listed as "B12". The stable sort leaves equal codes in the order in which the metadata gave
// them. A blank name is kept here, unlike in station_names_from_metadata, because the station
// still belongs on the list.
std::vector<std::pair<std::string, std::string>> stations_without_longitude(const ObservatoryMetadata& stations) {
  std::vector<std::pair<std::string, std::string>> list;
  for (const auto& [code, meta] : stations)
    if (!meta.longitude_deg) list.emplace_back(ascii::upper(trim_text(code)), trim_text(meta.name));
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return list;
}

std::string stations_without_longitude_title(std::string_view lang) {
  return ui_text(lang, "settings", "stations_without_longitude_title");
}

// Builds the whole page as one string and writes no file. The rows appear in the order given, so
// sorting is up to the caller, as stations_without_longitude does. Time and path come in as
// finished texts, which makes the result depend on the arguments and the UI texts alone.
std::string stations_without_longitude_html(const std::vector<std::pair<std::string, std::string>>& stations,
                                            std::string_view lang, std::string_view generated,
                                            std::string_view cache_path) {
  const std::string title = stations_without_longitude_title(lang);
  std::string html;
  html += fmt::format("<!DOCTYPE html>\n<html lang=\"{}\">\n<head>\n<meta charset=\"utf-8\">\n<title>{}</title>\n",
                      text_language(lang), html_escape(title));
  html += "<style>\n" + std::string(PAGE_STYLE) + "</style>\n</head>\n<body>\n";
  html += fmt::format("<h1>{}</h1>\n", html_escape(title));
  // The meta line reads German in both languages.
  html += fmt::format("<p class=\"meta\">{}</p>\n",
                      ui_text(lang, "settings", "stations_page_meta",
                              {{"generated", html_escape(generated)},
                               {"n", std::to_string(stations.size())},
                               {"source", html_escape(cache_path)}}));
  html += fmt::format("<p>{}</p>\n", ui_text(lang, "settings", "stations_page_note"));
  html += "<table>\n<tr><th>Code</th><th>Name</th></tr>\n";
  // An empty list still gets one row across both columns, so the table doesn't end after its
  // header.
  if (stations.empty())
    html += "<tr><td colspan=\"2\">" + ui_text(lang, "settings", "stations_page_none") + "</td></tr>\n";
  // Codes and names come from station data, so they are escaped; a name with "&" or "<" would
  // otherwise be read as markup.
  for (const auto& [code, name] : stations)
    html += fmt::format("<tr><td>{}</td><td>{}</td></tr>\n", html_escape(code), html_escape(name));
  html += "</table>\n</body>\n</html>\n";
  return html;
}

}  // namespace vemora::inspector
