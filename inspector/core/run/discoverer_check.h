// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rows/match_row.h"
#include "sources/observatory_codes.h"

namespace vemora::inspector {

// The first date in the MPC page's discovery date (year 1800-2099, then month
// and day of one or two digits, each after "-", a blank, "/" or ".") as
// YYYY-MM-DD; empty when there is none, as for a month written in words.
std::string mpc_discovery_day(std::string_view date);

// What the discoverer comparison weighs: the MPC side as the page reader and
// the station inference gave it, the WAMO side from the winner row.
struct DiscovererFacts {
  std::string mpc_code;
  std::string mpc_name;
  std::string mpc_site;
  std::string mpc_by;
  std::string mpc_date;  // the page's "date" value as written
  std::string basis_label;
  std::string basis_value;
  std::string wamo_code;  // trimmed and upper-cased
  std::string wamo_day;   // YYYY-MM-DD
};

// The MPC side read from the object page: its discovery lines and the station
// the inference finds, which weighs the stations of every row with an
// observation time. Throws what the page reader and the inference throw.
void read_mpc_discoverer(DiscovererFacts& facts, std::string_view page, const std::vector<WamoMatchRow>& rows,
                         const ObservatoryCodes& station_names);

// The two alternating footer texts and the footer's hover text.
struct DiscovererMismatch {
  std::string mpc_text;
  std::string wamo_text;
  std::string hover_text;
};

// None when station and day agree, or when neither can be compared.
std::optional<DiscovererMismatch> compare_discoverer(const DiscovererFacts& facts, std::string_view lang);

// The first winner in input order (`input_line_by_row`: 0 for rows without a
// line, which come after those with one); none without a winner.
std::optional<int> first_winner_in_input_order(const std::vector<WamoMatchRow>& rows,
                                               const std::vector<int>& input_line_by_row);

// The winner's side of the comparison.
std::string wamo_station_code(const WamoMatchRow& row);
std::string wamo_observation_day(const WamoMatchRow& row);

}  // namespace vemora::inspector
