// SPDX-License-Identifier: BSD-3-Clause
#include "base/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/base/scoped_file_size_limit.h"
#include "tests/base/temp_dir.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;

// Each test in a folder of its own that no other process can have made: the
// temporary folder is shared by every suite on the machine, and a name
// built from the process ID and the test's name is one another process may
// hold, or clear, as well.
class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.emplace("vemora_atomic_").path();
  }
  void TearDown() override { temp_.reset(); }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir_)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::optional<testing_support::TempDir> temp_;
  fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesTheFileAndKeepsItsPermissions) {
  const fs::path target = dir_ / "table.csv";
  put(target, "old run, longer than the new one\r\n");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  write_file_atomically(target, "new\r\n");
  EXPECT_EQ(read(target), "new\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"table.csv"});
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(AtomicFileTest, NewFileIsCreated) {
  write_file_atomically(dir_ / "report.html", "<html></html>");
  EXPECT_EQ(read(dir_ / "report.html"), "<html></html>");
  EXPECT_EQ(names(), std::vector<std::string>{"report.html"});
}

// Until commit() the old file is what readers see; a writer dropped without
// it leaves nothing behind.
TEST_F(AtomicFileTest, UncommittedWriteLeavesTheOldFile) {
  const fs::path target = dir_ / "wamo_results.txt";
  put(target, "found\n");
  {
    AtomicFile file(target);
    file.write("not_found\nnot_found\n");
    EXPECT_EQ(read(target), "found\n");
    EXPECT_EQ(names().size(), 2u);
  }
  EXPECT_EQ(read(target), "found\n");
  EXPECT_EQ(names(), std::vector<std::string>{"wamo_results.txt"});
}

// A disk that fills up: the file-size limit makes the write fail as a full
// disk would, part way through.
TEST_F(AtomicFileTest, FailedWriteKeepsTheOldFileAndNamesTheTarget) {
  const fs::path target = dir_ / "wamo_results_table.csv";
  put(target, "observation_utc\r\nold row\r\n");
  std::string message;
  {
    testing_support::ScopedFileSizeLimit full(4096);
    try {
      AtomicFile file(target);
      file.write(std::string(3000, 'a'));
      file.write(std::string(3000, 'b'));
      file.commit();
    } catch (const fs::filesystem_error& e) {
      message = e.what();
    }
  }
  EXPECT_EQ(message, "filesystem error: cannot write file: File too large [" + target.string() + "]");
  EXPECT_EQ(read(target), "observation_utc\r\nold row\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"wamo_results_table.csv"});
}

TEST_F(AtomicFileTest, MissingFolderIsReportedWithTheTarget) {
  const fs::path target = dir_ / "no such folder" / "out.csv";
  try {
    write_file_atomically(target, "x");
    FAIL() << "no error";
  } catch (const fs::filesystem_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "filesystem error: cannot open file for writing: No such file or directory [" + target.string() + "]");
  }
}

// The link stays a link; the file it names gets the new content.
TEST_F(AtomicFileTest, SymbolicLinkIsFollowed) {
  fs::create_directories(dir_ / "real");
  put(dir_ / "real" / "timeline.svg", "old");
  fs::create_symlink(dir_ / "real" / "timeline.svg", dir_ / "link.svg");
  write_file_atomically(dir_ / "link.svg", "<svg/>");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.svg"));
  EXPECT_EQ(read(dir_ / "real" / "timeline.svg"), "<svg/>");
  EXPECT_EQ(names(), (std::vector<std::string>{"link.svg", "real"}));
}

// Outputs that are not files of their own are written where they are.
TEST_F(AtomicFileTest, DevicesAndOpenFilesAreWrittenDirectly) {
  write_file_atomically("/dev/null", "discarded");
  const fs::path target = dir_ / "stdout.txt";
  put(target, "a much longer earlier content");
  const int fd = ::open(target.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  write_file_atomically("/proc/self/fd/" + std::to_string(fd), "short");
  ::close(fd);
  EXPECT_EQ(read(target), "short");
  EXPECT_EQ(names(), std::vector<std::string>{"stdout.txt"});
}

}  // namespace
}  // namespace vemora
