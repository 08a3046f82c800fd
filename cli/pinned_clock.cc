// SPDX-License-Identifier: BSD-3-Clause
#include "cli/pinned_clock.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include "base/time.h"
#include "engine/cache/answer_freshness.h"

namespace vemora::cli {

// Reads the variable and, when its value parses, overrides the clock until the process ends. An
// unset or empty variable changes nothing and gives the same empty text as success.
std::string pin_clock_from_environment() {
  const char* value = std::getenv(ENV_NOW);
  if (value == nullptr || *value == '\0') return {};
  const std::optional<UtcTime> now = parse_cache_time(value);
  if (!now) {
    std::string problem = ENV_NOW;
    problem.append(" must be an instant such as 2027-01-03T10:15:00Z, not '").append(value).append("'");
    return problem;
  }
  // For the rest of the process.
  static std::unique_ptr<ScopedClockOverride> pinned;
  // The instant is captured by value, because now ends with this function.
  pinned = std::make_unique<ScopedClockOverride>([at = *now] { return at; });
  return {};
}

}  // namespace vemora::cli
