// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/time.h"
#include "engine/rows/match_row.h"

namespace vemora::timeline {

enum class MarkKind { candidate, late, invalid_code, close_loser, winner, no_match, no_submission };
// The class name a renderer gives the kind ("winner", "close-loser", ...).
std::string_view mark_kind_name(MarkKind kind);

// Drawing order: the kinds that matter most are drawn last, on top.
int mark_kind_rank(MarkKind kind);

inline constexpr long long CLOSE_LOSER_SECONDS = 3600;

// The table's close loser: a distance to the winner strictly between 0 and
// one hour; none for the winner and for rows without a time.
std::optional<double> close_loser_seconds(const WamoMatchRow& row, const std::optional<UtcTime>& winner_time);

// What a row with a submission time is drawn as; `late` is its reason's
// verdict, read once by the caller.
MarkKind submitted_mark_kind(const WamoMatchRow& row, std::size_t index, std::optional<std::size_t> winner_row,
                             const std::optional<UtcTime>& winner_time, bool late);

}  // namespace vemora::timeline
