// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <string_view>

namespace vemora {

// An output file that readers see either as it was or complete, never half
// written or mixed from two runs: the bytes go to a temporary file in the
// target's folder, which commit() renames over the target. A failure before
// that, or a writer dropped without commit(), leaves the old file untouched
// and removes the temporary one. A process killed in between leaves the old
// file and a temporary one named ".{name}.{random}.tmp" beside it.
//
// The new file takes over the old one's permission bits. A symbolic link is
// followed, so the file it names is replaced and the link stays. Targets that
// are not regular files (a terminal, /dev/null, a pipe, /proc/self/fd/1) are
// written directly, since they cannot be renamed over.
//
// Every failure throws std::filesystem::filesystem_error naming the target.
class AtomicFile {
 public:
  explicit AtomicFile(const std::filesystem::path& target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void write(std::string_view bytes);
  // Closes the file and puts it in the target's place; once only.
  void commit();

  const std::filesystem::path& target() const { return target_; }

 private:
  [[noreturn]] void fail(const char* what, int error);
  void discard() noexcept;

  std::filesystem::path target_;   // as given, for messages
  std::filesystem::path replaced_; // the file renamed over
  std::filesystem::path temp_;     // empty when written directly
  int fd_ = -1;
  bool committed_ = false;
};

// The whole content at once, through an AtomicFile.
void write_file_atomically(const std::filesystem::path& target, std::string_view content);

}  // namespace vemora
