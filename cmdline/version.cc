// SPDX-License-Identifier: BSD-3-Clause
#include "cmdline/version.h"

// Written at build time; only this file sees it, so a new commit recompiles
// one file and relinks the programs.
#include "vemora_build_stamp.h"

namespace vemora::cmdline {

std::string version_text(std::string_view program, std::string_view version, std::string_view commit) {
  std::string text(program);
  text += ' ';
  text += version;
  if (!commit.empty()) {
    text += " (commit ";
    text += commit;
    text += ')';
  }
  return text;
}

std::string version_text(std::string_view program) { return version_text(program, build_version(), build_commit()); }

std::string_view build_version() { return VEMORA_BUILD_VERSION; }
std::string_view build_commit() { return VEMORA_BUILD_COMMIT; }

}  // namespace vemora::cmdline
