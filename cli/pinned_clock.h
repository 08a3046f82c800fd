// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>

namespace vemora::cli {

// VEMORA_NOW, an instant such as 2027-01-03T10:15:00Z, stands for "now" in
// the whole program: the cache's freshness and the status history's times.
// Tests and demonstrations show hours passing that way, without waiting.
inline constexpr const char* ENV_NOW = "VEMORA_NOW";

// Pins the clock when the variable is set; answers the error text for a
// value that is no instant, else empty.
std::string pin_clock_from_environment();

}  // namespace vemora::cli
