#include "base/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels refuse it with EINVAL
#endif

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
    thread_ = std::thread([start, end] {
      // A piece at a time: the call holds the process's memory map while it
      // runs, and any thread that maps memory meanwhile waits for it.
      constexpr std::uintptr_t PIECE = std::uintptr_t{4} << 20;
      for (std::uintptr_t at = start; at < end; at += PIECE) {
        // Failure only means the pages come in when first touched, as always.
        if (::madvise(reinterpret_cast<void*>(at), std::min(PIECE, end - at), MADV_POPULATE_WRITE) != 0) break;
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
