// SPDX-License-Identifier: BSD-3-Clause
#include "cli/mapped_input.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "base/utf8.h"
#include "cli/input_loading.h"

namespace vemora::cli {
namespace {

// Maps an input file read-only and hands out its bytes as one view, with read_input_text as the
// way out when mapping does not work. The constructor leaves the text in one place: in mapped_ and
// size_, or in copy_ with mapped_ null, and text() chooses by that null. FileDescriptor closes the
// descriptor on every way out of the constructor; a mapping stays valid after that close.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

MappedInput::MappedInput(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) throw InputFileError("input file not found: " + path);
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  // An empty file takes the copying way too, because mmap refuses a length of 0.
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) {
    copy_ = read_input_text(path);
    return;
  }
  if (static_cast<std::uintmax_t>(status.st_size) > MAX_INPUT_BYTES) {
    throw InputFileError(std::string("input file is larger than ") + MAX_INPUT_SIZE_TEXT + ": " + path);
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (mapped == MAP_FAILED) {
    copy_ = read_input_text(path);
    return;
  }
  // The destructor does not run when a constructor throws, so a mapping that fails this check is
  // released here, and mapped_ is set only once it has passed.
  if (!is_valid_utf8(std::string_view(static_cast<const char*>(mapped), size))) {
    ::munmap(mapped, size);
    throw InputFileError("input file is not valid UTF-8: " + path);
  }
  mapped_ = static_cast<const char*>(mapped);
  size_ = size;
}

MappedInput::~MappedInput() {
  if (mapped_ != nullptr) ::munmap(const_cast<char*>(mapped_), size_);
}

// Nulling the source's pointer keeps two destructors from unmapping the same pages.
MappedInput::MappedInput(MappedInput&& other) noexcept
    : mapped_(std::exchange(other.mapped_, nullptr)), size_(std::exchange(other.size_, 0)),
      copy_(std::move(other.copy_)) {}

MappedInput& MappedInput::operator=(MappedInput&& other) noexcept {
  if (this != &other) {
    if (mapped_ != nullptr) ::munmap(const_cast<char*>(mapped_), size_);
    mapped_ = std::exchange(other.mapped_, nullptr);
    size_ = std::exchange(other.size_, 0);
    copy_ = std::move(other.copy_);
  }
  return *this;
}

}  // namespace vemora::cli
