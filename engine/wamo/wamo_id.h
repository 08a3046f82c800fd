// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/rows/match_row.h"

namespace vemora {

// Checks the WAMO identifier of one found row: refuses codes of submissions
// dated before the archive can hold them, flags identifiers of unexpected
// length, and takes the observation time as submission time where WAMO gave a
// valid code but no time. Rows of any other source are left alone.
void _check_wamo_id(WamoMatchRow& row);

// Drops every field of a row's answer item that _check_wamo_id does not read,
// for runs that keep no answers: the item is most of a row's memory.
void _keep_wamo_id_fields_only(WamoMatchRow& row);

// The answer item's fields that _check_wamo_id reads: all that
// _keep_wamo_id_fields_only leaves of an item.
std::span<const std::string_view> _wamo_id_payload_keys();

// The pass over all rows of a run, in row order.
void _apply_wamo_id_pass(std::vector<WamoMatchRow>& rows);

}  // namespace vemora
