// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <functional>

namespace vemora {

// Every instant in the system is UTC with microsecond resolution: observation
// times carry five or six decimals of a day, and users compare them to the
// microsecond.
using UtcTime = std::chrono::sys_time<std::chrono::microseconds>;

// The clock and sleeping are seams: tests pin "now" and make the 10-second
// retry waits instant, while recording that they were asked for. A sleep
// ends early once the calling thread's work is called off (cancellation.h).
UtcTime utc_now();
void sleep_for(std::chrono::milliseconds duration);

class ScopedClockOverride {
 public:
  explicit ScopedClockOverride(std::function<UtcTime()> now);
  ~ScopedClockOverride();
  ScopedClockOverride(const ScopedClockOverride&) = delete;
  ScopedClockOverride& operator=(const ScopedClockOverride&) = delete;
};

class ScopedSleepOverride {
 public:
  explicit ScopedSleepOverride(std::function<void(std::chrono::milliseconds)> sleeper);
  ~ScopedSleepOverride();
  ScopedSleepOverride(const ScopedSleepOverride&) = delete;
  ScopedSleepOverride& operator=(const ScopedSleepOverride&) = delete;
};

}  // namespace vemora
