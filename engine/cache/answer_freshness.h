// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// When a stored answer may still be served. A published observation's answer
// never changes again, but one that is pending, queued, on the NEOCP, in the
// ITF or not yet found changes within hours or days: serving it forever told
// observers "pending" long after the MPC had published their lines.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/time.h"

namespace vemora {

// How long an answer that may still change is served from the cache.
inline constexpr std::chrono::hours DEFAULT_MAX_CACHE_AGE{12};
// The MPC settles a submission within weeks. An answer about observations
// made this long before it, whose records were all submitted this long
// before it too, is final whatever its records' letters say: the batch
// tools ask thousands of such old lines on every walk. An observation
// submitted late (a precovery measured years after) is not settled yet.
inline constexpr std::chrono::days FINAL_OBSERVATION_AGE{366};

// Whether an answer can no longer change: it holds records, none of them
// not found, and every record is published (status "P" with a reference) or
// malformed; or it is about observations made more than FINAL_OBSERVATION_AGE
// before answered_at and none of its records was submitted within that
// time. An error, an empty answer, a not-found identifier and any other
// state may still change.
bool is_final_answer(const nlohmann::json& payload, std::optional<UtcTime> observed_at, UtcTime answered_at);

// The latest observation time of the request lines, read from the date
// columns of each (day precision is plenty for a limit of a year); none when
// any of them is no obs80 line (an obsID, a trkSub, a submission ID).
std::optional<UtcTime> request_observation_time(const std::vector<std::string>& lines);

enum class CacheFreshness { kFinal, kFresh, kStale };

// Final answers are always served; others only while younger than max_age.
// An entry without a readable storing time is stale.
CacheFreshness cache_freshness(bool final, std::optional<UtcTime> stored_at, UtcTime now, std::chrono::seconds max_age);

// Process-wide, like the other cache settings; zero: every answer that may
// still change is asked again. Negative values count as zero.
void configure_wamo_cache_max_age(std::chrono::seconds max_age);
std::chrono::seconds wamo_cache_max_age();

// A limit in hours as texts show it: whole hours as such, others to the
// minute ("12", "0.5", "1.25").
std::string hours_text(std::chrono::seconds duration);

// Times as the cache writes them, UTC with whole seconds and the offset:
// 2024-01-15T12:34:56+00:00. Reading also takes "Z", no zone (UTC), a
// fraction and other offsets; anything else is none.
std::string format_cache_time(UtcTime time);
std::optional<UtcTime> parse_cache_time(std::string_view text);

}  // namespace vemora
