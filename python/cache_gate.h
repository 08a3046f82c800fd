// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "base/time.h"
#include "engine/cache/answer_freshness.h"

namespace vemora::python {

// The response cache's settings are one set per process. Runs that want the
// same set share it and run side by side; a run that wants another set
// waits until the runs holding the current one have ended, so no run ever
// reads a setting another thread meant for itself.
struct CacheChoice {
  std::string db_path;  // empty: WAMO_CACHE_DB or the default place
  bool enabled = true;
  bool cache_only = false;
  // How long an answer that may still change is served from the cache.
  std::chrono::seconds max_age = DEFAULT_MAX_CACHE_AGE;
  // "Now" for the cache's ages and the history's times, when VEMORA_NOW pins
  // it as it does for vemora_cli; a process has one clock, so it goes with
  // the other settings of the process.
  std::optional<UtcTime> now;
  bool operator==(const CacheChoice&) const = default;
};

class CacheGate {
 public:
  class Pass {
   public:
    explicit Pass(CacheGate* gate) : gate_(gate) {}
    ~Pass();
    Pass(Pass&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    Pass& operator=(Pass&&) = delete;

   private:
    CacheGate* gate_;
  };

  // Waits until the process may use `choice`, applies it and holds it for
  // as long as the pass lives. `stopped` is asked while waiting; once it
  // answers true, enter gives up and throws WorkflowStopped.
  Pass enter(const CacheChoice& choice, const std::function<bool()>& stopped);

 private:
  void leave();

  std::mutex mutex_;
  std::condition_variable released_;
  std::optional<CacheChoice> current_;
  int holders_ = 0;
};

// The one gate of the process.
CacheGate& cache_gate();

}  // namespace vemora::python
