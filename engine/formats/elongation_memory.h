// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/time.h"
#include "engine/formats/geometry.h"

namespace vemora {

// The object an obs80 line belongs to, as far as the line itself tells.
std::string _obs80_object_cache_key(std::string_view line);

// Lines of one object and station less than an hour from the anchoring line
// share its elongation and opposition, so a tracklet never straddles an
// opposition boundary because of noise in one position. Process-wide and
// guarded by a lock: the inspector parses on a worker thread.
OppositionContext _recent_elongation_context(std::string_view object_key, std::string_view station,
                                             const std::optional<UtcTime>& observation_time,
                                             std::optional<double> object_ecl_lon);

// The same step for a line read by ParsedObs80::from_line_alone, whose own
// values `own` are known already: the object and station come from the line.
// Answers what the line takes, its own values or its anchor's.
OppositionContext _remember_line_elongation(std::string_view line, const std::optional<UtcTime>& observation_time,
                                            const OppositionContext& own);

// Tests and fuzzing start from an empty memory.
void _clear_recent_elongation_memory();

}  // namespace vemora
