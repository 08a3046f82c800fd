// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>

namespace vemora::inspector {

inline constexpr const char* SINGLE_INSTANCE_NAME = "Brenfold_Vemora_SingleInstance";

// The per-user "one window only" lock: an exclusive flock() on a lock file.
// The kernel drops the lock when the holder dies, so a crash never blocks the
// next start. Any failure to create or lock the file counts as acquired: a
// broken lock must never keep the user out.
class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
  SingleInstanceLock(SingleInstanceLock&& other) noexcept;
  SingleInstanceLock& operator=(SingleInstanceLock&& other) noexcept;

  // False only when another process holds the lock.
  bool acquire(const std::filesystem::path& lock_file);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// $XDG_RUNTIME_DIR when set (per user and session), else the program root.
std::filesystem::path default_lock_file();

}  // namespace vemora::inspector
