// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <atomic>
#include <chrono>

namespace vemora::sim {

// How far the simulated MPC has moved on since it started: observations
// whose data say "published after 24 hours" are published once the clock
// has been advanced that far (POST /admin/clock). It never moves by itself,
// so a test decides exactly when a pending line becomes published.
class StatusClock {
 public:
  std::chrono::seconds elapsed() const { return std::chrono::seconds(seconds_.load()); }
  void advance(std::chrono::seconds by) { seconds_ += by.count(); }
  void set(std::chrono::seconds elapsed) { seconds_ = elapsed.count(); }
  void reset() { seconds_ = 0; }

 private:
  std::atomic<long long> seconds_{0};
};

}  // namespace vemora::sim
