// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sources/mpc_discovery.h"
#include "sources/observatory_codes.h"

namespace vemora {

// Declares how a station named by the MPC is worked out and set against the one found in WAMO
// rows. The inference functions take the discovery record, page text and a table of observatory
// codes, and give back small structs of strings. Those strings then feed the comparison, which
// ends in a status, a verdict and the basis for it. Inputs come in as const references or views
// and results go back by value, so the declarations share no state.
struct StationMatch {
  std::string code;
  std::string name;
};

// What the MPC page says about the discovery station, and on what that rests.
struct StationInference {
  std::string code;  // several joined by ","
  std::string name;  // several as "{code} {name}" joined by " / "
  std::string basis_label;
  std::string basis_value;
};

struct TableInference {
  std::string codes;
  std::string names;
  std::string detail;
};

struct ComparisonBasis {
  std::string label;
  std::string value;
};

struct WamoWinner {
  // Kept as text, like the count compare_values takes; a winner nobody filled in reads "0" with
  // its other fields empty.
  std::string winner_count = "0";
  std::string station;
  std::string station_name;
  std::string observation;
  std::string submission;
  std::string reason;
  std::string identified_as;
};

// Carries the basis and the MPC station beside the verdict, so a caller can show the outcome
// without the inputs at hand.
struct Comparison {
  std::string status;  // "match", "warning" or "mismatch"
  std::string verdict;
  std::string basis_label;
  std::string basis_value;
  std::string mpc_code;
  std::string mpc_station_name;
};

StationMatch resolve_station_from_text(std::string_view text, const ObservatoryCodes& station_names);
StationMatch extract_station_from_mpc_observation_text(std::string_view text, const ObservatoryCodes& station_names);
std::map<std::string, std::string> extract_observer_details(std::string_view page_html);

TableInference infer_mpc_station_from_observation_table(const MpcDiscovery& mpc, std::string_view page_html,
                                                        const ObservatoryCodes& station_names);
ComparisonBasis choose_mpc_comparison_basis(const MpcDiscovery& mpc, std::string_view detail);
StationInference fallback_mpc_station_from_text(const MpcDiscovery& mpc, const ObservatoryCodes& station_names,
                                                std::string_view detail);

// wamo_rows need "observation_utc" (YYYY-MM-DD HH:MM:SS) and "station".
StationInference infer_mpc_discovery_station(const MpcDiscovery& mpc, std::string_view page_html,
                                             const std::vector<CsvRow>& wamo_rows,
                                             const ObservatoryCodes& station_names);

// The eight text arguments share one type, so the compiler accepts them in a wrong order; check
// each call against this list.
Comparison compare_values(const MpcDiscovery& mpc, std::string_view wamo_code, std::string_view wamo_name,
                          std::string_view winner_count, std::string_view cli_error, std::string_view mpc_code,
                          std::string_view mpc_station_name, std::string_view basis_label,
                          std::string_view basis_value);

WamoWinner read_wamo_winner_from_rows(const std::vector<CsvRow>& rows, const ObservatoryCodes& station_names);

}  // namespace vemora
