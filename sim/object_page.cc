// SPDX-License-Identifier: BSD-3-Clause
#include "sim/object_page.h"

#include <algorithm>
#include <filesystem>

#include "base/ascii_text.h"
#include "sim/mpc_service.h"

namespace vemora::sim {
namespace {

// Builds the HTML pages for an object and the table of station names they need. station_names_for
// lays a parsed observatory list over the built-in names, and object_page takes that map with a
// PageContent and joins the heading, discovery text, orbit table and one row per observation
// between a common head and tail. Values are cut from obs80 lines by fixed column, so line lengths
// are tested before cutting. No state is kept between calls.
constexpr const char* PAGE_HEAD =
    "<!DOCTYPE html>\n<html><head>\n<meta charset=\"utf-8\">\n<title>MPC Database Search</title>\n"
    "<link rel=\"stylesheet\" type=\"text/css\" href=\"/mpc.css\">\n</head><body>\n"
    "<div id=\"main\">\n";
// Closes the div, body and html elements that PAGE_HEAD opens, so a change to the nesting of one
// must be matched in the other.
constexpr const char* PAGE_TAIL = "</div>\n<script type=\"text/javascript\">\n  $(\"table\").tablesorter();\n"
                                  "</script>\n</body></html>\n";
// The UTF-8 bytes of U+2013, which fit the charset PAGE_HEAD declares.
constexpr const char* EN_DASH = "\xE2\x80\x93";

// The date field, columns 16-32, with its padding. A shorter line gives an empty string, not a
// partial date.
std::string obs_date(const std::string& line) { return line.size() >= 32 ? line.substr(15, 17) : std::string(); }

// Spaces pad the columns; a CR is what is left of a CRLF line end.
std::string trimmed(std::string_view text) { return std::string(ascii::trim_any_of(text, " \r")); }

// A code that is missing from the map or has an empty name is shown alone, without the dash.
std::string location(const std::string& code, const StationNames& names) {
  auto it = names.find(code);
  if (it == names.end() || it->second.empty()) return html_escape(code);
  return html_escape(code) + " " + EN_DASH + " " + html_escape(it->second);
}

std::string discovery_section(const DiscoveryText& discovery) {
  std::string out = "  <table class=\"nb\">\n";
  out += "    <tr><td>Discovery date</td><td>" + html_escape(discovery.date) + "</td></tr>\n";
  out += "    <tr><td>Discovery site</td><td>" + html_escape(discovery.site) + "</td></tr>\n";
  out += "    <tr><td>Discoverer(s)</td><td>" + html_escape(discovery.discoverer) + "</td></tr>\n";
  out += "  </table>\n";
  out += "  <p>Discovered at " + html_escape(discovery.site) + " on " + html_escape(discovery.date) + " by " +
         html_escape(discovery.discoverer) + ".</p>\n";
  return out;
}

// Needs at least one line, because front() and back() are read unchecked; object_page tests this
// before calling. First and last go by position, so the lines must already be in time order.
std::string orbit_section(const PageContent& content) {
  std::string first = trimmed(obs_date(content.lines.front()));
  std::string last = trimmed(obs_date(content.lines.back()));
  // Ten characters drop the fraction of the day: "2019 03 07.12345" becomes "2019 03 07".
  return "<h2>Orbit</h2>\n  <table>\n    <tbody><tr><td>observations used</td><td class=\"rj\">" +
         std::to_string(content.lines.size()) + "</td></tr>\n    <tr><td>first observation date used</td><td class=\"rj\">" +
         html_escape(first.substr(0, 10)) + "</td></tr>\n    <tr><td>last observation date used</td><td class=\"rj\">" +
         html_escape(last.substr(0, 10)) + "</td></tr>\n  </tbody></table>\n";
}

}  // namespace

// Goes over the input once, so the ampersands it writes are not escaped again. Passing an already
// escaped string would turn "&amp;" into "&amp;amp;".
std::string html_escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string object_page(const PageContent& content, const StationNames& names) {
  std::string page = PAGE_HEAD;
  page += "  <h3>\n   " + html_escape(content.heading) + "\n</h3>\n";
  if (content.discovery) page += discovery_section(*content.discovery);
  // The length test comes first, so that reading the "*" column here and the station columns below
  // stays within the line.
  auto discovery = std::find_if(content.lines.begin(), content.lines.end(),
                                [](const std::string& l) { return l.size() >= 80 && l[12] == '*'; });
  if (discovery != content.lines.end()) {
    const std::string date = obs_date(*discovery);
    const std::string code = discovery->substr(77, 3);
    auto name = names.find(code);
    // Rebuilds the date from its parts: "2019 03 07.12345" gives "2019-03-07".
    page += "\n    First observed at " + html_escape(name == names.end() ? code : name->second) + "\n  on " +
            html_escape(date.substr(0, 4) + "-" + date.substr(5, 2) + "-" + date.substr(8, 2)) + ".\n";
  }
  if (content.orbit && !content.lines.empty()) page += "<br>\n" + orbit_section(content);
  page += "<br>\n<h2>Observations</h2>\n  " + std::to_string(content.lines.size()) + " total observations over interval:\n  ";
  if (!content.lines.empty()) {
    page += html_escape(obs_date(content.lines.front())) + " &ndash; " + html_escape(obs_date(content.lines.back()));
  }
  // With via_page the link goes to the ".html" address, where intermediate_page offers the ".txt"
  // file in turn.
  page += "\n  <br>\n  These data are available for\n  <a href=\"/tmp2/" + content.slug +
          (content.via_page ? ".html" : ".txt") +
          "\" target=\"_blank\">download</a>\n  (<a href=\"/iau/info/OpticalObs.html\" target=\"_blank\">format "
          "description</a>).\n  <br>\n  <table>\n    <tbody><tr>\n      <th>Date (UT)</th>\n      <th>J2000 RA</th>\n"
          "      <th>J2000 Dec</th>\n      <th>Magn</th>\n      <th>Location</th>\n      <th>Ref</th>\n    </tr>\n";
  for (const auto& line : content.lines) {
    // The cuts below reach column 80, so a shorter line gets no row.
    if (line.size() < 80) continue;
    // References are keyed by the whole line, so a line that differs by one blank finds none and
    // its cell stays empty.
    auto ref = content.refs.find(line);
    page += "      <tr>\n        <td class=\"ff\">" + html_escape(obs_date(line)) + "</td>\n        <td class=\"ff\">" +
            html_escape(line.substr(32, 12)) + "</td>\n        <td class=\"ff\">" + html_escape(line.substr(44, 12)) +
            "</td>\n        <td class=\"ff rj\">" + html_escape(line.substr(65, 6)) + "</td>\n        <td>" +
            location(line.substr(77, 3), names) + "</td>\n        <td class=\"ff lj\">" +
            html_escape(ref == content.refs.end() ? std::string() : ref->second) + "</td>\n      </tr>\n";
  }
  page += "  </tbody></table>\n";
  return page + PAGE_TAIL;
}

std::string unknown_object_page(const std::string& id) {
  return std::string(PAGE_HEAD) + "  <h3>Unknown object: " + html_escape(id) + "</h3>\n" + PAGE_TAIL;
}

// The link is relative: it resolves to the text file beside the page itself.
std::string intermediate_page(const std::string& designation, const std::string& slug) {
  return std::string(PAGE_HEAD) + "  <p>Observations of " + html_escape(designation) +
         " are ready.</p>\n  <p><a href=\"" + slug + ".txt\">Download observations</a></p>\n" + PAGE_TAIL;
}

StationNames parse_station_list(std::string_view text) {
  StationNames names;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack a newline; start then moves past the end and the loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // The name begins at index 30, so a line of 30 characters or fewer has none. The blank after
    // three characters, with the code test below, sorts out markup and headings.
    if (line.size() <= 30 || line[3] != ' ') continue;
    const bool code = std::all_of(line.begin(), line.begin() + 3, [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    });
    if (!code) continue;
    std::string name = trimmed(line.substr(30));
    // Each replacement shortens the name by four characters, so the loop ends. Names are stored
    // unescaped because html_escape runs when the page is written.
    for (std::size_t amp; (amp = name.find("&amp;")) != std::string::npos;) name.replace(amp, 5, "&");
    // emplace keeps the first name when a code is listed twice.
    if (!name.empty()) names.emplace(std::string(line.substr(0, 3)), name);
  }
  return names;
}

StationNames station_names_for(const std::optional<std::string>& data_dir) {
  StationNames names = builtin_station_names();
  if (!data_dir) return names;
  if (auto list = read_data_file(std::filesystem::path(*data_dir) / "mpc", "site/iau/lists/ObsCodes.html")) {
    // Assignment replaces a built-in name, while codes absent from the list keep theirs.
    for (auto& [code, name] : parse_station_list(*list)) names[code] = name;
  }
  return names;
}

}  // namespace vemora::sim
