// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/discovery/station_summary.h"

namespace vemora {

// One key of a station object, as the row objects' keys are described: its
// name, its documented type ("string", "boolean", "integer", "list of
// strings", or "integer", "number" or "instant" followed by " or null") and
// how a station of an object's summary gives its value.
struct StationJsonKey {
  std::string_view name;
  std::string_view type;
  nlohmann::ordered_json (*value)(const ObjectStationSummary& object, const StationSummaryRow& station);
};

// Every key of a station object, in the order written. An interface for
// scripts like the row keys: add keys, never rename or drop one.
std::span<const StationJsonKey> station_json_keys();

// One station of the summary as a JSON object: "type": "station" first.
nlohmann::ordered_json station_json(const ObjectStationSummary& object, const StationSummaryRow& station);

}  // namespace vemora
