// SPDX-License-Identifier: BSD-3-Clause
#include "base/program_root.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

#include "base/ascii_text.h"

namespace vemora {
namespace {

// Decides which directory the program uses as its root. program_root() takes the first that
// applies: a scoped override, VEMORA_ROOT, then a choice based on where the executable lies. An
// installed layout or an unwritable directory leads to the per-user data directory. The override
// is shared by all threads, so each access holds the mutex.
std::mutex& override_mutex() {
  static std::mutex m;
  return m;
}
std::optional<std::filesystem::path>& root_override() {
  static std::optional<std::filesystem::path> p;
  return p;
}

bool is_writable_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return false;
  // Creating files in a directory needs search permission as well as write permission.
  return ::access(dir.c_str(), W_OK | X_OK) == 0;
}


}  // namespace

std::filesystem::path executable_dir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without /proc the working directory stands in, or an empty path if that fails too.
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

std::filesystem::path root_for_executable_dir(const std::filesystem::path& exe_dir) {
  // /opt/x/dist gives /opt/x, as does /opt/x/Dist; /opt/x gives itself.
  if (ascii::equals_ignoring_case(exe_dir.filename().string(), "dist")) return exe_dir.parent_path();
  return exe_dir;
}

std::filesystem::path user_data_root() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An empty variable counts as unset.
  if (xdg && *xdg) return std::filesystem::path(xdg) / "vemora";
  const char* home = std::getenv("HOME");
  std::filesystem::path base = (home && *home) ? std::filesystem::path(home) : std::filesystem::path("/tmp");
  return base / ".local" / "share" / "vemora";
}

bool is_installed_layout(const std::filesystem::path& exe_dir) {
  if (exe_dir.filename() != "bin") return false;
  std::error_code ec;
  // /usr/bin counts as installed when /usr/share/vemora is a directory.
  return std::filesystem::is_directory(exe_dir.parent_path() / "share" / "vemora", ec);
}

std::filesystem::path program_root() {
  {
    std::lock_guard lock(override_mutex());
    // The copy is made while the lock is held.
    if (root_override()) return *root_override();
  }
  if (const char* env = std::getenv("VEMORA_ROOT"); env && *env) return std::filesystem::path(env);
  const std::filesystem::path exe_dir = executable_dir();
  // An installed program writes nothing beside itself, even where it could
  // (run by root, or unpacked into a folder of the user's).
  if (is_installed_layout(exe_dir)) return user_data_root();
  auto root = root_for_executable_dir(exe_dir);
  if (is_writable_dir(root)) return root;
  return user_data_root();
}

// Saves the override it replaces, so scopes can nest if they end in reverse order.
ScopedProgramRoot::ScopedProgramRoot(std::filesystem::path root) {
  std::lock_guard lock(override_mutex());
  previous_ = root_override();
  root_override() = std::move(root);
}

ScopedProgramRoot::~ScopedProgramRoot() {
  std::lock_guard lock(override_mutex());
  root_override() = previous_;
}

}  // namespace vemora
