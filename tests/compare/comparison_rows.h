// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "compare/run_one.h"

namespace vemora::compare::testing {

// Builds comparison rows for report tests without each test having to spell out all the fields.
// FIELD_NAMES holds the keys, and make_row sets each of them to an empty string before it lays the
// given values on top. The list is also usable on its own, for a test that wants to put the same
// value into every field. A name added here therefore becomes part of each row that make_row
// returns.
inline constexpr const char* FIELD_NAMES[] = {"cli_error",
                                              "cli_returncode",
                                              "detail_rel",
                                              "difference_reason",
                                              "future_observation_detail",
                                              "future_observation_warning",
                                              "mpc_by",
                                              "mpc_circumstances",
                                              "mpc_comparison_basis",
                                              "mpc_comparison_value",
                                              "mpc_date",
                                              "mpc_designation",
                                              "mpc_discoverer",
                                              "mpc_error",
                                              "mpc_site",
                                              "mpc_station_code",
                                              "mpc_station_name",
                                              "mpc_url",
                                              "object",
                                              "sbx_checked",
                                              "sbx_discovery",
                                              "sbx_error",
                                              "sbx_object",
                                              "sbx_skip_reason",
                                              "sbx_url",
                                              "status",
                                              "table_rel",
                                              "verdict",
                                              "wamo_identified_as",
                                              "wamo_observation",
                                              "wamo_reason",
                                              "wamo_station",
                                              "wamo_station_name",
                                              "wamo_submission",
                                              "winner_count"};

// All fields empty except the ones given.
inline ComparisonRow make_row(std::initializer_list<std::pair<const char*, std::string>> values) {
  ComparisonRow row;
  // The blanks have to go in first, since this loop would otherwise wipe out the values given by
  // the caller.
  for (const char* name : FIELD_NAMES) row[name] = "";
  // With {"status", "match"} as the only pair, status ends up as "match" and the other 34 fields
  // stay empty. If a name is given twice, the later value stands, because the pairs are applied in
  // order.
  for (const auto& [name, value] : values) row[name] = value;
  return row;
}

}  // namespace vemora::compare::testing
