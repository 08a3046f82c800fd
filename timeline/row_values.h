// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>

#include "base/time.h"
#include "engine/rows/match_row.h"

// The values of a row as the result table shows them. The timeline, the
// opposition summary and the table must name objects, stations and nights
// alike, or the picture and the table would disagree.
namespace vemora::timeline {

// identified_as, else iau_desig (neither empty nor "-"), without surrounding
// parentheses; else the first token of the line's designation columns
// without trailing "*"; else "-".
std::string row_object_designation(const WamoMatchRow& row);

// The designation case-folded: rows with equal keys are one object.
std::string row_object_key(const WamoMatchRow& row);

// Columns 78 to 80 of the input line when it has them, else the row's
// station; "-" when neither has one.
std::string table_station(const WamoMatchRow& row);

// The station-local night, else the UTC date of the observation, else "-".
std::string table_night(const WamoMatchRow& row);

// The submission time, else the observation time.
std::optional<UtcTime> candidate_submission_time(const WamoMatchRow& row);

// The table's late test: the reason says the row came too late.
bool is_late_row(const WamoMatchRow& row);

// "found" with a WAMO code the check rejected.
bool is_invalid_wamo_row(const WamoMatchRow& row);

}  // namespace vemora::timeline
