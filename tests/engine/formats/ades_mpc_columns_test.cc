// SPDX-License-Identifier: BSD-3-Clause
// The columns the MPC's own ADES tools write: checked against the tools'
// published input and output pairs, against real published lines written
// to ADES and read back, and rule by rule.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/formats/ades.h"
#include "engine/formats/obs80.h"
#include "tests/engine/formats/ades_test_writer.h"

namespace vemora {
namespace {

using testing_support::ades_psv;
using testing_support::ades_record_of;
using testing_support::ades_xml;

std::string read_data(const std::string& relative) {
  std::ifstream in(std::string(VEMORA_TEST_DATA_DIR) + "/" + relative, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> mpc_lines(const std::string& text) {
  const AdesConversion result = convert_ades_text_to_obs80(text, AdesLineStyle::MPC_TOOLS);
  return result.converted == 0 ? std::vector<std::string>{} : split_lines(result.text);
}

// The observation lines of an obs80 file, without its header lines.
std::vector<std::string> observation_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& line : split_lines(text)) {
    if (line.size() == 80) lines.push_back(line);
  }
  return lines;
}

struct Pair {
  std::string ades;
  std::string obs80;
  std::size_t records;  // the ADES file may hold fewer records than the obs80 file lines
};

TEST(AdesMpcColumns, GivesTheLinesOfTheMpcToolsPairs) {
  const std::vector<Pair> pairs = {
      // Discovery asterisk, note K, Gaia1 (U) and UCAC3 (u), MPS reference,
      // per-record precision of time and coordinates, two-decimal magnitudes.
      {"ades/pairs/K20Q04A_test.xml", "ades/pairs/K20Q04A_test.obs", 12},
      // Five-decimal days, 0.01 s and 0.1" from the precision fields; the
      // XML holds the first five of the six lines.
      {"ades/pairs/85_test_nosplit.xml", "ades/pairs/85_test.obs", 5},
      // No precision fields: full precision; notes Km gives K; trkSub in columns 6 to 12.
      {"ades/pairs/gb_trksub.xml", "ades/pairs/gb_trksub.obs", 4},
      {"ades/pairs/provid_no_trksub.xml", "ades/pairs/provid_no_trksub.obs", 4},
      // ATLAS orange Ao is written o; VR is V and Sloan g, Sg, is g.
      {"ades/pairs/trksub_sub.xml", "ades/pairs/trksub_sub.obs", 3},
      {"ades/pairs/band_conversions.xml", "ades/pairs/band_conversions.obs", 2},
  };
  for (const auto& pair : pairs) {
    const std::vector<std::string> ours = mpc_lines(read_data(pair.ades));
    std::vector<std::string> theirs = observation_lines(read_data(pair.obs80));
    ASSERT_GE(theirs.size(), pair.records) << pair.obs80;
    theirs.resize(pair.records);
    EXPECT_EQ(ours, theirs) << pair.ades;
  }
}

TEST(AdesMpcColumns, PsvAndXmlOfTheSameRecordsGiveTheSameLines) {
  const std::vector<std::string> from_psv = mpc_lines(read_data("ades/pairs/2023MQ5.psv"));
  EXPECT_EQ(from_psv, mpc_lines(read_data("ades/pairs/2023MQ5.xml")));
  EXPECT_EQ(from_psv, (std::vector<std::string>{
                          "     K23M05Q KC2023 07 06.01231218 12 31.538+40 36 42.37         20.2 GV     J95",
                          "     K23M05Q KC2023 07 06.02728018 12 37.073+40 35 55.43               V     J95",
                      }));
}

// Published lines of 2024 PT5 with every kind of column they hold: the
// discovery line, notes and program codes, CCD and CMOS, five- and
// six-decimal days, two- and three-decimal right ascensions, lines without
// magnitude or catalogue, two-decimal magnitudes.
TEST(AdesMpcColumns, PublishedLinesComeBackFromTheirAdes) {
  const std::vector<std::string> all = split_lines(read_data("obs80/NEOs.jl_2024PT5.txt"));
  std::vector<std::string> lines;
  for (std::size_t index : {0, 3, 5, 17, 20, 23, 27, 35, 44, 77, 97, 119, 121, 124, 199, 215, 287, 334, 355, 356}) {
    lines.push_back(all.at(index));
  }
  std::vector<AdesRecord> records;
  for (const std::string& line : lines) records.push_back(ades_record_of(line));

  EXPECT_EQ(mpc_lines(ades_xml(records)), lines);
  // A PSV value cannot hold the bar of program code "|"; that line goes
  // through XML only.
  std::vector<AdesRecord> psv_records;
  std::vector<std::string> psv_lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i][13] == '|') continue;
    psv_records.push_back(records[i]);
    psv_lines.push_back(lines[i]);
  }
  EXPECT_EQ(psv_lines.size(), 19u);
  EXPECT_EQ(mpc_lines(ades_psv(psv_records)), psv_lines);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(_format_ades_obs80_line(records[i], AdesLineStyle::MPC_TOOLS), lines[i]);
  }
  // The query columns keep their fixed form for the same records.
  EXPECT_EQ(_format_ades_obs80_line(records[2]),
            "     K24P05T  C2024 08 07.88330 18 57 04.97 -55 56 00.2          17.1 o      M22");
}

