// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <atomic>
#include <memory>

namespace vemora {

// Whether the work of a thread has been called off. The long waits of that
// thread look at it: a transfer in flight ends early, and so does a sleep,
// so a window that closes can end its workers instead of leaving them
// behind.
class CancelFlag {
 public:
  void cancel() { cancelled_.store(true); }
  bool cancelled() const { return cancelled_.load(); }

 private:
  std::atomic<bool> cancelled_{false};
};

// Makes `flag` the calling thread's while this lives.
class ScopedCancelFlag {
 public:
  explicit ScopedCancelFlag(std::shared_ptr<const CancelFlag> flag);
  ~ScopedCancelFlag();
  ScopedCancelFlag(const ScopedCancelFlag&) = delete;
  ScopedCancelFlag& operator=(const ScopedCancelFlag&) = delete;

 private:
  std::shared_ptr<const CancelFlag> previous_;
};

// The calling thread's flag is set; false on a thread without one.
bool cancellation_requested();

}  // namespace vemora
