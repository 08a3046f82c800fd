// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

#include "compare/run_one.h"

namespace vemora::audit {

// The row's field, or empty when the row lacks it.
std::string_view row_field(const compare::ComparisonRow& row, std::string_view name);

// A row belongs in the difference report when the command-line program saw an
// observation dated in the future, or when MPC and WAMO both name a station
// and the WAMO code is not among the MPC's code options.
bool station_codes_differ(const compare::ComparisonRow& row);

// The station code in an SBX credit text ("..., F51 – Pan-STARRS 1"), or
// empty. Linear in the text; any bytes are fine.
std::string _extract_sbx_station_code(std::string_view text);

}  // namespace vemora::audit
