// SPDX-License-Identifier: BSD-3-Clause
#include "engine/run/writers.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/run/workflow.h"
#include "tests/base/temp_dir.h"

namespace vemora {
namespace {

using namespace std::chrono;

// Builds a UTC time from calendar parts. The parts are added as they stand with no range check, so
// callers pass real dates. The microseconds default to zero, which leaves whole-second times
// unless a test asks for a fraction.
UtcTime at(int y, unsigned m, unsigned d, int hh, int mm, int ss, int us = 0) {
  return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss} + microseconds{us};
}

// Column order that every expected row below has to follow: eighteen names, hence seventeen
// separators per row, and a CRLF ending that belongs to the header itself.
const char* const HEADER =
    "observation_utc,submission_utc,observation_night,source,wamo_code,identified_as,published_in_mps,station,"
    "opposition_no,elongation,is_discovery,loser_distance,loser_distance_seconds,discovery_ready_utc,"
    "discovery_ready_nights,discovery_ready_same_night_multi_station,reason,obs80_raw\r\n";

using testing_support::TempDir;

// Binary mode keeps CR and LF as they are on disk, so line endings can be compared exactly. A file
// that cannot be opened reads as an empty string and raises no error here.
std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Cells without a value stay empty, with three exceptions: both flags are written as 0, and the
// formatted loser distance shows a dash while its seconds column stays empty.
TEST(Writers, EmptyRowFieldsGiveEmptyCellsAndZeroFlags) {
  WamoMatchRow row;
  row.source = "error";
  EXPECT_EQ(table_csv({row}), std::string(HEADER) + ",,,error,,,,,,,0,-,,,,0,,\r\n");
}

TEST(Writers, FullRowIsWrittenColumnByColumn) {
  WamoMatchRow row;
  // The 600000 microseconds are cut off in the observation column: the cell shows 03:12:45, not
  // 03:12:46.
  row.observation_datetime = at(2019, 12, 25, 3, 12, 45, 600000);
  row.submitted_at = at(2019, 12, 25, 5, 0, 1);
  row.observation_night = "2019-12-24";
  row.source = "found";
  row.wamo_code = "JueAhg010000566w0100000Te";
  // With identified_as left unset, this designation fills the identified_as column.
  row.iau_desig = "2019 YA";
  row.published_in_mps = "MPS 1234";
  row.station = "F51";
  row.opposition_no = 1;
  // An exact tie between 150.2 and 150.3, which goes to the even digit and gives 150.2.
  row.observed_elongation_deg = 150.25;
  row.is_discovery = true;
  // The sign shows only in the seconds column. The formatted column uses the magnitude: 5430 s is
  // 1 h, 30 min and 30 s, so 1:30:30.
  row.loser_distance_seconds = -5430;
  row.discovery_ready_at = at(2019, 12, 26, 3, 4, 5);
  // The comma inside this value is what puts quotes around its cell in the expected row.
  row.discovery_ready_nights = "2019-12-24,2019-12-25";
  row.discovery_ready_same_night_multi_station = true;
  // The prefix goes, and so do the two blanks after it and the one at the end.
  row.reason = "MPC criterion:  earliest submission ";
  // The leading blanks must survive, because the raw line is copied without trimming, unlike the
  // reason.
  row.input_line = "     K19Y00A* C2019 12 25.13386 01 02 03.04 +05 06 07.8          20.1 GV~5TZ0F51";
  EXPECT_EQ(table_csv({row}),
            std::string(HEADER) +
                "2019-12-25 03:12:45,2019-12-25 05:00:01,2019-12-24,found,JueAhg010000566w0100000Te,2019 YA,"
                "MPS 1234,F51,1,150.2,1,1:30:30,-5430,2019-12-26T03:04:05+00:00,\"2019-12-24,2019-12-25\",1,"
                "earliest submission,"
                "     K19Y00A* C2019 12 25.13386 01 02 03.04 +05 06 07.8          20.1 GV~5TZ0F51\r\n");
}

TEST(Writers, IdentifiedAsWinsOverDesignation) {
  WamoMatchRow row;
  row.identified_as = "433";
  row.iau_desig = "1898 DQ";
  // Searching with both commas matches a whole cell, not digits inside some other value.
  EXPECT_NE(table_csv({row}).find(",433,"), std::string::npos);
  EXPECT_EQ(table_csv({row}).find("1898 DQ"), std::string::npos);
}

// Input and expected text for the table-driven tests of quoting, reasons and status lines. The
// results are compared as strings, by content and not by pointer.
struct TextCase {
  const char* input;
  const char* expected;
};

TEST(Writers, CsvFieldsAreQuotedOnlyWhenNeeded) {
  const TextCase cases[] = {
      {"plain text", "plain text"},   {"a,b", "\"a,b\""},          {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"line\nbreak", "\"line\nbreak\""}, {"cr\rhere", "\"cr\rhere\""}, {"", ""},
      {"semi;colon 'q'", "semi;colon 'q'"},
  };
  for (const auto& c : cases) EXPECT_EQ(_csv_field(c.input), c.expected) << c.input;
  // Long fields are looked at sixteen characters at a time: a special
  // character counts wherever it stands, and other bytes (also non-ASCII ones)
  // never do.
  const std::string plain = std::string(40, 'x') + "\xC3\xBC\xFF\x7F" + std::string(26, ' ');
  // The field is 40 + 4 + 26 = 70 bytes: four full blocks of sixteen and a tail of six. It has to
  // come back unquoted although it holds bytes above 0x7F, which are negative where char is
  // signed.
  EXPECT_EQ(_csv_field(plain), plain);
  for (char special : {',', '"', '\r', '\n'}) {
    // Offsets on both sides of block edges (15 and 16, 31 and 32), the very first byte, the last
    // byte of the fourth block (63), and two in the six-byte tail (66 and 69).
    for (std::size_t at : {0u, 15u, 16u, 17u, 31u, 32u, 63u, 66u, 69u}) {
      std::string field = plain;
      // Overwriting instead of inserting keeps the length at 70, so the special character stays at
      // exactly the offset under test.
      field[at] = special;
      const std::string doubled = special == '"' ? "\"\"" : std::string(1, special);
      // At offset 69 the second substr starts at the string's end, which is allowed and yields an
      // empty rest.
      EXPECT_EQ(_csv_field(field), "\"" + plain.substr(0, at) + doubled + plain.substr(at + 1) + "\"")
          << static_cast<int>(special) << " at " << at;
    }
  }
}

// The prefix counts only at the very first character: one blank before it, or other text, leaves
// the reason untouched. A reason that is nothing but the prefix becomes empty.
TEST(Writers, ReasonLosesOnlyALeadingCriterionPrefix) {
  const TextCase cases[] = {
      {"MPC criterion: earliest submission", "earliest submission"},
      {"MPC criterion:", ""},
      {"Loser; MPC criterion: later", "Loser; MPC criterion: later"},
      {" MPC criterion: x", " MPC criterion: x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(_table_reason(c.input), c.expected) << c.input;
}

// Rounding works on the stored binary value. 18.25 and 18.75 are exact ties and go to the even
// digits, 18.2 and 18.8. 179.95 is stored slightly below the tie and gives 179.9, while 0.05 and
// 18.35 are stored slightly above and round up.
TEST(Writers, ElongationRoundsTheExactValueHalfToEven) {
  const struct {
    double degrees;
    const char* expected;
  } cases[] = {
      {18.25, "18.2"}, {18.75, "18.8"}, {179.95, "179.9"}, {0.05, "0.1"}, {0.0, "0.0"},
      {180.0, "180.0"}, {18.35, "18.4"}, {42.04999, "42.0"}, {0.25, "0.2"},
  };
  for (const auto& c : cases) EXPECT_EQ(_format_elongation(c.degrees), c.expected) << c.degrees;
}

TEST(Writers, ReadyTimeCarriesMicrosecondsOnlyWhenSet) {
  EXPECT_EQ(_format_time_iso_offset(at(2019, 12, 26, 3, 4, 5)), "2019-12-26T03:04:05+00:00");
  // The fraction is padded to six digits, so 7 microseconds become .000007 and not .7.
  EXPECT_EQ(_format_time_iso_offset(at(2019, 12, 26, 3, 4, 5, 7)), "2019-12-26T03:04:05.000007+00:00");
  // Times before 1970 have a negative count, so the whole second must be found by rounding down.
  // Cutting toward zero would give second 1 with a negative fraction.
  EXPECT_EQ(_format_time_iso_offset(at(1899, 1, 1, 0, 0, 0, 500000)), "1899-01-01T00:00:00.500000+00:00");
}

// Blank tab parts are skipped from the end, so "first part" wins over the blanks that follow it.
// The chosen part is trimmed and its leading time tag removed; if nothing is left, the line is a
// single dash.
TEST(Writers, StatusLineTakesTheLastTabPartWithoutTimeTags) {
  const TextCase cases[] = {
      {"", "-"},
      {"(20191225031245)|found", "found"},
      {"first part\tsecond part", "second part"},
      {"first part\t   \t", "first part"},
      {"   ", "-"},
      {"  has been identified as (433)  ", "has been identified as (433)"},
  };
  for (const auto& c : cases) {
    WamoMatchRow row;
    row.status_decoded = c.input;
    EXPECT_EQ(row_to_text_line(row), c.expected) << c.input;
  }
}

TEST(Writers, FilesAreReplacedWithExactBytes) {
  TempDir folder;
  const auto text_path = folder.path() / "detail.txt";
  const auto csv_path = folder.path() / "table.csv";
  // The temporary stream closes at the end of this statement, so the old text is on disk before
  // the writer runs.
  std::ofstream(text_path) << "old content that must go away\n";
  WamoMatchRow found;
  found.status_decoded = "(20191225031245)|found";
  found.input_line = "x,\"y\"";
  WamoMatchRow empty;
  EXPECT_EQ(write_result_text(text_path, {found, empty}), text_path);
  EXPECT_EQ(read_bytes(text_path), "found\n-\n");
  EXPECT_EQ(write_table_csv(csv_path, {found}), csv_path);
  const std::string csv = read_bytes(csv_path);
  EXPECT_EQ(csv.substr(0, 3), "obs") << "no byte-order mark";
  // The last twelve bytes are the separator, the quoted raw line with each inner quote doubled,
  // and CRLF.
  EXPECT_EQ(csv.substr(csv.size() - 12), ",\"x,\"\"y\"\"\"\r\n");

  // No rows still means a write: the earlier detail text has to vanish and leave zero bytes, while
  // the table keeps its header.
  write_result_text(text_path, {});
  EXPECT_EQ(std::filesystem::file_size(text_path), 0u);
  write_table_csv(csv_path, {});
  EXPECT_EQ(read_bytes(csv_path), HEADER);
}

// An existing file is rewritten in place: every name of it (links, a symbolic
// link to it) shows the new bytes, its permissions stay, and no old byte is
// left behind whichever text is longer.
// The file is replaced whole, so another hard link keeps the file it named;
// a symbolic link is followed and the permissions stay.
TEST(Writers, ReplacingFollowsLinksAndKeepsPermissions) {
  TempDir folder;
  const auto path = folder.path() / "table.csv";
  const auto hard_link = folder.path() / "link.csv";
  const auto symbolic_link = folder.path() / "symlink.csv";
  std::ofstream(path) << "x";
  std::filesystem::create_hard_link(path, hard_link);
  std::filesystem::create_symlink(path, symbolic_link);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  // Read back from the file system, so the later comparison uses what the file really carries
  // after the change.
  const auto permissions = std::filesystem::status(path).permissions();

  std::vector<WamoMatchRow> long_rows(50);
  for (auto& row : long_rows) row.input_line = std::string(300, 'l');
  std::vector<WamoMatchRow> short_rows(1);
  // Long, short, long: the short table after the long one would reveal leftover bytes, and the
  // last pass shows that the file can grow again.
  for (const std::vector<WamoMatchRow>* rows : {&long_rows, &short_rows, &long_rows}) {
    write_table_csv(symbolic_link, *rows);
    EXPECT_EQ(read_bytes(path), table_csv(*rows));
    // The hard link was made before the first write and still names the original one-byte file,
    // since the new content arrives as a different file under the table's name.
    EXPECT_EQ(read_bytes(hard_link), "x");
    EXPECT_TRUE(std::filesystem::is_symlink(symbolic_link));
    EXPECT_EQ(std::filesystem::status(path).permissions(), permissions);
  }
  // A device cannot be replaced; it is written as it is.
  EXPECT_NO_THROW(write_result_text("/dev/null", long_rows));
}

TEST(Writers, LargeFilesAreWrittenInPiecesWithTheSameBytes) {
  TempDir folder;
  std::vector<WamoMatchRow> rows(6000);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The letter changes from row to row and the number is unique, so a piece that is lost,
    // repeated or out of order changes the bytes. The comma and quote make every one of these
    // fields need quoting.
    rows[i].input_line = std::string(400, 'a' + static_cast<char>(i % 26)) + ",\"" + std::to_string(i);
    rows[i].status_decoded = "line " + std::to_string(i);
  }
  const auto text_path = folder.path() / "detail.txt";
  const auto csv_path = folder.path() / "table.csv";
  write_result_text(text_path, rows);
  write_table_csv(csv_path, rows);
  const std::string csv = read_bytes(csv_path);
  // Guards the test itself: 6000 rows of at least 400 bytes exceed 2 MiB, so the table is large
  // enough for the piecewise path.
  EXPECT_GT(csv.size(), std::size_t{2} << 20);
  EXPECT_EQ(csv, table_csv(rows));
  EXPECT_EQ(read_bytes(text_path), result_text(rows));
}

TEST(Writers, WriteFailureReachesTheCaller) {
  if (std::filesystem::exists("/dev/full")) {
    std::vector<WamoMatchRow> rows(20000);
    for (auto& row : rows) row.input_line = std::string(100, 'x');
    EXPECT_THROW(write_table_csv("/dev/full", rows), std::filesystem::filesystem_error) << "a full disk mid-file";
    // One empty row is only two bytes, a dash and a newline, so the error can come no earlier than
    // the final write.
    EXPECT_THROW(write_result_text("/dev/full", {WamoMatchRow{}}), std::filesystem::filesystem_error)
        << "a full disk at the last piece";
  }
  TempDir folder;
  // The parent folder does not exist and is not created, so even an empty row list has to fail.
  EXPECT_THROW(write_result_text(folder.path() / "missing" / "detail.txt", {}), std::filesystem::filesystem_error);
  EXPECT_THROW(write_table_csv(folder.path() / "missing" / "table.csv", {}), std::filesystem::filesystem_error);
}

// Both files side by side: the same bytes as each writer alone, for row
// counts that split the table's rows every way, large and small.
TEST(Writers, BothFilesTogetherHaveTheSameBytes) {
  TempDir folder;
  const auto text_path = folder.path() / "detail.txt";
  const auto csv_path = folder.path() / "table.csv";
  std::ofstream(csv_path) << std::string(3 << 20, 'o');  // an old, longer file
  for (std::size_t count : {0u, 1u, 2u, 3u, 7u, 6000u}) {
    std::vector<WamoMatchRow> rows(count);
    for (std::size_t i = 0; i < count; ++i) {
      rows[i].input_line = std::string(300, 'a' + static_cast<char>(i % 26)) + ",\"" + std::to_string(i);
      rows[i].status_decoded = "line " + std::to_string(i);
      // Alternating reasons make neighbouring rows differ in prefix handling as well as in length.
      rows[i].reason = i % 2 ? "MPC criterion: odd" : "even";
    }
    const ResultFilePaths written = write_result_files(text_path, csv_path, rows);
    EXPECT_EQ(written.detail, text_path);
    EXPECT_EQ(written.table, csv_path);
    // The table built in memory in one go is the reference, so the result must not depend on how
    // the rows were divided.
    EXPECT_EQ(read_bytes(csv_path), table_csv(rows)) << count;
    EXPECT_EQ(read_bytes(text_path), result_text(rows)) << count;
  }
}

// One file that cannot be written does not keep the other from being
// finished; the detail file's failure is the one reported first.
TEST(Writers, BothFilesTogetherFinishOneWhenTheOtherFails) {
  TempDir folder;
  std::vector<WamoMatchRow> rows(3000);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].input_line = "row " + std::to_string(i);
  const auto good_text = folder.path() / "detail.txt";
  const auto good_csv = folder.path() / "table.csv";
  const auto bad_text = folder.path() / "missing" / "detail.txt";
  const auto bad_csv = folder.path() / "missing" / "table.csv";
  // Runs both writers and returns the path named in the error, which tells which of the two files
  // failed. An empty path means that nothing was thrown, and it matches none of the expected
  // values.
  auto failure_of = [&](const std::filesystem::path& text, const std::filesystem::path& csv) {
    try {
      write_result_files(text, csv, rows);
    } catch (const std::filesystem::filesystem_error& error) {
      return error.path1();
    }
    return std::filesystem::path();
  };
  EXPECT_EQ(failure_of(bad_text, good_csv), bad_text);
  // The table must already be complete when the detail file's error arrives, since nothing runs
  // between the throw and this read.
  EXPECT_EQ(read_bytes(good_csv), table_csv(rows));
  // Makes sure the text read below comes from the next call. Removing a file that is not there is
  // no error.
  std::filesystem::remove(good_text);
  EXPECT_EQ(failure_of(good_text, bad_csv), bad_csv);
  EXPECT_EQ(read_bytes(good_text), result_text(rows));
  EXPECT_EQ(failure_of(bad_text, bad_csv), bad_text);
  if (std::filesystem::exists("/dev/full")) {
    // Here the path can be opened and the failure comes from writing, unlike the missing folder
    // above.
    EXPECT_EQ(failure_of(good_text, "/dev/full"), "/dev/full");
  }
}

// The five counts appear even when zero, while a heading appears only if its list has entries.
// Lines are joined by newlines, with none after the last.
TEST(Writers, SummaryListsCountsThenDiscoveryThenWarnings) {
  WamoRunResult result;
  result.total_input_count = 12;
  result.matched_count = 9;
  result.not_found_count = 1;
  result.malformed_count = 0;
  result.error_count = 2;
  EXPECT_EQ(build_summary_text(result), "Input lines: 12\nFound: 9\nNot found: 1\nMalformed: 0\nErrors: 2");
  result.discovery_summary = {"Object 433: winner F51", "note"};
  result.warnings = {"first warning"};
  EXPECT_EQ(build_summary_text(result),
            "Input lines: 12\nFound: 9\nNot found: 1\nMalformed: 0\nErrors: 2\nDiscovery\nObject 433: winner F51\nnote\n"
            "Warnings\nfirst warning");
  // With the discovery list empty its heading goes too, and the warnings follow the counts
  // directly.
  result.discovery_summary.clear();
  EXPECT_EQ(build_summary_text(result),
            "Input lines: 12\nFound: 9\nNot found: 1\nMalformed: 0\nErrors: 2\nWarnings\nfirst warning");
}

}  // namespace
}  // namespace vemora
