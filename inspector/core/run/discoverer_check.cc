// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/run/discoverer_check.h"

#include <algorithm>
#include <cstdio>

#include "base/ascii_text.h"
#include "engine/formats/obs80.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/core/text/ui_texts.h"
#include "sources/mpc_discovery.h"
#include "sources/mpc_page_text.h"
#include "sources/mpc_station.h"

namespace vemora::inspector {
namespace {

// Compares who the MPC page credits with a discovery against the winning WAMO row.
// first_winner_in_input_order picks that row, and wamo_station_code and wamo_observation_day give
// its side of the facts. read_mpc_discoverer fills the MPC side from the object page, and both
// sides must be filled before compare_discoverer looks for a difference. A value that is empty on
// either side is not compared, so missing data does not count as a mismatch.
bool is_separator(char c) { return c == '-' || c == ' ' || c == '\t' || c == '/' || c == '.'; }

// Up to two digits from `at`; `at` moves past them. Zero digits: none.
std::optional<int> read_small(std::string_view text, std::size_t& at) {
  int value = 0;
  std::size_t digits = 0;
  while (digits < 2 && at < text.size() && ascii::is_digit(text[at])) {
    value = value * 10 + (text[at] - '0');
    ++at;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

std::string or_dash(const std::string& value) { return value.empty() ? "-" : value; }

}  // namespace

std::string mpc_discovery_day(std::string_view date) {
  // Tries every position as the start of a year, so text before the date does no harm. "2018/3/7"
  // gives "2018-03-07", and "2018 03 14.5" gives "2018-03-14" because the day stops after two
  // digits. Any failed step moves on to the next position instead of giving up.
  for (std::size_t at = 0; at + 4 <= date.size(); ++at) {
    const std::string_view digits = date.substr(at, 4);
    if (!std::all_of(digits.begin(), digits.end(), ascii::is_digit)) continue;
    const int year = (date[at] - '0') * 1000 + (date[at + 1] - '0') * 100 + (date[at + 2] - '0') * 10 + (date[at + 3] - '0');
    if (year < 1800 || year > 2099) continue;
    std::size_t pos = at + 4;
    if (pos >= date.size() || !is_separator(date[pos])) continue;
    ++pos;
    const auto month = read_small(date, pos);
    // A month in words ends the attempt here, as read_small finds no digit.
    if (!month || pos >= date.size() || !is_separator(date[pos])) continue;
    ++pos;
    const auto day = read_small(date, pos);
    if (!day) continue;
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", year, *month, *day);
    return out;
  }
  return {};
}

void read_mpc_discoverer(DiscovererFacts& facts, std::string_view page, const std::vector<WamoMatchRow>& rows,
                         const ObservatoryCodes& station_names) {
  const MpcDiscovery mpc = parse_mpc_discovery(page);
  std::vector<CsvRow> wamo_rows;
  for (const WamoMatchRow& row : rows) {
    // The inference works with observation times, so a row without one has nothing to offer it.
    if (!row.observation_datetime) continue;
    wamo_rows.push_back(CsvRow{{"observation_utc", _format_time_iso(row.observation_datetime)},
                               {"station", wamo_station_code(row)}});
  }
  // The inference gets the parsed facts as well as the raw page. Code, name and basis come from
  // its result, while site, credit and date are copied as parsed.
  const StationInference inferred = infer_mpc_discovery_station(mpc, page, wamo_rows, station_names);
  facts.mpc_code = inferred.code;
  facts.mpc_name = inferred.name;
  facts.mpc_site = mpc.site;
  facts.mpc_by = mpc.by;
  facts.mpc_date = mpc.date;
  facts.basis_label = inferred.basis_label;
  facts.basis_value = inferred.basis_value;
}

std::optional<DiscovererMismatch> compare_discoverer(const DiscovererFacts& facts, std::string_view lang) {
  const std::string mpc_day = mpc_discovery_day(facts.mpc_date);
  bool station_mismatch = false;
  if (!facts.mpc_code.empty() && !facts.wamo_code.empty()) {
    station_mismatch = true;
    // One MPC code can stand for several station codes, and a match with any of them settles the
    // station. The comparison is exact, which is why the WAMO code is trimmed and upper-cased
    // beforehand.
    for (const std::string& option : _station_code_options(facts.mpc_code))
      if (option == facts.wamo_code) station_mismatch = false;
  }
  // Both days are YYYY-MM-DD, so comparing the strings compares the dates.
  const bool date_mismatch = !mpc_day.empty() && !facts.wamo_day.empty() && mpc_day != facts.wamo_day;
  if (!station_mismatch && !date_mismatch) return std::nullopt;

  std::string mpc_station;
  // Falls back from the station code with its name to the site, then to the credit line, so the
  // message names the best source available.
  if (!facts.mpc_code.empty())
    mpc_station = trim_text(facts.mpc_code + " " + facts.mpc_name);
  else if (!facts.mpc_site.empty())
    mpc_station = facts.mpc_site;
  else
    mpc_station = facts.mpc_by;

  DiscovererMismatch out;
  out.mpc_text = "MPC: " + or_dash(mpc_day) + " / " + or_dash(mpc_station);
  out.wamo_text = "WAMO: " + or_dash(facts.wamo_day) + " / " + or_dash(facts.wamo_code);
  out.hover_text = ui_text(lang, "table", "discoverer_mismatch",
                           {{"mpc_day", or_dash(mpc_day)},
                            {"mpc_station", or_dash(mpc_station)},
                            {"wamo_day", or_dash(facts.wamo_day)},
                            {"wamo_code", or_dash(facts.wamo_code)},
                            {"basis_label", or_dash(facts.basis_label)},
                            {"basis_value", or_dash(facts.basis_value)}});
  return out;
}

std::optional<int> first_winner_in_input_order(const std::vector<WamoMatchRow>& rows,
                                               const std::vector<int>& input_line_by_row) {
  std::optional<int> best;
  auto line_of = [&](std::size_t i) {
    // Rows beyond the end of the list count as having no line, so a short or empty list is
    // allowed.
    return i < input_line_by_row.size() && input_line_by_row[i] > 0 ? input_line_by_row[i] : -1;
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].is_discovery) continue;
    if (!best) {
      best = static_cast<int>(i);
      continue;
    }
    const int current = line_of(static_cast<std::size_t>(*best));
    const int candidate = line_of(i);
    if (candidate > 0 && (current < 0 || candidate < current)) best = static_cast<int>(i);
  }
  return best;
}

std::string wamo_station_code(const WamoMatchRow& row) { return upper_ascii(trim_text(row.station)); }

std::string wamo_observation_day(const WamoMatchRow& row) {
  const std::string iso = _format_time_iso(row.observation_datetime);
  // The first ten characters of the ISO time are the day. Anything shorter gives an empty day,
  // which the comparison skips.
  return iso.size() >= 10 ? iso.substr(0, 10) : std::string();
}

}  // namespace vemora::inspector
