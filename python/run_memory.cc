// SPDX-License-Identifier: BSD-3-Clause
#include "python/run_memory.h"

#include <mutex>

#include "engine/formats/elongation_memory.h"

namespace vemora::python {
namespace {

// Counts the runs in progress under a mutex and clears the engine's elongation memory only when
// the count rises from zero.
std::mutex mutex;
int runs_under_way = 0;

}  // namespace

RunMemoryScope::RunMemoryScope() {
  std::lock_guard lock(mutex);
  if (runs_under_way++ == 0) _clear_recent_elongation_memory();
}

RunMemoryScope::~RunMemoryScope() {
  std::lock_guard lock(mutex);
  --runs_under_way;
}

}  // namespace vemora::python
