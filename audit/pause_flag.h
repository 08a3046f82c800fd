#pragma once

#include <atomic>

namespace vemora::audit {

// Set and cleared by the window's thread, read by the runner between numbers.
class PauseFlag {
 public:
  void set() { paused_.store(true, std::memory_order_release); }
  void clear() { paused_.store(false, std::memory_order_release); }
  bool is_set() const { return paused_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> paused_{false};
};

// Blocks while the flag is set, looking again every quarter second. A null
// flag (the headless mode has none) never blocks.
void wait_if_paused(const PauseFlag* pause);

}  // namespace vemora::audit
