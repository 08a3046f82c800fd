// SPDX-License-Identifier: BSD-3-Clause
#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

namespace vemora {
namespace {

// Paths into the kernel's own trees name open files, terminals and devices
// (/dev/stdout, /proc/self/fd/1): their contents belong to someone else's
// file description and cannot be renamed over.
bool names_a_kernel_file(const std::filesystem::path& path) {
  const std::string text = path.string();
  return text.starts_with("/dev/") || text.starts_with("/proc/");
}

std::string temp_suffix() {
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t mix = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ULL;
  mix ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  mix ^= (counter.fetch_add(1, std::memory_order_relaxed) + 1) * 0xBF58476D1CE4E5B9ULL;
  mix ^= mix >> 31;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(mix));
  return std::string(buf, 8);
}

}  // namespace

AtomicFile::AtomicFile(const std::filesystem::path& target) : target_(target), replaced_(target) {
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (names_a_kernel_file(target) || (exists && !S_ISREG(info.st_mode))) {
    fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) fail("cannot open file for writing", errno);
    return;
  }
  std::error_code ec;
  if (std::filesystem::is_symlink(target, ec)) {
    std::filesystem::path resolved = std::filesystem::canonical(target, ec);
    if (!ec) replaced_ = std::move(resolved);
  }
  std::filesystem::path folder = replaced_.parent_path();
  if (folder.empty()) folder = ".";
  const std::string name = replaced_.filename().string();
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = folder / ("." + name + "." + temp_suffix() + ".tmp");
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int error = errno;
    temp_.clear();
    fail("cannot open file for writing", error);
  }
  // The new file keeps what the user allowed the old one; a failure here
  // leaves the usual mode of a new file.
  if (exists) (void)::fchmod(fd_, info.st_mode & 07777);
}

AtomicFile::~AtomicFile() {
  if (!committed_) discard();
}

void AtomicFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      fail("cannot write file", errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
}

void AtomicFile::commit() {
  if (committed_ || fd_ < 0) fail("cannot write file", EBADF);
  if (temp_.empty()) {
    // Written directly: a regular file reached through /proc is cut to what
    // was written, as a replaced one would be.
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
      const off_t end = ::lseek(fd_, 0, SEEK_CUR);
      if (end >= 0 && ::ftruncate(fd_, end) != 0) fail("cannot write file", errno);
    }
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail("cannot write file", errno);
  if (!temp_.empty() && ::rename(temp_.c_str(), replaced_.c_str()) != 0) fail("cannot replace file", errno);
  committed_ = true;
}

void AtomicFile::fail(const char* what, int error) {
  discard();
  throw std::filesystem::filesystem_error(what, target_, std::error_code(error, std::generic_category()));
}

void AtomicFile::discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

void write_file_atomically(const std::filesystem::path& target, std::string_view content) {
  AtomicFile file(target);
  file.write(content);
  file.commit();
}

}  // namespace vemora
