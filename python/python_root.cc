// SPDX-License-Identifier: BSD-3-Clause
#include "python/python_root.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include "base/program_root.h"

namespace vemora::python {

// Swaps the process-wide root override only when the wanted folder differs from the last one
// chosen, under a mutex that all callers share.
void choose_program_root() {
  static std::mutex mutex;
  static std::optional<std::filesystem::path> chosen;
  static std::optional<ScopedProgramRoot> held;
  std::optional<std::filesystem::path> wanted;
  // Unset, program_root() reads VEMORA_ROOT itself.
  if (const char* env = std::getenv("VEMORA_ROOT"); env == nullptr || *env == '\0') wanted = user_data_root();
  std::lock_guard lock(mutex);
  if (wanted == chosen) return;
  // Left without a successor when VEMORA_ROOT is set, so that the engine's own lookup applies
  // again.
  held.reset();
  if (wanted) held.emplace(*wanted);
  chosen = wanted;
}

}  // namespace vemora::python
