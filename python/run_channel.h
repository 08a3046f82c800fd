// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

#include "engine/rows/progress.h"
#include "engine/run/workflow.h"

namespace vemora::python {

// What passes between a run's worker thread and the Python thread that
// started it: progress events one way, a stop request the other, and at the
// end the result or the failure. Python objects never cross it.
class RunChannel {
 public:
  // Worker side.
  void push(ProgressEvent event);
  void finish(WamoRunResult result);
  void fail(std::exception_ptr failure);
  bool stop_requested() const { return stop_.load(std::memory_order_relaxed); }
  // Sleeps as asked, but wakes at once when a stop is requested.
  void sleep(std::chrono::milliseconds duration);

  // Caller side: waits at most `timeout` for events or the end, and takes
  // the events that came.
  std::deque<ProgressEvent> wait(std::chrono::milliseconds timeout);
  bool finished();
  void request_stop();
  // After finished(): the result, or the worker's failure rethrown.
  WamoRunResult take_result();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<ProgressEvent> events_;
  bool finished_ = false;
  std::optional<WamoRunResult> result_;
  std::exception_ptr failure_;
  std::atomic<bool> stop_{false};
};

// Makes every sleep of the engine on this thread end early when the run of
// `channel` is asked to stop (the 10-second waits between batch attempts).
class ScopedRunThread {
 public:
  explicit ScopedRunThread(RunChannel& channel);
  ~ScopedRunThread();
  ScopedRunThread(const ScopedRunThread&) = delete;
  ScopedRunThread& operator=(const ScopedRunThread&) = delete;
};

// Once per process: engine sleeps on a run's worker thread go through its
// channel; on any other thread they sleep as before.
void install_interruptible_sleep();

}  // namespace vemora::python
