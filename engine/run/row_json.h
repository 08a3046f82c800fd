// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/time.h"
#include "engine/rows/match_row.h"

namespace vemora {

// Where a row's input line came from, as the front end knows it.
struct RowInputOrigin {
  std::string_view kind;    // "file", "standard_input", "argument", "mpc", "mpec", "neocp"; empty: unknown
  std::string_view source;  // the file name or the identifier given, empty when there is none
  std::optional<long long> line_number;  // 1-based among the loaded lines; none when not among them
};

// One key of a row object: its name, its documented type and how a row gives
// its value. Types: "string" (empty when none), "boolean", and "integer",
// "number", "instant" or "date" followed by " or null". An instant is
// YYYY-MM-DDTHH:MM:SS.ffffffZ (UTC, always six decimals), a date YYYY-MM-DD.
struct RowJsonKey {
  std::string_view name;
  std::string_view type;
  nlohmann::ordered_json (*value)(const WamoMatchRow& row, const RowInputOrigin& origin);
};

// Every key of a row object, in the order written. The names are an
// interface for scripts: add keys, never rename or drop one.
std::span<const RowJsonKey> row_json_keys();

// The row as one JSON object: "type": "row" first, then every key above.
nlohmann::ordered_json row_json(const WamoMatchRow& row, const RowInputOrigin& origin = {});

// An instant as the row objects write it.
std::string format_utc_instant(const UtcTime& value);

}  // namespace vemora