struct ColumnCase {
  std::string name;
  AdesRecord extra;  // added to, or replacing, the base record's fields
  std::size_t column;  // 1-based
  std::string expected;
};

AdesRecord with(AdesRecord record, const AdesRecord& extra) {
  for (const auto& [name, value] : extra) {
    bool replaced = false;
    for (auto& field : record) {
      if (field.first == name) {
        field.second = value;
        replaced = true;
      }
    }
    if (!replaced) record.emplace_back(name, value);
  }
  return record;
}

TEST(AdesMpcColumns, FillsEachColumnByItsRule) {
  const AdesRecord base{{"provID", "2019 AB12"}, {"mode", "CCD"},        {"stn", "F51"},
                        {"obsTime", "2019-12-25T02:57:46.08Z"},         {"ra", "188.7365833"},
                        {"dec", "12.5824167"}, {"mag", "18.5"},          {"band", "V"}};
  const std::vector<ColumnCase> cases = {
      {"plain", {}, 1,
       "     K19A12B  C2019 12 25.12345012 34 56.780+12 34 56.70         18.5 V      F51"},
      {"discovery", {{"disc", "*"}}, 13, "*"},
      {"no discovery mark but *", {{"disc", "x"}}, 13, " "},
      {"first note", {{"notes", "Km"}}, 14, "K"},
      {"program code before the note", {{"notes", "K"}, {"prog", "3"}}, 14, "3"},
      {"two-character program code", {{"notes", "K"}, {"prog", "03"}}, 14, "K"},
      {"CMOS", {{"mode", "CMO"}}, 15, "B"},
      {"photographic", {{"mode", "PHO"}}, 15, "P"},
      {"occultation", {{"mode", "OCC"}}, 15, "E"},
      {"video has no code of its own", {{"mode", "VID"}}, 15, "C"},
      {"no mode", {{"mode", ""}}, 15, "C"},
      {"Gaia2", {{"astCat", "Gaia2"}}, 72, "V"},
      {"Gaia DR3 written out", {{"astCat", "GaiaDR3"}}, 72, "W"},
      {"UCAC4", {{"astCat", "UCAC4"}}, 72, "q"},
      {"PS1_DR2", {{"astCat", "PS1_DR2"}}, 72, "2"},
      {"unknown catalogue", {{"astCat", "MyCat"}}, 72, " "},
      {"MPS from 260000", {{"ref", "MPS  1229401"}}, 73, "~44BV"},
      {"MPS below 260000", {{"ref", "MPS 62118"}}, 73, "g2118"},
      {"MPEC", {{"ref", "MPEC 2014-R71"}}, 73, "ER071"},
      {"packed text as it stands", {{"ref", "NEOCP"}}, 73, "NEOCP"},
      {"reference without packed form", {{"ref", "MPC 12345"}}, 73, "     "},
      {"days to 1e-5", {{"precTime", "10"}}, 16, "2019 12 25.12345 "},
      {"days to 1e-3", {{"precTime", "1000"}}, 16, "2019 12 25.123   "},
      {"unreadable precision", {{"precTime", "fine"}}, 16, "2019 12 25.123450"},
      {"seconds to 0.01", {{"precRA", "0.01"}}, 33, "12 34 56.78 "},
      {"seconds to 1", {{"precRA", "1"}}, 33, "12 34 57    "},
      {"arcseconds to 0.1", {{"precDec", "0.1"}}, 45, "+12 34 56.7 "},
      {"two decimals given", {{"mag", "22.58"}}, 66, "22.58V"},
      {"three decimals given", {{"mag", "22.458"}}, 66, "22.46V"},
      {"whole magnitude", {{"mag", "18"}}, 66, "18.0 V"},
      {"one digit before the point", {{"mag", "9.54"}}, 66, " 9.54V"},
      {"no magnitude", {{"mag", ""}}, 66, "      "},
      {"text magnitude", {{"mag", "x"}}, 66, "   x V"},
      {"short tracklet", {{"provID", ""}, {"trkSub", "J044S"}}, 1, "     J044S   "},
      {"long tracklet", {{"provID", ""}, {"trkSub", "ABCDEFGHIJ"}}, 1, "  ABCDEFGHIJ "},
      {"number only", {{"provID", ""}, {"permID", "433"}}, 1, "00433        "},
      // Rounding that reaches a full minute, degree or day carries on.
      {"right ascension carries", {{"ra", "12:34:59.9996"}}, 33, "12 35 00.000"},
      {"declination carries", {{"dec", "12:34:59.999"}}, 45, "+12 35 00.00"},
      {"day carries into the next month", {{"obsTime", "2019-12-31T23:59:59.99Z"}, {"precTime", "10"}}, 16,
       "2020 01 01.00000 "},
  };
  for (const auto& c : cases) {
    const auto line = _format_ades_obs80_line(with(base, c.extra), AdesLineStyle::MPC_TOOLS);
    ASSERT_TRUE(line) << c.name;
    ASSERT_EQ(line->size(), 80u) << c.name;
    EXPECT_EQ(line->substr(c.column - 1, c.expected.size()), c.expected) << c.name << ": " << *line;
  }
}

