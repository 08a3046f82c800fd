// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <vector>

#include "engine/rows/match_row.h"

namespace vemora::cli {

// The lines --changes prints after the run: a count, then one line per row
// whose status moved since the last check, "<what was asked>: <change>",
// with the obsID when the row was asked by something else.
std::vector<std::string> status_change_lines(const std::vector<WamoMatchRow>& rows);

}  // namespace vemora::cli
