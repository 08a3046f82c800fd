// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

namespace vemora::inspector {

// The footer line under the table: the discovered object line (or the
// "none" text); once a run has rows (even when the table filter leaves none
// of them) also the data source of a NEOCP/PCCP load, the filter status and
// the colour legend, joined by " | ".
std::string footer_line_text(std::string_view discovered_line, std::string_view no_discovered_line, int run_rows,
                             std::string_view mpec_extra_info, std::string_view filter_status, std::string_view lang);

}  // namespace vemora::inspector
