// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <string>

namespace vemora::inspector {

// A file of the window's own that it can never read (a layout or state file
// nested too deep) is renamed to "<name>.bad" beside it, replacing an older
// one: the next start neither meets it again nor overwrites it, and the user
// can still look at it.
struct SetAside {
  std::filesystem::path bad;  // where it went
  std::string error;          // empty when renamed; else why not
};
SetAside set_aside_as_bad(const std::filesystem::path& path);

}  // namespace vemora::inspector
