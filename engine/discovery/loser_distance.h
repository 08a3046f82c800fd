// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>

namespace vemora {

// H:MM:SS of the absolute distance cut to whole seconds; "-" when absent or
// not a number; ">99 h" beyond 99 hours.
std::string format_loser_distance(std::optional<long long> seconds);
std::string format_loser_distance(double seconds);
std::string format_loser_distance(std::nullopt_t);

}  // namespace vemora
