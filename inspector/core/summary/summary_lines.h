// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/discovery/station_summary.h"
#include "engine/rows/match_row.h"

namespace vemora::inspector {

// One line of the station summary window: one station of one object and
// opposition, as the engine's summary holds it, with the keys the table's
// object filter knows that object by.
struct SummaryLine {
  std::size_t object = 0;  // index into the summary's objects
  StationSummaryRow station;
  bool winner_opposition = false;  // the opposition the object's credit went to
  // The table's object keys of its rows (for a station with no rows, those
  // of its object), sorted, each once.
  std::vector<std::string> object_keys;
};

struct StationSummaryView {
  std::vector<ObjectStationSummary> objects;  // their `stations` moved into the lines
  std::vector<SummaryLine> lines;             // in the summary's order
};

// The summary flattened into lines. `rows` are the rows the summary was
// built from.
StationSummaryView summary_view(std::vector<ObjectStationSummary> summary, const std::vector<WamoMatchRow>& rows);

// Whether the line stays under the table's object filter (empty: every line).
bool passes_object_filter(const SummaryLine& line, std::string_view object_key);

// The object's line above the table in `lang` ("en" or "de"):
// "2024 PT5, Opposition #1: discovery opposition, winner M22, 2N-ready ... via Y05",
// "2024 AB: no winner".
std::string object_headline(const ObjectStationSummary& object, std::string_view lang);

}  // namespace vemora::inspector
