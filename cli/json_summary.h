// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/run/workflow.h"

namespace vemora::cli {

// The station code as compared and shown: trimmed and upper-cased.
std::string normalize_station_argument(std::string_view station);

// The smallest loser distance among the rows of that station; none for an
// empty code or when no row of it has a distance.
std::optional<long long> _minimum_loser_distance_for_station(const WamoRunResult& result, std::string_view station);

nlohmann::json _build_json_summary(const WamoRunResult& result, const std::optional<std::string>& station);

// One line: keys sorted at every level, ", " between members, ": " after
// keys, non-ASCII characters as themselves.
std::string dump_json_line(const nlohmann::json& value);

}  // namespace vemora::cli
