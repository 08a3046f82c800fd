// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/formats/elongation_memory.h"
#include "engine/formats/obs80.h"

namespace vemora {
namespace {

// Reads real 80-column observation files from the test data directory and checks that they parse
// and that the upload filter keeps and refuses the expected numbers of lines. RefFile holds those
// numbers for one file, and the parameterised test runs once for each. Two plain tests then look
// closely at single lines: six-decimal times, packed numbers and a satellite pair. A file that
// cannot be opened is reported as a failure by read_lines, which then returns an empty list.
std::vector<std::string> read_lines(const std::string& name) {
  std::ifstream in(std::string(VEMORA_TEST_DATA_DIR) + "/obs80/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Expected counts for one file. In each row below, refused equals satellite_second_lines, because
// those are the only lines the upload filter turns down.
struct RefFile {
  const char* name;
  std::size_t upload;
  std::size_t refused;
  std::size_t satellite_second_lines;
};

class RefdataTest : public ::testing::TestWithParam<RefFile> {
 protected:
  // The files run in one process, so an anchor from one of them could otherwise reach a line of
  // the next.
  void SetUp() override { _clear_recent_elongation_memory(); }
};

// Every real line reads with time, station and (except the satellite position
// lines) coordinates; the only refused lines are the satellite second lines,
// whose columns 33-56 hold the observer's position, not RA and Dec.
TEST_P(RefdataTest, ParsesAndUploads) {
  const RefFile& f = GetParam();
  const auto lines = read_lines(f.name);
  const auto parsed = parse_obs80_lines_from_source(lines);
  std::size_t second_lines = 0;
  for (const auto& p : parsed) {
    EXPECT_EQ(p.raw.size(), 80u) << p.raw;
    EXPECT_TRUE(p.observation_datetime) << p.raw;
    EXPECT_EQ(p.station.size(), 3u) << p.raw;
    // A lower-case satellite line carries the observer's position where the others have right
    // ascension and declination. It must therefore give no coordinates and be refused for upload,
    // but it still has a time and a station.
    if (is_lowercase_satellite_line(p.raw)) {
      ++second_lines;
      EXPECT_FALSE(p.ra_deg) << p.raw;
      EXPECT_FALSE(is_likely_upload_obs80_line(p.raw)) << p.raw;
      // The position vector reaches into columns 57-63, which the query form blanks.
      EXPECT_EQ(p.query_line, p.raw.substr(0, 56) + "       " + p.raw.substr(63)) << p.raw;
    } else {
      EXPECT_EQ(p.query_line, p.raw);
      EXPECT_TRUE(p.ra_deg && p.dec_deg) << p.raw;
      EXPECT_TRUE(p.object_ecl_lon_deg) << p.raw;
      // Satellite first lines may copy the empty context a second line anchored.
      if (!p.is_satellite) {
        EXPECT_TRUE(p.observed_elongation_deg && p.opposition_index) << p.raw;
      }
    }
  }
  EXPECT_EQ(second_lines, f.satellite_second_lines);
  // The filter works on the raw strings, apart from the parsed lines counted above, so both ways
  // must arrive at the same number of second lines.
  const auto [kept, refused] = filter_uploadable_obs80_lines(lines);
  EXPECT_EQ(kept.size(), f.upload);
  EXPECT_EQ(refused, f.refused);
  // Dropping the second lines must remove exactly as many entries as the loop counted; the
  // satellite first lines stay.
  EXPECT_EQ(keep_satellite_first_lines(parsed).size(), parsed.size() - f.satellite_second_lines);
}

// A row lists the name, then the lines kept, the lines refused and the satellite second lines.
// N009ags, for example, expects 37 kept and 17 refused, one for each second line.
INSTANTIATE_TEST_SUITE_P(Files, RefdataTest,
                         ::testing::Values(RefFile{"NEOs.jl_2014AA.txt", 7, 0, 0},
                                           RefFile{"NEOs.jl_2024BX1.txt", 328, 0, 0},
                                           RefFile{"NEOs.jl_2024PT5.txt", 410, 0, 0},
                                           RefFile{"NEOs.jl_mpec_2014-R71.dat", 24, 0, 0},
                                           RefFile{"neoexchange_test_mpcobs_13553.dat", 28, 1, 1},
                                           RefFile{"neoexchange_test_mpcobs_N009ags.dat", 37, 17, 17},
                                           RefFile{"neoexchange_test_mpcobs_WSAE9A6.dat", 6, 0, 0},
                                           RefFile{"digest2_three-hr-tracklets.obs", 64, 0, 0},
                                           RefFile{"digest2_sample.obs", 3, 0, 0},
                                           RefFile{"digest2_sample1.obs", 4, 0, 0},
                                           RefFile{"digest2_sample_old.obs", 9, 0, 0},
                                           RefFile{"digest2_0000000HwDxQ.obs", 3, 0, 0}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them to be unique: "NEOs.jl_2014AA.txt" becomes
                           // "NEOs_jl_2014AA_txt".
                           std::string n = info.param.name;
                           for (char& c : n) {
                             // Passing a negative char to isalnum is undefined, hence the cast.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return n;
                         });

TEST(RefdataLines, SixDecimalTimesAndPackedNumbers) {
  // Date, right ascension and declination touch each other here, so they can be told apart by
  // column but not by blanks: the date ends in .127192 and the right ascension starts with 04.
  const ParsedObs80 pt5 = ParsedObs80::from_line(
      "     K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edSM22");
  EXPECT_EQ(_format_time_iso(pt5.observation_datetime), "2024-07-31 03:03:09");
  // .127192 of a day is 10989.3888 s, or 03:03:09 and 388800 microseconds. The formatted text
  // drops that fraction, but the stored time keeps it.
  EXPECT_EQ(pt5.observation_datetime->time_since_epoch().count() % 1000000, 388800);
  EXPECT_EQ(pt5.ra_text, "04 55 34.985");
  EXPECT_EQ(pt5.dec_text, "-63 12 30.74");
  EXPECT_EQ(pt5.station, "M22");
  const ParsedObs80 numbered = ParsedObs80::from_line(
      "13553J92J00E 3A1992 06 03.22714 14 26 02.07 -00 57 45.2          17.3   20399675");
  EXPECT_EQ(numbered.station, "675");
  // The degrees are "-00", and a zero read as an integer would lose its sign. The minus must still
  // apply to the minutes and seconds, giving about -0.9626.
  EXPECT_NEAR(*numbered.dec_deg, -(57 / 60.0 + 45.2 / 3600.0), 1e-12);
  // The token starts in column 1 but has twelve characters and no year at its end, so it is the
  // key as it stands.
  EXPECT_EQ(_obs80_object_cache_key(numbered.raw), "13553J92J00E");
}

// The two lines belong together: they share time and station, but only the first has a position on
// the sky. The second therefore gives empty coordinate texts and is refused for upload.
TEST(RefdataLines, SatellitePairFromNeowise) {
  const std::string first = "     N009ags* S2016 02 08.76077 15 14 16.40 -09 46 30.0          19   RLNEOCPC51";
  const std::string second = "     N009ags  s2016 02 08.76077 1 - 3484.5127 - 5749.6261 - 1405.6769   NEOCPC51";
  EXPECT_TRUE(is_likely_upload_obs80_line(first));
  EXPECT_FALSE(is_likely_upload_obs80_line(second));
  const ParsedObs80 p = ParsedObs80::from_line(second);
  EXPECT_EQ(p.station, "C51");
  EXPECT_EQ(p.observation_datetime, ParsedObs80::from_line(first).observation_datetime);
  EXPECT_EQ(p.ra_text, "");
  EXPECT_EQ(p.dec_text, "");
  // The second line has no coordinates but a time, so it anchors an empty
  // geometry context that the next first line within the hour copies (the
  // discovery asterisk makes the first line's key "N009AGS*", the others'
  // "N009AGS").
  _clear_recent_elongation_memory();
  const ParsedObs80 anchor = ParsedObs80::from_line(second);
  // This line is .00013 day, or about 11 seconds, after the anchor, with the same key and station.
  // It has its own ecliptic longitude and still takes over the empty elongation.
  const ParsedObs80 next = ParsedObs80::from_line(
      "     N009ags  S2016 02 08.76090 15 14 16.57 -09 46 30.7                LNEOCPC51");
  EXPECT_FALSE(anchor.observed_elongation_deg);
  EXPECT_TRUE(next.object_ecl_lon_deg);
  EXPECT_FALSE(next.observed_elongation_deg);
  const auto [kept, refused] = filter_uploadable_obs80_lines({first, second});
  EXPECT_EQ(kept, std::vector<std::string>{first});
  EXPECT_EQ(refused, 1u);
}

}  // namespace
}  // namespace vemora
