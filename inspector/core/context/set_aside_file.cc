// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/context/set_aside_file.h"

#include <system_error>

namespace vemora::inspector {

// Appends to the whole name, so "a.json" becomes "a.json.bad"; bad holds that target even when the
// rename fails.
SetAside set_aside_as_bad(const std::filesystem::path& path) {
  SetAside out;
  out.bad = path;
  out.bad += ".bad";
  std::error_code ec;
  std::filesystem::rename(path, out.bad, ec);
  if (ec) out.error = ec.message();
  return out;
}

}  // namespace vemora::inspector
