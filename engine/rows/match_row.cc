// SPDX-License-Identifier: BSD-3-Clause
#include "engine/rows/match_row.h"

#include "engine/formats/obs80.h"

namespace vemora {

// Hands the optional submission time, set or not, to the ISO formatter.
std::string WamoMatchRow::submission_iso() const { return _format_time_iso(submitted_at); }

}  // namespace vemora
