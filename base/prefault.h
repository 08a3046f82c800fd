// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <thread>

namespace vemora {

// Faults in a block of fresh memory on another thread, so that the thread
// that fills it later does not stop at each new page: on virtual machines
// the first touch of a page can cost as much as filling it. The contents are
// left as they are, also while other threads write to the block. Where no
// thread can be started this does nothing; so it does for blocks under
// PREFAULT_MIN_BYTES, which cost less to fault in than a thread costs.
inline constexpr std::size_t PREFAULT_MIN_BYTES = std::size_t{256} << 10;

class BackgroundPrefault {
 public:
  BackgroundPrefault(const void* begin, std::size_t bytes);
  ~BackgroundPrefault() { wait(); }
  BackgroundPrefault(const BackgroundPrefault&) = delete;
  BackgroundPrefault& operator=(const BackgroundPrefault&) = delete;

  // Returns once the pages are in; call before the block may be freed.
  void wait();

 private:
  std::thread thread_;
};

}  // namespace vemora
