// SPDX-License-Identifier: BSD-3-Clause
#include "python/run_channel.h"

#include <thread>

#include "base/time.h"

namespace vemora::python {
namespace {

// Carries events, a stop request and the outcome between a worker thread and its caller, over one
// mutex and one condition variable. The worker pushes events and ends with finish() or fail(); the
// caller can repeat wait() until finished() holds, then call take_result(). ScopedRunThread sets
// this thread-local pointer, by which the sleep override finds the channel of the sleeping thread.
thread_local RunChannel* current_channel = nullptr;

}  // namespace

void RunChannel::push(ProgressEvent event) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  // sleep() and wait() share this condition variable, so waking a single thread could reach the
  // one whose condition does not hold.
  changed_.notify_all();
}

void RunChannel::finish(WamoRunResult result) {
  {
    std::lock_guard lock(mutex_);
    result_ = std::move(result);
    finished_ = true;
  }
  changed_.notify_all();
}

void RunChannel::fail(std::exception_ptr failure) {
  {
    std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
    finished_ = true;
  }
  changed_.notify_all();
}

void RunChannel::sleep(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, duration, [this] { return stop_requested(); });
}

std::deque<ProgressEvent> RunChannel::wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [this] { return finished_ || !events_.empty(); });
  std::deque<ProgressEvent> taken;
  taken.swap(events_);
  return taken;
}

bool RunChannel::finished() {
  std::lock_guard lock(mutex_);
  // Queued events keep this false, so a caller looping on it gets the last ones too.
  return finished_ && events_.empty();
}

void RunChannel::request_stop() {
  {
    // Under the lock, so a sleeper between its check and its wait still wakes.
    std::lock_guard lock(mutex_);
    stop_.store(true, std::memory_order_relaxed);
  }
  changed_.notify_all();
}

WamoRunResult RunChannel::take_result() {
  std::lock_guard lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
  // Moved out, so the result can be taken once.
  return std::move(*result_);
}

ScopedRunThread::ScopedRunThread(RunChannel& channel) { current_channel = &channel; }
ScopedRunThread::~ScopedRunThread() { current_channel = nullptr; }

void install_interruptible_sleep() {
  // Lives as long as the process: the module is never unloaded.
  static ScopedSleepOverride sleeper([](std::chrono::milliseconds duration) {
    if (RunChannel* channel = current_channel) {
      channel->sleep(duration);
    } else {
      std::this_thread::sleep_for(duration);
    }
  });
}

}  // namespace vemora::python
