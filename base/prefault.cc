// SPDX-License-Identifier: BSD-3-Clause
#include "base/prefault.h"

#include <unistd.h>

#include <cstdint>
#include <system_error>

namespace vemora {

BackgroundPrefault::BackgroundPrefault(const void* begin, std::size_t bytes) {
  const long page = ::sysconf(_SC_PAGESIZE);
  if (begin == nullptr || page <= 0 || bytes < PREFAULT_MIN_BYTES) return;
  const auto size = static_cast<std::uintptr_t>(page);
  // Whole pages inside the block only: the pages at its ends may hold
  // other objects, which are none of our business.
  const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(begin) + size - 1) / size * size;
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + bytes) / size * size;
  if (end <= start) return;
  try {
    thread_ = std::thread([start, end, size] {
      // Touched a page at a time rather than populated with madvise: that
      // call holds the whole memory map for each piece, and every thread
      // that mapped memory or started a thread meanwhile waited for it, and
      // the threads touching memory behind those. A fault locks only its
      // own mapping. Adding zero keeps whatever the page holds, also when
      // the block's owner writes there at the same time.
      for (std::uintptr_t at = start; at < end; at += size) {
        __atomic_fetch_add(reinterpret_cast<unsigned char*>(at), 0, __ATOMIC_RELAXED);
      }
    });
  } catch (const std::system_error&) {
    // no thread to be had: the pages come in when first touched
  }
}

void BackgroundPrefault::wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace vemora
