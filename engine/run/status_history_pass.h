// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "engine/cache/status_history.h"
#include "engine/rows/match_row.h"

namespace vemora {

// The observation a row's answer is about, as the history names it: its
// obsID where WAMO gave one (an identifier may stand for many observations),
// else what it was asked by (an obs80 line, an obsID...). The fallback is
// the identifier when the obsID is the subject, so that a line first not
// found and then found under an obsID is seen to move. Rows without either
// (the run's own error rows) have no subject.
StatusSighting status_sighting(const WamoMatchRow& row, UtcTime seen_at);

// Whether a row's answer goes into the history: answers WAMO gave during
// this run about an observation. Cached answers were recorded when they were
// received; errors say nothing about the observation.
bool is_recorded_answer(const WamoMatchRow& row);

// Records every answer of the run that differs from the last record of its
// observation, and marks the rows whose status moved (previous_category,
// previous_since, changed_at = now). Nothing happens with the cache off: the
// history lives in the cache's database.
void apply_status_history(std::vector<WamoMatchRow>& rows, std::string_view api_url, UtcTime now);

// The warning of a cache-only run that served rows from answers older than
// the freshness limit, which a run online would have asked again.
std::string stale_cache_rows_warning(std::size_t rows, std::chrono::seconds max_age);

}  // namespace vemora
