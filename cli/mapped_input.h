// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

namespace vemora::cli {

// The text of an input file as read_input_text gives it (same checks and
// bound, same errors: InputFileError), but mapped into memory instead of
// copied, so that a large file is read at the speed the system hands out
// its pages. A file
// that is not a regular file, or cannot be mapped, is read as usual. The
// file must not shrink while it is mapped.
class MappedInput {
 public:
  explicit MappedInput(const std::string& path);
  ~MappedInput();
  MappedInput(const MappedInput&) = delete;
  MappedInput& operator=(const MappedInput&) = delete;
  MappedInput(MappedInput&& other) noexcept;
  MappedInput& operator=(MappedInput&& other) noexcept;

  std::string_view text() const { return mapped_ != nullptr ? std::string_view(mapped_, size_) : copy_; }

 private:
  const char* mapped_ = nullptr;
  std::size_t size_ = 0;
  std::string copy_;
};

}  // namespace vemora::cli
