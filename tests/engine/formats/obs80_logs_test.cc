// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/program_root.h"
#include "base/time.h"
#include "engine/formats/elongation_memory.h"
#include "engine/formats/obs80.h"
#include "tests/engine/formats/obs80_test_support.h"
#include "tests/base/temp_dir.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using testing_support::utc;

// Checks the two report logs for observation lines: where they lie, which lines count as future,
// and what is written when lines repeat or the folder cannot be used. Each test gets its own
// temporary directory, installed as the program root, so the log paths resolve inside it. Tests
// put old log content in place with write, turn text into ParsedObs80 with parse, call a recorder,
// and compare the file byte for byte with read.
class Obs80LogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Parsing fills the elongation memory of the process, so it is emptied to keep the tests
    // independent of each other.
    _clear_recent_elongation_memory();
    dir_ = temp_.emplace("vemora_obs80_logs_").path();
    root_.emplace(dir_);
  }
  void TearDown() override {
    // The root override refers to the temporary directory and so ends before that directory is
    // given up.
    root_.reset();
    temp_.reset();
  }

  // A missing file reads as an empty string, so tests that care about existence ask fs::exists.
  // Binary mode keeps the byte-order mark and CR bytes comparable.
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void write(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    // The unnamed stream is flushed and closed at the end of this statement, so a read that
    // follows sees the full content.
    std::ofstream(path, std::ios::binary) << content;
  }
  static std::vector<ParsedObs80> parse(const std::vector<std::string>& lines) {
    return parse_obs80_lines_from_source(lines);
  }

  // Optional so that SetUp and TearDown decide when the directory and the root override begin and
  // end.
  std::optional<testing_support::TempDir> temp_;
  fs::path dir_;
  std::optional<ScopedProgramRoot> root_;
};

TEST_F(Obs80LogsTest, PathsLieInTheReportsFolder) {
  EXPECT_EQ(future_observation_log_path(), dir_ / "reports" / "wamo_future_observations.txt");
  EXPECT_EQ(xyyyy_observation_log_path(), dir_ / "reports" / "wamo_xyyyy_observations.txt");
}

// The limit itself is not future. From May 1 at 12:00, .45833 of May 2 is 11:00, or 23 hours
// ahead; .54167 is 13:00, or 25 hours; and .5 is exactly 24 hours and still false. A line without
// a time is not future either.
TEST_F(Obs80LogsTest, FutureMeansMoreThanOneDayAhead) {
  // The clock of the process and a clock read once by the caller agree.
  ScopedClockOverride clock([] { return utc(2024, 5, 1, 12); });
  const UtcTime now = utc(2024, 5, 1, 12);
  const struct {
    const char* line;
    bool future;
  } cases[] = {
      {"X C2024 05 02.45833 F51", false},  // +23 h
      {"X C2024 05 02.54167 F51", true},   // +25 h
      {"X C2024 05 02.5 F51", false},      // exactly +24 h
      {"no time at all", false},
  };
  for (const auto& c : cases) {
    const ParsedObs80 parsed = ParsedObs80::from_line(c.line);
    EXPECT_EQ(_is_future_observation_line(parsed), c.future) << c.line;
    EXPECT_EQ(_is_future_observation_line(parsed, now), c.future) << c.line;
  }
  // The given time is the one that counts.
  EXPECT_FALSE(_is_future_observation_line(ParsedObs80::from_line("X C2024 05 02.54167 F51"), utc(2024, 5, 2)));
}

// The recorder writes what it is given without checking the date, so the line without a time is
// logged with an empty first column. A line already in the file is recognised by the text in its
// last column, despite the other time, the middle column and the CR. The day fraction .5 appears
// as 12:00:00.
TEST_F(Obs80LogsTest, FutureLinesAreWrittenOnceEach) {
  write(future_observation_log_path(), "\xEF\xBB\xBF" "2030-01-01 00:00:00\told\tA C2030 01 01.0 F51\r\n\n");
  const auto lines = parse({"A C2030 01 01.0 F51", "B C2031 02 03.5 F51", "B C2031 02 03.5 F51", "no time"});
  const fs::path path = _record_future_observation_lines(lines);
  EXPECT_EQ(path, future_observation_log_path());
  EXPECT_EQ(read(path),
            "\xEF\xBB\xBF" "2030-01-01 00:00:00\told\tA C2030 01 01.0 F51\r\n\n"
            "2031-02-03 12:00:00\tB C2031 02 03.5 F51\n"
            "\tno time\n");
  const std::string once = read(path);
  // Running the same lines again must add nothing, since now each of them is found in the file.
  _record_future_observation_lines(lines);
  EXPECT_EQ(read(path), once);
}

// This log holds bare lines without a time column. The line already in the file and the repeat
// within the input are skipped, and the old content stays in front.
TEST_F(Obs80LogsTest, XYearLinesAreAppendedInFirstSeenOrder) {
  write(xyyyy_observation_log_path(), "     K19Y01A  X2019 old\n");
  _record_xyyyy_observation_lines(
      parse({"     K19Y01A  X2019 new", "     K19Y01A  X2019 old", "     K19Y01A  X2019 new", "x2020 b"}));
  EXPECT_EQ(read(xyyyy_observation_log_path()),
            "     K19Y01A  X2019 old\n     K19Y01A  X2019 new\nx2020 b\n");
}

TEST_F(Obs80LogsTest, NothingToLogWritesNoFile) {
  // A blank line leaves nothing to write, and this recorder then does not even create the folder.
  _record_xyyyy_observation_lines(parse({"   "}));
  EXPECT_FALSE(fs::exists(dir_ / "reports"));
  // The future log prepares its folder first, whether or not a line follows.
  _record_future_observation_lines({});
  EXPECT_TRUE(fs::is_directory(dir_ / "reports"));
  EXPECT_FALSE(fs::exists(future_observation_log_path()));
  EXPECT_FALSE(fs::exists(xyyyy_observation_log_path()));
}

// A regular file named "reports" makes it impossible to create the folder, even for root. The
// recorder still returns the path it would have used, and the blocking file keeps its content.
TEST_F(Obs80LogsTest, UnwritableReportsFolderIsSilent) {
  write(dir_ / "reports", "a file where the folder should be");
  const auto lines = parse({"X2019 C2031 02 03.5 F51"});
  EXPECT_EQ(_record_future_observation_lines(lines), future_observation_log_path());
  EXPECT_NO_THROW(_record_xyyyy_observation_lines(lines));
  EXPECT_EQ(read(dir_ / "reports"), "a file where the folder should be");
}

TEST_F(Obs80LogsTest, ReadOnlyRootIsSilent) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  // Read and execute rights let the path be looked up but allow no new entry, so creating the
  // reports folder fails.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  const auto lines = parse({"X2019 C2031 02 03.5 F51"});
  EXPECT_EQ(_record_future_observation_lines(lines), future_observation_log_path());
  EXPECT_NO_THROW(_record_xyyyy_observation_lines(lines));
  EXPECT_FALSE(fs::exists(dir_ / "reports"));
}

}  // namespace
}  // namespace vemora
