// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vemora::inspector {

struct TableColumn {
  const char* id;
  int width;
  bool right_aligned;
};

// Table order; the ids double as CSV header names. Columns added later stand
// after the first twenty.
inline constexpr std::array<TableColumn, 25> TABLE_COLUMNS{{
    {"object_marker", 1, true},     {"observation_utc", 160, false}, {"submission_utc", 160, false},
    {"observation_night", 105, false}, {"delta", 100, true},         {"mpec_diff", 110, true},
    {"source", 90, true},           {"input_origin", 105, false},    {"object", 120, false},
    {"wamo_code", 120, false},      {"ra", 110, true},               {"dec", 110, true},
    {"identified_as", 120, true},   {"published_in_mps", 120, false}, {"station", 85, true},
    {"opposition_no", 95, true},    {"elongation", 95, true},        {"is_discovery", 90, true},
    {"discovery_margin", 110, true}, {"reason", 300, false},
    {"status_category", 190, false}, {"identifier", 250, false},     {"identifier_kind", 160, false},
    {"obs_id", 200, false},          {"changed", 560, false},
}};

bool is_table_column(std::string_view id);
int table_column_index(std::string_view id);

// What decides which columns the current table can show at all.
struct ColumnContext {
  bool several_objects = false;
  bool mpec_issue_time_set = false;
};

std::vector<std::string> default_table_display_columns();

// Drops "object_marker" unless several objects are shown and "mpec_diff"
// unless an MPEC issue time is set; unknown and repeated ids go.
std::vector<std::string> columns_for_context(const std::vector<std::string>& ids, const ColumnContext& context);

// A list of ids, "#all" or ["#all"]; nothing for an empty list, a repeated
// or unknown id, or any other type.
std::optional<std::vector<std::string>> normalize_display_columns(const nlohmann::json& value);

// The columns a stored choice shows: "delta" always, "mpec_diff" beside it
// when an MPEC is active, the default set when the choice is invalid.
std::vector<std::string> resolve_display_columns(const nlohmann::json& value, const ColumnContext& context);

// Files written before the night and loser-distance columns existed list
// neither; both are put back beside their neighbour. A file whose stored
// widths (every column the program that wrote it knew) name columns it did
// not know, and that showed every default column it knew, shows those
// columns too, at the end; a choice of its own stays as it was.
nlohmann::json migrate_display_columns(const nlohmann::json& value, const nlohmann::json& widths = nullptr);

}  // namespace vemora::inspector
