// SPDX-License-Identifier: BSD-3-Clause
#include "python/cache_gate.h"

#include <chrono>
#include <memory>

#include "engine/cache/response_cache.h"
#include "engine/run/workflow.h"

namespace vemora::python {
namespace {

std::unique_ptr<ScopedClockOverride>& pinned_clock() {
  static std::unique_ptr<ScopedClockOverride> pinned;
  return pinned;
}

}  // namespace

CacheGate::Pass::~Pass() {
  if (gate_ != nullptr) gate_->leave();
}

CacheGate::Pass CacheGate::enter(const CacheChoice& choice, const std::function<bool()>& stopped) {
  std::unique_lock lock(mutex_);
  // A stop is a flag, not a notification of this gate: look at it now and then.
  while (holders_ > 0 && current_ != choice) {
    if (stopped && stopped()) throw WorkflowStopped();
    released_.wait_for(lock, std::chrono::milliseconds(50));
  }
  if (stopped && stopped()) throw WorkflowStopped();
  if (holders_ == 0) {
    // An empty path clears an override an earlier run set.
    configure_wamo_cache(choice.db_path, choice.enabled, choice.cache_only);
    configure_wamo_cache_max_age(choice.max_age);
    // The old pin goes first: its end clears the clock's override.
    pinned_clock().reset();
    if (choice.now) pinned_clock() = std::make_unique<ScopedClockOverride>([at = *choice.now] { return at; });
    current_ = choice;
  }
  ++holders_;
  return Pass(this);
}

void CacheGate::leave() {
  {
    std::lock_guard lock(mutex_);
    --holders_;
  }
  released_.notify_all();
}

CacheGate& cache_gate() {
  static CacheGate gate;
  return gate;
}

}  // namespace vemora::python
