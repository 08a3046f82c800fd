// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

#include "engine/rows/match_row.h"

namespace vemora::inspector {

// The cells of what a row was asked by and where its observation stands at
// the MPC, in the interface language; "-" for a row that names none.

// "published", "publication pending", "in queue newobs", ...; a key the
// window does not know shows as itself.
std::string _format_status_category(const WamoMatchRow& row, std::string_view lang);
// "obs80 line", "obsID", "trkSub with station", "submission ID", ...
std::string _format_identifier_kind(std::string_view kind, std::string_view lang);
// How the row's status moved since the last check of its observation:
// "publication pending since 2025-11-14 08:00 -> published in MPS 2533101";
// empty for a row whose status did not move.
std::string _format_status_change(const WamoMatchRow& row, std::string_view lang);
// The kind of the identifier behind a row as its input line's label ends:
// " (obsID)", " (obsID from an acknowledgement)"; empty for an obs80 line
// and for a row asked by nothing else.
std::string identifier_origin_suffix(const WamoMatchRow& row, std::string_view lang);

}  // namespace vemora::inspector
