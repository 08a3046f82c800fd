// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "base/time.h"
#include "engine/rows/match_row.h"

namespace vemora {

// The stretch of time that decided an object's credit: from the first
// observation that competed in the discovery opposition to the moment that
// opposition became two-night-ready. Whatever was observed after it could no
// longer change the winner.
struct DecisiveWindowBounds {
  std::optional<int> opposition_no;
  std::size_t winner = 0;  // position in the run's rows
  UtcTime begin{};
  UtcTime end{};
  // Whose submission made the opposition two-night-ready, as the winner's
  // decisive nights name it; empty when they do not.
  std::string ready_station;
};

// A row of the discovery opposition that took part in the race: found, with
// a valid code and a time, observable, and not submitted too late. The
// winner step leaves the late reason on every late row of that opposition,
// so the reason tells without the run's delay limit.
bool competed_in_discovery_opposition(const WamoMatchRow& row);

// The window of one object (its rows as positions in `rows`); none without a
// winner.
std::optional<DecisiveWindowBounds> decisive_window_bounds(std::span<const WamoMatchRow> rows,
                                                           std::span<const std::size_t> object_rows);

}  // namespace vemora
