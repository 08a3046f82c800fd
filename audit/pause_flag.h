// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <atomic>
#include <stdexcept>

namespace vemora::audit {

// Thrown at a pause point once a stop was requested; the audit ends there
// without touching the report again.
class AuditStopped : public std::runtime_error {
 public:
  AuditStopped() : std::runtime_error("audit stopped") {}
};

// Set and cleared by the window's thread, read by the runner between numbers.
// The window also asks a running audit to stop through it when it closes.
class PauseFlag {
 public:
  void set() { paused_.store(true, std::memory_order_release); }
  void clear() { paused_.store(false, std::memory_order_release); }
  bool is_set() const { return paused_.load(std::memory_order_acquire); }

  // For good: a stopped audit does not resume, so clear() leaves this alone.
  void request_stop() { stop_.store(true, std::memory_order_release); }
  bool stop_requested() const { return stop_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> paused_{false};
  std::atomic<bool> stop_{false};
};

// Blocks while the flag is set, looking again every quarter second. A null
// flag (the headless mode has none) never blocks. Every place that may pause
// is also a place to stop: a stop request ends the wait with AuditStopped.
void wait_if_paused(const PauseFlag* pause);

// AuditStopped when a stop was requested, else nothing.
void throw_if_stopped(const PauseFlag* pause);

}  // namespace vemora::audit
