// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/context/single_instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "base/program_root.h"

namespace vemora::inspector {

// Holds a lock through an open file descriptor. fd_ is -1 whenever nothing is held; acquire,
// release and the moves keep to this, so one object at a time owns the descriptor and closes it.
SingleInstanceLock::~SingleInstanceLock() { release(); }

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SingleInstanceLock& SingleInstanceLock::operator=(SingleInstanceLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool SingleInstanceLock::acquire(const std::filesystem::path& lock_file) {
  release();
  std::error_code ec;
  std::filesystem::create_directories(lock_file.parent_path(), ec);
  // O_CLOEXEC keeps the descriptor out of programs started from here; an inherited copy would hold
  // the lock after this process ends.
  int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // Here true comes without a lock; held() tells the two cases apart.
  if (fd < 0) return true;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Read before close, which may overwrite errno.
    bool taken = errno == EWOULDBLOCK;
    ::close(fd);
    return !taken;
  }
  fd_ = fd;
  return true;
}

void SingleInstanceLock::release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

std::filesystem::path default_lock_file() {
  std::filesystem::path folder;
  // An empty variable counts as unset.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    folder = runtime;
  } else {
    folder = program_root();
  }
  return folder / (std::string(SINGLE_INSTANCE_NAME) + ".lock");
}

}  // namespace vemora::inspector
