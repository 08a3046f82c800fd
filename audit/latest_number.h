// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "audit/pause_flag.h"

namespace vemora::audit {

// Receives every status text of the audit, on the runner's thread.
using ProgressFn = std::function<void(const std::string&)>;
using ExistsFn = std::function<bool(std::int64_t number, std::chrono::seconds timeout)>;

inline constexpr std::int64_t LATEST_SEARCH_START = 1000000;
inline constexpr std::int64_t LATEST_SEARCH_CAP = 20000000;

// Whether the MPC object page of the number describes a known object. A page
// that cannot be fetched counts as missing.
bool object_exists(std::int64_t number, std::chrono::seconds timeout);

// The same decision on an already fetched page, reduced to text.
bool page_text_shows_object(std::string_view page_text, std::int64_t number);

// The highest number for which `exists` holds: doubling from one million up to
// a cap of twenty million, then bisection inside the last bracket. Pausing
// takes effect between probes.
std::int64_t find_latest_number(std::chrono::seconds timeout, const ProgressFn& progress, const PauseFlag* pause,
                                const ExistsFn& exists = object_exists);

}  // namespace vemora::audit
