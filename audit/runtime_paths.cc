// SPDX-License-Identifier: BSD-3-Clause
#include "audit/runtime_paths.h"

#include "base/program_root.h"

namespace vemora::audit {

// Every program of a build lands in one bin folder, so the command-line
// program sits beside this one both in a build tree and in an installation.
RuntimePaths runtime_paths() { return {program_root(), executable_dir() / CLI_PROGRAM_NAME}; }

std::filesystem::path difference_report_path(const std::filesystem::path& root) {
  return root / "reports" / DIFFERENCE_REPORT_NAME;
}

std::filesystem::path audit_work_dir(const std::filesystem::path& root) {
  return root / "reports" / AUDIT_WORK_DIR_NAME;
}

}  // namespace vemora::audit
