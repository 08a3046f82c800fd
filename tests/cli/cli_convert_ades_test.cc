// SPDX-License-Identifier: BSD-3-Clause
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/formats/ades.h"
#include "tests/cli/cli_process.h"

namespace vemora::cli::testing {
namespace {

using sim::testing::TempDir;

// Runs the command-line program with --convert-ades on real and handwritten observation files and
// checks standard output, the notes on standard error and the exit code. The tests start the
// program through the fixture's run, which afterwards also looks for stray files. A test that puts
// something in the work folder must therefore create it with write, or add its name to written_,
// before the run. Expected text comes partly from the engine's own converter and note constants
// and partly from fixed lines.
const std::string CONVERTED_NOTE = std::string(ADES_CONVERTED_NOTE) + "\n";

std::string ades_data(const std::string& name) { return std::string(VEMORA_TEST_DATA_DIR) + "/ades/" + name; }

// Counts newline characters, so a last line without one would not be counted.
std::size_t line_count(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Runs in an empty work folder with an empty program root: a conversion must
// leave both as they were, save the captured output.
class CliConvertAdes : public ::testing::Test {
 protected:
  // The input path names the file fed to standard input. The folder checks are EXPECTs, so a stray
  // file is reported and the caller still gets the result to check.
  CliRun run(const std::vector<std::string>& args, const std::filesystem::path& input = {}) const {
    std::filesystem::create_directories(root());
    const CliRun r = run_program(cli_binary(), args, {{"VEMORA_ROOT", root().string()}}, work_.path(),
                                 std::chrono::seconds(60), input);
    EXPECT_TRUE(std::filesystem::is_empty(root()));
    // The iteration is not recursive: only top-level names are compared, and the contents of a
    // folder listed in written_ are not looked at.
    for (const auto& entry : std::filesystem::directory_iterator(work_.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "root" || name[0] == '.' || written_.count(name) > 0) << "wrote " << name;
    }
    return r;
  }
  // The temporary stream is destroyed at the end of its statement, so the text is flushed and the
  // file closed before the program opens it. Binary mode keeps the bytes as given, which the
  // invalid UTF-8 cases rely on.
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(work_.path() / name, std::ios::binary) << text;
    written_.insert(name);
    return (work_.path() / name).string();
  }
  std::filesystem::path root() const { return work_.path() / "root"; }

  TempDir work_;
  // Bare file names, not paths, because run compares them with filename().
  std::set<std::string> written_;
};

struct RealFileCase {
  std::string file;
  std::size_t lines;
  std::string first_line;
};

TEST_F(CliConvertAdes, RealFilesGiveTheirLinesInInputOrder) {
  const std::vector<RealFileCase> cases = {
      {"G96_20131004_1A_N20016_01_0001.mpcd.xml.psv", 92,
       "     XJF32B7  C2013 10 04.33709001 11 00.418+20 13 08.18         17.9 Vq     G96"},
      {"T12_2022KW_obs.xml", 4,
       "     K22K00W  C2023 06 15.57257221 42 21.528+00 33 37.56         22.46GV     T12"},
      // The MPC's own tools give the same line for this file.
      {"pairs/band_conversions.xml", 2,
       "     A10TlFw  C2023 03 07.39538117 06 15.890-19 00 27.68         14.26VV     XXX"},
  };
  for (const auto& c : cases) {
    const CliRun r = run({"--convert-ades", ades_data(c.file)});
    EXPECT_EQ(r.exit_code, 0) << c.file << r.err;
    EXPECT_EQ(r.err, CONVERTED_NOTE) << c.file;
    // The converter's text has no final newline and the program adds it. Comparing with the
    // MPC_TOOLS style also pins which line style the program uses.
    EXPECT_EQ(r.out, convert_ades_text_to_obs80(read_text(ades_data(c.file)), AdesLineStyle::MPC_TOOLS).text + "\n")
        << c.file;
    EXPECT_EQ(line_count(r.out), c.lines) << c.file;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.first_line) << c.file;
  }
}

TEST_F(CliConvertAdes, SkippedRecordsAreNotedOnStandardError) {
  // The first time, 02:57:46.08, is 10666.08 s of 86400, giving day 25.12345. Its right ascension
  // 188.7365833 / 15 is 12.58243889 h, or 12 34 56.780. The second record, with a two-character
  // station, is the one left out; the third has no magnitude or band and is kept with those
  // columns blank.
  const std::string path = write("mixed.psv",
                                 "provID|stn|obsTime|ra|dec|mag|band\n"
                                 "2019 AB12|F51|2019-12-25T02:57:46.08Z|188.7365833|12.5824167|18.5|Sg\n"
                                 "2019 AB12|F5|2019-12-25T02:57:46.08Z|188.7365833|12.5824167|18.5|V\n"
                                 "2019 AB12|F51|2019-12-25T03:57:46.08Z|188.7365833|12.5824167||\n");
  const CliRun r = run({"--convert-ades", path});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "     K19A12B  C2019 12 25.12345012 34 56.780+12 34 56.70         18.5 g      F51\n"
            "     K19A12B  C2019 12 25.16511712 34 56.780+12 34 56.70                     F51\n");
  EXPECT_EQ(r.err, CONVERTED_NOTE + std::string(ADES_SKIPPED_NOTE_PREFIX) + "1.\n");
}

