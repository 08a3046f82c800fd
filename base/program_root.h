// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <optional>

namespace vemora {

// The folder that holds "reports", "logs", "cache" and the update state file.
//
// Order: a test override; the environment variable VEMORA_ROOT (lets tests and
// the demo run the real programs against a temp folder); the executable's
// folder, or its parent when that folder is named "dist" (any case); when that
// folder is not writable, or the executable is an installed one, the user's
// $XDG_DATA_HOME/vemora, by default ~/.local/share/vemora.
std::filesystem::path program_root();

// The folder of the running executable (from /proc/self/exe).
std::filesystem::path executable_dir();

// Pure rule behind program_root(), exposed for tests.
std::filesystem::path root_for_executable_dir(const std::filesystem::path& exe_dir);
std::filesystem::path user_data_root();
// Whether exe_dir is the "bin" folder of an installed prefix: one that holds
// "share/vemora" beside it, as `cmake --install` and the package lay it out.
bool is_installed_layout(const std::filesystem::path& exe_dir);

class ScopedProgramRoot {
 public:
  explicit ScopedProgramRoot(std::filesystem::path root);
  ~ScopedProgramRoot();
  ScopedProgramRoot(const ScopedProgramRoot&) = delete;
  ScopedProgramRoot& operator=(const ScopedProgramRoot&) = delete;

 private:
  std::optional<std::filesystem::path> previous_;
};

}  // namespace vemora
