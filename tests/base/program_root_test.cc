// SPDX-License-Identifier: BSD-3-Clause
#include "base/program_root.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoped_env.h"
#include "tests/base/temp_dir.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;

// Checks how the program finds its root folder, its user data folder and its own executable, and
// how it recognises an installed layout. The root comes from the innermost ScopedProgramRoot, then
// from VEMORA_ROOT, then from the executable's folder. Environment variables are process-wide
// state, so ScopedEnv sets them for one block at a time.
TEST(ProgramRoot, DistFolderMeansItsParent) {
  struct Case {
    fs::path exe_dir;
    fs::path root;
  };
  const std::vector<Case> cases{
      {"/opt/vemora/dist", "/opt/vemora"},  {"/opt/vemora/DIST", "/opt/vemora"},
      {"/opt/vemora/Dist", "/opt/vemora"},  {"/opt/vemora/bin", "/opt/vemora/bin"},
      {"/opt/vemora/distro", "/opt/vemora/distro"}, {"/opt/dist/bin", "/opt/dist/bin"},
      {"dist", ""},
  };
  // Only a last component equal to dist in any letter case is dropped; distro, or a dist further
  // up the path, changes nothing.
  for (const auto& c : cases) EXPECT_EQ(root_for_executable_dir(c.exe_dir), c.root) << c.exe_dir;
}

TEST(ProgramRoot, OverrideThenEnvironmentThenExecutable) {
  // Unset first, so that a value from the developer's shell cannot decide the result.
  ScopedEnv env("VEMORA_ROOT", std::nullopt);
  const fs::path from_exe = root_for_executable_dir(executable_dir());
  // The test binary's folder is writable in a build tree.
  EXPECT_EQ(program_root(), from_exe);
  {
    ScopedEnv root_env("VEMORA_ROOT", "/tmp/vemora-env-root");
    EXPECT_EQ(program_root(), fs::path("/tmp/vemora-env-root"));
    {
      ScopedProgramRoot scoped("/tmp/vemora-scoped-root");
      EXPECT_EQ(program_root(), fs::path("/tmp/vemora-scoped-root"));
      {
        ScopedProgramRoot inner("/tmp/vemora-inner-root");
        EXPECT_EQ(program_root(), fs::path("/tmp/vemora-inner-root"));
      }
      // The end of the inner scope must restore the outer override, not clear it.
      EXPECT_EQ(program_root(), fs::path("/tmp/vemora-scoped-root"));
    }
    EXPECT_EQ(program_root(), fs::path("/tmp/vemora-env-root"));
  }
  {
    // An empty variable counts as unset and must not give an empty root.
    ScopedEnv empty_env("VEMORA_ROOT", "");
    EXPECT_EQ(program_root(), from_exe);
  }
}

TEST(ProgramRoot, UserDataRootFollowsXdgThenHome) {
  struct Case {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    fs::path expected;
  };
  const std::vector<Case> cases{
      {"/xdg/data", "/home/u", "/xdg/data/vemora"},
      {"", "/home/u", "/home/u/.local/share/vemora"},
      {std::nullopt, "/home/u", "/home/u/.local/share/vemora"},
      {std::nullopt, std::nullopt, "/tmp/.local/share/vemora"},
  };
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    // An empty XDG_DATA_HOME falls back to HOME, and with both unset the path starts at /tmp.
    EXPECT_EQ(user_data_root(), c.expected);
  }
}

TEST(ProgramRoot, InstalledLayoutIsABinFolderBesideShareVemora) {
  const testing_support::TempDir temp("vemora_prefix_");
  const fs::path& prefix = temp.path();
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "dist");
  // The bin folder alone is not enough; the same call turns true once share/vemora exists beside
  // it.
  EXPECT_FALSE(is_installed_layout(prefix / "bin"));
  fs::create_directories(prefix / "share" / "vemora");
  EXPECT_TRUE(is_installed_layout(prefix / "bin"));
  EXPECT_FALSE(is_installed_layout(prefix / "dist"));
  EXPECT_FALSE(is_installed_layout(prefix));
  // The build tree's bin folder is a portable layout.
  EXPECT_FALSE(is_installed_layout(executable_dir()));
}

TEST(ProgramRoot, ExecutableDirIsThisTestsFolder) {
  // VEMORA_BIN_DIR must be defined by the build as the folder this test binary is placed in.
  EXPECT_EQ(executable_dir(), fs::path(VEMORA_BIN_DIR));
}

}  // namespace
}  // namespace vemora
