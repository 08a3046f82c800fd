// SPDX-License-Identifier: BSD-3-Clause
#include "base/time.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "base/cancellation.h"

namespace vemora {
namespace {

// Gives the current time and a cancellable wait, either of which can be replaced for the whole
// process. The two replacement functions live in static slots behind one mutex; the scoped types
// fill and clear them, and utc_now and sleep_for look there before using the real clocks.
std::mutex& seam_mutex() {
  static std::mutex m;
  return m;
}
std::function<UtcTime()>& clock_override() {
  static std::function<UtcTime()> f;
  return f;
}
std::function<void(std::chrono::milliseconds)>& sleep_override() {
  static std::function<void(std::chrono::milliseconds)> f;
  return f;
}

}  // namespace

UtcTime utc_now() {
  std::function<UtcTime()> f;
  {
    std::lock_guard lock(seam_mutex());
    f = clock_override();
  }
  // Called on a copy after the lock is released, so an override may itself use this file's
  // functions without deadlocking on the mutex.
  if (f) return f();
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

void sleep_for(std::chrono::milliseconds duration) {
  std::function<void(std::chrono::milliseconds)> f;
  {
    std::lock_guard lock(seam_mutex());
    f = sleep_override();
  }
  if (f) {
    f(duration);
    return;
  }
  // A thread whose work is called off stops waiting within a slice.
  constexpr auto SLICE = std::chrono::milliseconds(50);
  // The deadline is fixed once on the steady clock, so oversleeping in one slice doesn't add up
  // and wall clock changes have no effect. A 120 ms wait sleeps about 50, 50 and 20 ms.
  const auto until = std::chrono::steady_clock::now() + duration;
  while (!cancellation_requested()) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, SLICE));
  }
}

ScopedClockOverride::ScopedClockOverride(std::function<UtcTime()> now) {
  std::lock_guard lock(seam_mutex());
  clock_override() = std::move(now);
}
ScopedClockOverride::~ScopedClockOverride() {
  std::lock_guard lock(seam_mutex());
  // Goes back to the real clock, not to an earlier override, so the lifetimes of two clock
  // overrides must not overlap.
  clock_override() = nullptr;
}

ScopedSleepOverride::ScopedSleepOverride(std::function<void(std::chrono::milliseconds)> sleeper) {
  std::lock_guard lock(seam_mutex());
  sleep_override() = std::move(sleeper);
}
ScopedSleepOverride::~ScopedSleepOverride() {
  std::lock_guard lock(seam_mutex());
  sleep_override() = nullptr;
}

}  // namespace vemora
