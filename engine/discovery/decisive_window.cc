// SPDX-License-Identifier: BSD-3-Clause
#include "engine/discovery/decisive_window.h"

#include <algorithm>
#include <string_view>

#include "engine/discovery/discovery.h"

namespace vemora {
namespace {

// Measures the time span that decided one object's credit by reading what the discovery evaluation
// left on its rows. decisive_window_bounds finds the winner, ends the window where its opposition
// became ready, and lets each competing row of that opposition pull the begin earlier. It has to
// run after the evaluation, because opposition numbers, ready times and reasons are read from the
// rows, late ones by this exact prefix.
constexpr std::string_view LATE_REASON_START = "MPC criterion: submitted too late";

// The second of "{night} {station} {time}; {night} {station} {time}".
std::string ready_station_of(std::string_view details) {
  const std::size_t split = details.find("; ");
  if (split == std::string_view::npos) return {};
  const std::string_view second = details.substr(split + 2);
  const std::size_t first_blank = second.find(' ');
  const std::size_t last_blank = second.rfind(' ');
  // One blank, or two side by side, leave nothing between them, so the station stays empty.
  if (first_blank == std::string_view::npos || last_blank <= first_blank + 1) return {};
  return std::string(second.substr(first_blank + 1, last_blank - first_blank - 1));
}

}  // namespace

bool competed_in_discovery_opposition(const WamoMatchRow& row) {
  return row.source == "found" && row.wamo_code_is_valid && _candidate_time(row).has_value() &&
         _is_observable(row) && !std::string_view(row.reason).starts_with(LATE_REASON_START);
}

std::optional<DecisiveWindowBounds> decisive_window_bounds(std::span<const WamoMatchRow> rows,
                                                           std::span<const std::size_t> object_rows) {
  const auto winner_at = std::find_if(object_rows.begin(), object_rows.end(), [&](std::size_t i) {
    return rows[i].is_discovery && rows[i].source == "found" && rows[i].wamo_code_is_valid;
  });
  if (winner_at == object_rows.end()) return std::nullopt;
  const WamoMatchRow& winner = rows[*winner_at];
  const std::optional<UtcTime> winner_time = _candidate_time(winner);
  if (!winner_time) return std::nullopt;
  DecisiveWindowBounds bounds;
  bounds.opposition_no = winner.opposition_no;
  bounds.winner = *winner_at;
  // Without a stored ready time the window closes at the winner's own candidate time.
  bounds.end = winner.discovery_ready_at.value_or(*winner_time);
  bounds.ready_station = ready_station_of(winner.discovery_ready_nights);
  // A satellite winner may have no observation time; its own time then opens
  // the window unless another row was seen earlier.
  bounds.begin = winner.observation_datetime.value_or(*winner_time);
  for (std::size_t i : object_rows) {
    const WamoMatchRow& row = rows[i];
    // Two empty opposition numbers compare equal, so a winner of unknown opposition still finds
    // its rivals.
    if (row.opposition_no != bounds.opposition_no || !row.observation_datetime) continue;
    if (competed_in_discovery_opposition(row)) bounds.begin = std::min(bounds.begin, *row.observation_datetime);
  }
  // An observation time later than the end would otherwise give a window of negative length.
  bounds.begin = std::min(bounds.begin, bounds.end);
  return bounds;
}

}  // namespace vemora
