// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/rows/match_row.h"
#include "inspector/core/table/table_rows.h"

namespace vemora::inspector {

struct LegendEntry {
  std::string color;  // "#rrggbb"
  std::string label;
};

std::string color_legend_intro(std::string_view lang);

// The colour legend for the rows the table holds (`held`, indices into
// `rows`), or for all rows when it holds none: one entry per object when the
// table shows several, else one per opposition, then the winner blink and the
// current line.
std::vector<LegendEntry> _opposition_color_legend_entries(const std::vector<WamoMatchRow>& rows,
                                                          const std::vector<int>& held, std::string_view lang);

}  // namespace vemora::inspector
