// SPDX-License-Identifier: BSD-3-Clause
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/run/writers.h"
#include "tests/base/temp_dir.h"

// A section after the detail file's status lines (the station summary):
// the status lines stand as they are and the section follows a blank line.
namespace vemora {
namespace {

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

WamoMatchRow row_with_status(const char* status) {
  WamoMatchRow row;
  row.source = "found";
  row.status_decoded = status;
  return row;
}

TEST(DetailSection, TitleAndLinesAfterABlankLine) {
  EXPECT_EQ(detail_file_section("Station summary", {"a", "  b"}), "\nStation summary\na\n  b\n");
  EXPECT_EQ(detail_file_section("Station summary", {}), "");
}

TEST(DetailSection, BothWritersPutItAfterTheLastStatusLine) {
  const testing_support::TempDir temp("vemora_detail_");
  const std::filesystem::path& folder = temp.path();
  // Enough rows that the file is written in more than one piece.
  const std::vector<WamoMatchRow> rows(30000, row_with_status("found"));
  const std::string section = detail_file_section("Station summary", {"  F51  won"});
  write_result_text(folder / "alone.txt", rows, section);
  write_result_files(folder / "pair.txt", folder / "pair.csv", rows, section);
  std::string expected;
  for (std::size_t i = 0; i < rows.size(); ++i) expected += "found\n";
  expected += "\nStation summary\n  F51  won\n";
  EXPECT_EQ(read_bytes(folder / "alone.txt"), expected);
  EXPECT_EQ(read_bytes(folder / "pair.txt"), expected);
  EXPECT_EQ(result_text(rows, section), expected);
  // The table knows nothing of it.
  EXPECT_EQ(read_bytes(folder / "pair.csv"), table_csv(rows));
}

TEST(DetailSection, NoRowsLeavesOnlyTheSection) {
  EXPECT_EQ(result_text({}, "\nStation summary\nx\n"), "\nStation summary\nx\n");
  EXPECT_EQ(result_text({}), "");
}

}  // namespace
}  // namespace vemora
