// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <vector>

#include "engine/discovery/station_summary.h"

namespace vemora {

enum class StationTableScope {
  // Per object with a winner only the stations observed inside the decisive
  // window, one line for the rest of that opposition and one per other
  // opposition: what decided the credit, in a dozen lines.
  decisive,
  every_station,
};

// The summary as an aligned text table: per object and opposition a heading,
// then one line per station under one shared column header per object.
// Empty without stations.
std::vector<std::string> station_summary_lines(const std::vector<ObjectStationSummary>& summary,
                                               StationTableScope scope);

}  // namespace vemora