TEST(AdesMpcColumns, RecordsThatCannotGiveALineAreSkippedAsInTheQueryColumns) {
  const std::string psv =
      "provID|stn|obsTime|ra|dec|mag|band\n"
      "2019 AB12|F51|2019-12-25T02:57:46.08Z|188.7365833|12.5824167|18.5|V\n"
      "2019 AB12|F5|2019-12-25T02:57:46.08Z|188.7365833|12.5824167|18.5|V\n"
      "2019 AB12|F51|2150-12-25T02:57:46.08Z|188.7365833|12.5824167|18.5|V\n"
      "|F51|2019-12-25T02:57:46.08Z|188.7365833|12.5824167|18.5|V\n";
  const AdesConversion mpc = convert_ades_text_to_obs80(psv, AdesLineStyle::MPC_TOOLS);
  const AdesConversion query = convert_ades_text_to_obs80(psv);
  EXPECT_EQ(mpc.converted, 1u);
  EXPECT_EQ(mpc.notes, query.notes);
  EXPECT_EQ(mpc.text, "     K19A12B  C2019 12 25.12345012 34 56.780+12 34 56.70         18.5 V      F51");
}


struct BoundaryCase {
  std::string name;
  AdesRecord extra;
  bool query_converts;
  bool mpc_converts;
};

// The converter reads back only the lines it cannot tell pass the upload
// test; every line it keeps must pass it, in both styles, at the edges of
// what obs80 holds.
TEST(AdesMpcColumns, EveryLineKeptPassesTheUploadTest) {
  const AdesRecord base{{"provID", "2019 AB12"}, {"stn", "F51"}, {"obsTime", "2019-12-25T02:57:46.08Z"},
                        {"ra", "188.7365833"},   {"dec", "12.5824167"}};
  const std::vector<BoundaryCase> cases = {
      {"plain", {}, true, true},
      {"first year obs80 holds", {{"obsTime", "1800-01-01T00:00:00Z"}}, true, true},
      {"last year obs80 holds", {{"obsTime", "2099-12-31T12:00:00Z"}}, true, true},
      {"year after", {{"obsTime", "2100-01-01T00:00:00Z"}}, false, false},
      {"year before", {{"obsTime", "1799-12-31T00:00:00Z"}}, false, false},
      // The fixed columns round to day 32; the MPC's carry into January.
      {"last moment of a year", {{"obsTime", "2019-12-31T23:59:59.9999Z"}}, false, true},
      {"last moment of 2099", {{"obsTime", "2099-12-31T23:59:59.9999Z"}}, false, false},
      {"seconds of right ascension round to 60", {{"ra", "12:34:59.9999"}}, false, true},
      {"right ascension rounds to 24 hours", {{"ra", "359.9999999"}}, false, true},
      {"hours out of range", {{"ra", "24:00:00"}}, false, false},
      // To two decimals the seconds are -0.00, which the upload test reads as 0.
      {"negative seconds", {{"ra", "12:34:-0.001"}}, true, false},
      {"declination 90", {{"dec", "90"}}, true, true},
      {"declination past 90", {{"dec", "90.0000001"}}, true, true},
      {"declination rounds past 90", {{"dec", "90:59:59.999"}}, false, false},
      {"declination -0", {{"dec", "-0.0000001"}}, true, true},
      {"text right ascension", {{"ra", "abc"}}, false, false},
      {"twelve-character tracklet with flags",
       {{"provID", ""}, {"trkSub", "ABCDEFGHIJKL"}, {"disc", "*"}, {"notes", "K"}},
       true,
       true},
      {"non-ASCII magnitude", {{"mag", "\xC3\xA9"}, {"band", "V"}}, true, true},
  };
  for (const auto& c : cases) {
    const AdesRecord record = with(base, c.extra);
    for (const auto style : {AdesLineStyle::WAMO_QUERY, AdesLineStyle::MPC_TOOLS}) {
      const bool mpc = style == AdesLineStyle::MPC_TOOLS;
      const auto line = _format_ades_obs80_line(record, style);
      EXPECT_EQ(line.has_value(), mpc ? c.mpc_converts : c.query_converts) << c.name << (mpc ? " (MPC)" : " (query)");
      if (line) {
        EXPECT_TRUE(is_likely_upload_obs80_line(*line)) << c.name << ": " << *line;
      }
    }
  }
}
}  // namespace
}  // namespace vemora