TEST_F(CliConvertAdes, StandardInputIsReadForADash) {
  const std::string file = ades_data("pairs/trksub_sub.xml");
  const CliRun r = run({"--convert-ades", "-"}, file);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, CONVERTED_NOTE);
  // The lines the MPC's own tools give for the file, without its header.
  const std::string theirs = read_text(ades_data("pairs/trksub_sub.obs"));
  EXPECT_EQ(r.out, theirs.substr(theirs.find("     A10TlFw")));
  EXPECT_EQ(line_count(r.out), 3u);
  // Index 70 is column 71 of the first line, where the obs80 format has the band.
  EXPECT_EQ(r.out[70], 'o');
}

// Empty args stand for --convert-ades with the path of the written file, filled in by the loop,
// since that path is known only after writing.
struct FailureCase {
  std::string name;
  std::string content;  // the file is not written when empty
  std::vector<std::string> args;
  bool from_standard_input;
  int exit_code;
  std::string err;
};

TEST_F(CliConvertAdes, UnreadableOrUnconvertibleInputWritesNothingToStandardOutput) {
  const std::string dir = (work_.path() / "a_folder").string();
  std::filesystem::create_directory(dir);
  // Without this entry run would report the folder as written by the program.
  written_.insert("a_folder");
  const std::string obs80 =
      "     K19A12B  C2019 12 25.12345 12 34 56.78 +12 34 56.7          18.5 V      F51\n";
  // Exit code 5 goes with input that cannot be read as text, and 4 with readable input that yields
  // no line. The record without a station is found but not convertible, so it gets a different
  // message from the files without records.
  const std::vector<FailureCase> cases = {
      {"missing", "", {"--convert-ades", "/nonexistent/obs.xml"}, false, 5,
       "Input error: input file not found: /nonexistent/obs.xml\n"},
      {"folder", "", {"--convert-ades", dir}, false, 5, "Input error: cannot read input file: " + dir + "\n"},
      {"latin1.psv", "obsTime|ra|dec\n2019\xff|1|2\n", {}, false, 5,
       "Input error: input file is not valid UTF-8: " + (work_.path() / "latin1.psv").string() + "\n"},
      {"latin1_stdin.psv", "obsTime|ra|dec\n2019\xff|1|2\n", {"--convert-ades", "-"}, true, 5,
       "Input error: standard input is not valid UTF-8\n"},
      {"plain.txt", obs80, {}, false, 4,
       "No ADES records found in " + (work_.path() / "plain.txt").string() + ".\n"},
      {"empty_stdin", "", {"--convert-ades", "-"}, true, 4, "No ADES records found in standard input.\n"},
      {"no_station.psv", "provID|obsTime|ra|dec\n2019 AB12|2019-12-25T02:57:46Z|188.7|12.5\n", {}, false, 4,
       std::string(ADES_NOTHING_CONVERTED_NOTE) + "\n"},
      {"broken.xml", "<ades><optical><obsTime>2019-12-25T02:57:46Z</obsTime><ra>1</ra><dec>2</dec>", {}, false,
       4, "No ADES records found in " + (work_.path() / "broken.xml").string() + ".\n"},
  };
  for (const auto& c : cases) {
    std::string path;
    // An empty standard input still needs a file to feed from, so that case is written although
    // its content is empty.
    if (!c.content.empty() || c.from_standard_input) path = write(c.name, c.content);
    std::vector<std::string> args = c.args;
    if (args.empty()) args = {"--convert-ades", path};
    const CliRun r = run(args, c.from_standard_input ? std::filesystem::path(path) : std::filesystem::path());
    EXPECT_EQ(r.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

// The file is mapped rather than read, under the same bound as every input.
TEST_F(CliConvertAdes, AFileOverTheInputLimitIsRefusedWithoutReadingIt) {
  // Registers the name with the fixture; the block below reopens the file to give it its size.
  const std::string path = write("big.xml", "");
  {
    std::ofstream big(path, std::ios::binary);
    // Seeking to 134217728 and writing one byte makes the file 134217729 bytes long, one over the
    // limit, without writing out the content before it. The block closes the stream before the
    // program runs.
    big.seekp(static_cast<std::streamoff>(std::size_t{128} << 20));
    big.put('\n');
  }
  const CliRun r = run({"--convert-ades", path});
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Input error: input file is larger than 128 MiB: " + path + "\n");
}

TEST_F(CliConvertAdes, ExcludesTheSourceOptions) {
  // None of the named files is created. Exit code 2 instead of 5 shows that the conflict is
  // reported before an input is opened, whichever option comes first.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--convert-ades", "a.xml", "--input-file", "b.txt"},
           {"--convert-ades", "a.xml", "--number", "433"},
           {"--mpec", "2025-A1", "--convert-ades", "a.xml"},
           {"some line", "--convert-ades", "a.xml"}}) {
    const CliRun r = run(args);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.err.find("excludes"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  const CliRun help = run({"--help"});
  EXPECT_NE(help.out.find("--convert-ades"), std::string::npos);
  EXPECT_NE(help.out.find("to obs80 lines on standard output"), std::string::npos);
}

}  // namespace
}  // namespace vemora::cli::testing
