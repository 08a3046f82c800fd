// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/mark_kind.h"

#include <cmath>

#include "timeline/row_values.h"

namespace vemora::timeline {

// Decides what kind of mark a row is drawn as, and gives each kind its name and drawing rank.
// submitted_mark_kind() tests the kinds in a fixed order and asks close_loser_seconds() for the
// distance to the winner.
std::string_view mark_kind_name(MarkKind kind) {
  switch (kind) {
    case MarkKind::candidate: return "candidate";
    case MarkKind::late: return "late";
    case MarkKind::invalid_code: return "invalid-code";
    case MarkKind::close_loser: return "close-loser";
    case MarkKind::winner: return "winner";
    case MarkKind::no_match: return "no-match";
    case MarkKind::no_submission: return "no-submission";
  }
  return "candidate";
}

int mark_kind_rank(MarkKind kind) {
  switch (kind) {
    case MarkKind::no_match: return 0;
    case MarkKind::no_submission: return 1;
    case MarkKind::candidate: return 2;
    case MarkKind::invalid_code: return 3;
    case MarkKind::late: return 4;
    case MarkKind::close_loser: return 5;
    case MarkKind::winner: return 6;
  }
  return 0;
}

std::optional<double> close_loser_seconds(const WamoMatchRow& row, const std::optional<UtcTime>& winner_time) {
  if (!winner_time || row.is_discovery) return std::nullopt;
  const std::optional<UtcTime> time = candidate_submission_time(row);
  if (!time) return std::nullopt;
  // The tick count is in microseconds. The distance has no sign, so a row before the winner counts
  // like one after it.
  const double seconds = std::abs(static_cast<double>((*time - *winner_time).count()) / 1e6);
  // Both ends are excluded: 3599.5 seconds qualifies, 3600 does not, nor does a row at the
  // winner's own instant.
  if (seconds > 0 && seconds < static_cast<double>(CLOSE_LOSER_SECONDS)) return seconds;
  return std::nullopt;
}

MarkKind submitted_mark_kind(const WamoMatchRow& row, std::size_t index, std::optional<std::size_t> winner_row,
                             const std::optional<UtcTime>& winner_time, bool late) {
  // The first match wins, so a winning row stays the winner even if it is late or its code is
  // invalid. An empty winner_row equals no index.
  if (winner_row == index) return MarkKind::winner;
  if (is_invalid_wamo_row(row)) return MarkKind::invalid_code;
  if (late) return MarkKind::late;
  if (close_loser_seconds(row, winner_time)) return MarkKind::close_loser;
  return MarkKind::candidate;
}

}  // namespace vemora::timeline
