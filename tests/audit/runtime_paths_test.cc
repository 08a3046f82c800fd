// SPDX-License-Identifier: BSD-3-Clause
#include "audit/runtime_paths.h"

#include <gtest/gtest.h>

#include "base/program_root.h"
#include "tests/base/scoped_env.h"

namespace vemora::audit {
namespace {

// Checks how the root folder is chosen, from VEMORA_ROOT or else from the folder of the running
// program, and that the report and work paths are built below that root while the command-line
// program is looked for beside the executable.
TEST(RuntimePaths, RootFromTheEnvironmentAndCliBesideTheProgram) {
  testing_support::ScopedEnv root("VEMORA_ROOT", "/tmp/vemora-audit-root");
  const RuntimePaths paths = runtime_paths();
  EXPECT_EQ(paths.root, std::filesystem::path("/tmp/vemora-audit-root"));
  EXPECT_EQ(paths.cli_path, executable_dir() / "vemora_cli");
  EXPECT_EQ(difference_report_path(paths.root),
            std::filesystem::path("/tmp/vemora-audit-root/reports/wamo_backward_station_differences.html"));
  EXPECT_EQ(audit_work_dir(paths.root),
            std::filesystem::path("/tmp/vemora-audit-root/reports/vemora_backward_audit_work"));
}

TEST(RuntimePaths, DistFolderMeansItsParentIsTheRoot) {
  testing_support::ScopedEnv root("VEMORA_ROOT", std::nullopt);
  const std::filesystem::path dir = executable_dir();
  // The folder name dist is matched in any case.
  EXPECT_EQ(root_for_executable_dir("/opt/vemora/DIST"), std::filesystem::path("/opt/vemora"));
  // The test binary's folder depends on the build, so the expected root is computed from it.
  EXPECT_EQ(runtime_paths().root, root_for_executable_dir(dir));
}

}  // namespace
}  // namespace vemora::audit
