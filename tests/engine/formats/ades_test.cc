// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/ades.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vemora {
namespace {

using ::testing::ElementsAre;

// Ten columns. PSV_RECORD fills them in this order and leaves permID and trkSub empty, so the
// object of the expected line can come only from provID.
const std::string PSV_HEADER = "permID|provID|trkSub|mode|stn|obsTime|ra|dec|mag|band";
const std::string PSV_RECORD = "|2019 AB12||CCD|F51|2019-12-25T02:57:46.08Z|188.7365833|12.5824167|18.5|V";
// Worked values for PSV_RECORD: 02:57:46.08 is 10666.08 s, and 10666.08 / 86400 = 0.12345 day;
// 188.7365833 degrees / 15 = 12.58244 h, which is 12 34 56.78; 12.5824167 degrees is +12 34 56.7.
const std::string EXPECTED_LINE =
    "     K19A12B  C2019 12 25.12345 12 34 56.78 +12 34 56.7          18.5 V      F51";

// The count sits between the library's prefix constant and a full stop, so a change of the prefix
// wording alone does not break the tests.
std::string skip_note(int skipped) {
  return std::string(ADES_SKIPPED_NOTE_PREFIX) + std::to_string(skipped) + ".";
}

// Paths are relative to the ades directory of the test data. A file that cannot be opened gives an
// empty string and no error, so a caller has to check for that itself.
std::string read_data(const std::string& relative) {
  std::ifstream in(std::string(VEMORA_TEST_DATA_DIR) + "/ades/" + relative, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Cuts at line feeds and drops one carriage return before each, so files with either line ending
// compare equal. Empty lines in the middle are kept; a final line feed adds no empty line, and
// empty text gives no lines.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// After the comparison of the whole line, the columns are checked one by one so that a failure
// names the field that moved. The substr offsets count from 0, one less than the obs80 column:
// offset 5 is column 6.
TEST(AdesTest, ConvertsThePsvExample) {
  const AdesConversion result = convert_ades_text_to_obs80(PSV_HEADER + "\n" + PSV_RECORD + "\n");
  ASSERT_EQ(result.converted, 1u);
  EXPECT_EQ(result.text, EXPECTED_LINE);
  ASSERT_EQ(result.text.size(), 80u);
  EXPECT_EQ(result.text.substr(5, 7), "K19A12B");
  EXPECT_EQ(result.text.substr(14, 1), "C");
  EXPECT_EQ(result.text.substr(15, 16), "2019 12 25.12345");
  EXPECT_EQ(result.text.substr(32, 11), "12 34 56.78");
  EXPECT_EQ(result.text.substr(44, 11), "+12 34 56.7");
  EXPECT_EQ(result.text.substr(65, 4), "18.5");
  EXPECT_EQ(result.text.substr(70, 1), "V");
  EXPECT_EQ(result.text.substr(77, 3), "F51");
  EXPECT_THAT(result.notes, ElementsAre(std::string(ADES_CONVERTED_NOTE)));
}

// Of the seven lines in this text just the last gives a row. The first header is commented out, so
// the record under it has no columns to belong to; after the real header, the indented comment,
// the line without a bar and the empty line are passed over.
TEST(AdesTest, HeaderMustNotBeACommentAndRecordsNeedBars) {
  const std::string text = "# " + PSV_HEADER + "\n" + PSV_RECORD + "\n" + PSV_HEADER + "\r\n" +
                           "  # " + PSV_RECORD + "\n" + "no bar on this line\n\n" + PSV_RECORD + "\r\n";
  const auto rows = _ades_psv_rows(text);
  ASSERT_EQ(rows.size(), 1u);
  // The name asked for has an underscore and the column is obsTime: they meet because names are
  // compared in cleaned form.
  EXPECT_EQ(_ades_field(rows[0], {"obs_time"}), "2019-12-25T02:57:46.08Z");
  const AdesConversion result = convert_ades_text_to_obs80(text);
  EXPECT_EQ(result.converted, 1u);
  EXPECT_EQ(result.text, EXPECTED_LINE);
}

// Names and values are trimmed. The second stn replaces the first, so B wins over A, and the sixth
// value has no column and is dropped. The line holding just 1 has no bar and gives no row, while
// 1|2 is a row whose remaining columns are present but empty.
TEST(AdesTest, PsvRowsPairValuesWithNamesAndLaterColumnsWin) {
  const auto rows = _ades_psv_rows("ra | dec |obsTime| stn | stn\n 1 | 2 | 3 | A | B | surplus\n 1 \n1|2\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (AdesRecord{{"ra", "1"}, {"dec", "2"}, {"obsTime", "3"}, {"stn", "B"}}));
  EXPECT_EQ(rows[1], (AdesRecord{{"ra", "1"}, {"dec", "2"}, {"obsTime", ""}, {"stn", ""}}));
}

// The order of the names asked for decides, not the order of the record: obs.site is found before
// Stn although Stn comes first in the record. An empty value counts as not found, so OBS_TIME is
// passed over and time gives b. A name that matches nothing gives an empty string.
TEST(AdesTest, FieldLookupUsesCleanedNamesInTheGivenOrder) {
  const AdesRecord record{{"OBS_TIME", ""}, {"time", "b"}, {"Stn", "F51"}, {"obs.site", "XXX"}};
  EXPECT_EQ(_ades_clean_key("obs_Time-UTC"), "obstimeutc");
  EXPECT_EQ(_ades_field(record, {"obsTime", "obsTimeUTC", "time"}), "b");
  EXPECT_EQ(_ades_field(record, {"obsSite", "stn"}), "XXX");
  EXPECT_EQ(_ades_field(record, {"mag"}), "");
}

// The fixed columns round without carrying, which is what makes these two records fail.
// 12:34:59.996 becomes 60.00 seconds, and 23:59:59.9 on day 31 is 31.9999988, written as 32.00000.
// Neither is a valid value, so the lines are left out and counted, and the good record still
// converts.
TEST(AdesTest, LinesFailingTheUploadTestAreSkippedAndCounted) {
  const std::string text = PSV_HEADER + "\n" + PSV_RECORD + "\n" +
                           "|2019 AB12||CCD|F51|2019-12-25T02:57:46.08Z|12:34:59.996|12:00:00|18.5|V\n" +
                           "|2019 AB12||CCD|F51|2019-12-31T23:59:59.9Z|188.7365833|12.5824167|18.5|V\n";
  const AdesConversion result = convert_ades_text_to_obs80(text);
  EXPECT_EQ(result.converted, 1u);
  EXPECT_EQ(result.text, EXPECTED_LINE);
  EXPECT_THAT(result.notes, ElementsAre(std::string(ADES_CONVERTED_NOTE), skip_note(2)));
}

// The tracklet has 13 characters, one more than the object field holds. The row is still
// recognised as ADES, so the caller gets a note, unlike for text that holds no ADES records, where
// the notes stay empty.
TEST(AdesTest, NothingConvertibleReturnsTheInputWithItsNote) {
  const std::string text = PSV_HEADER + "\n||ABCDEFGHIJKLM|CCD|F51|2019-12-25T02:57:46.08Z|1|2|18.5|V\n";
  const AdesConversion result = convert_ades_text_to_obs80(text);
  EXPECT_EQ(result.converted, 0u);
  EXPECT_EQ(result.text, text);
  EXPECT_THAT(result.notes, ElementsAre(std::string(ADES_NOTHING_CONVERTED_NOTE)));
}

// A caller can pass any text through the converter: an empty one, an obs80 line, a bar table with
// unknown column names, XML without a record, and broken XML come back as they were, with zero
// converted and no note.
TEST(AdesTest, TextWithoutAdesComesBackUnchanged) {
  for (const std::string& text : {std::string(), std::string(EXPECTED_LINE), std::string("a|b|c\n1|2|3"),
                                 std::string("<ades><x>1</x></ades>"), std::string("<broken")}) {
    const AdesConversion result = convert_ades_text_to_obs80(text);
    EXPECT_EQ(result.converted, 0u);
    EXPECT_EQ(result.text, text);
    EXPECT_TRUE(result.notes.empty());
  }
}

// A caller joins its lines for the conversion only when one of them can
// start ADES records; a text none of whose lines can must come back as it
// was, so nothing is lost by not joining it.
TEST(AdesTest, OnlyAHeaderOrAnXmlMarkCanStartRecords) {
  std::string noted = EXPECTED_LINE;
  noted[13] = '|';  // a note column holding a bar
  struct Case {
    std::vector<std::string> lines;
    bool may_start;
  };
  // The carriage return in the junk line ends a line of its own, so the header after it counts as
  // a header. A commented header does not count. A "<" anywhere is enough, even in x < y, which is
  // no XML.
  const std::vector<Case> cases = {
      {{noted, noted, EXPECTED_LINE}, false},
      {{"a|b|c", "1|2|3"}, false},
      {{"# " + PSV_HEADER, PSV_RECORD}, false},
      {{"", EXPECTED_LINE}, false},
      {{EXPECTED_LINE, PSV_HEADER, PSV_RECORD}, true},
      {{noted, "junk\r" + PSV_HEADER, PSV_RECORD}, true},
      {{"<ades><x>1</x></ades>"}, true},
      {{noted, "x < y"}, true},
  };
  for (const Case& c : cases) {
    std::string text;
    bool may_start = false;
    for (const std::string& line : c.lines) {
      text += line + "\n";
      may_start = may_start || may_start_ades_records(line);
    }
    EXPECT_EQ(may_start, c.may_start) << text;
    // The promise runs one way. If no line may start records, the conversion must find none; a
    // line that may start them promises nothing, since x < y converts to nothing.
    if (!may_start) {
      const AdesConversion result = convert_ades_text_to_obs80(text);
      EXPECT_EQ(result.converted, 0u) << text;
      EXPECT_TRUE(result.notes.empty()) << text;
    }
  }
  // Confirms that the header behind a lone carriage return does start records: the record below it
  // converts.
  EXPECT_EQ(convert_ades_text_to_obs80(EXPECTED_LINE + "\njunk\r" + PSV_HEADER + "\n" + PSV_RECORD).converted, 1u);
}

// The obs80 line ahead of the header is not carried into the result. The two converted lines are
// joined by one line feed, with none at the end.
TEST(AdesTest, OnlyConvertedLinesComeBackFromMixedInput) {
  const std::string text = EXPECTED_LINE + "\n" + PSV_HEADER + "\n" + PSV_RECORD + "\n" + PSV_RECORD + "\n";
  const AdesConversion result = convert_ades_text_to_obs80(text);
  EXPECT_EQ(result.converted, 2u);
  EXPECT_EQ(result.text, EXPECTED_LINE + "\n" + EXPECTED_LINE);
}

// The expected value is the 12-character object field, padded with blanks, or nullopt when no
// identifier in the record can be written.
struct ObjectCase {
  AdesRecord record;
  std::optional<std::string> expected;
};

// A number takes the first five characters and a provisional designation the next seven, so both
// fit together. 123456 is 12 * 10000 + 3456, and 12 is written C, giving C3456. Unreadable
// designations are passed over until one can be packed, here 2019_ab12. A tracklet is used when
// nothing packs: blanks inside it go, 12 characters are the limit, and a slash or the number 0
// gives no field.
TEST(AdesTest, ObjectFieldPrefersPackedIdentifiersOverTracklets) {
  const std::vector<ObjectCase> cases = {
      {{{"permID", "433"}, {"provID", "2019 AB12"}}, "00433K19A12B"},
      {{{"perm", "(123456)"}}, "C3456       "},
      {{{"prov", "2019 AB12"}, {"trkSub", "abc"}}, "     K19A12B"},
      {{{"provID", "garbage"}, {"object", "not it"}, {"designation", "2019_ab12"}}, "     K19A12B"},
      {{{"trkSub", " a b~c#.$+- "}}, "ab~c#.$+-   "},
      {{{"objectID", "XJF32B7"}}, "XJF32B7     "},
      {{{"trkSub", "ABCDEFGHIJKL"}}, "ABCDEFGHIJKL"},
      {{{"trkSub", "ABCDEFGHIJKLM"}}, std::nullopt},
      {{{"trkSub", "a/b"}}, std::nullopt},
      {{{"permID", "0"}}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(_ades_object_field(c.record), c.expected);
  // This helper returns the tracklet with its blank removed and without padding; the padding to 12
  // characters shows up in _ades_object_field.
  EXPECT_EQ(_plain_ades_tracklet_field({{"tracklet", "gb 00680"}}), "gb00680");
}

struct FormatCase {
  std::string input;
  std::string expected;
};

// A value without colons is read as degrees and wrapped into one turn: -15 is 345 degrees, or 23
// h, 360 is 0 h, and 1e2 is 100 degrees, or 6 h 40 min. Sexagesimal input needs three numeric
// parts; anything else is returned unchanged. 59.996 s becomes 60.00 because nothing carries into
// the minutes, and a later check has to refuse that line.
TEST(AdesTest, FormatsRightAscension) {
  const std::vector<FormatCase> cases = {
      {"188.7365833", "12 34 56.78"}, {"12:34:56.78", "12 34 56.78"}, {" 1:2:3.456 ", "01 02 03.46"},
      {"0", "00 00 00.00"},           {"360", "00 00 00.00"},         {"-15", "23 00 00.00"},
      {"12:34", "12:34"},             {"abc", "abc"},                 {"", ""},
      {"12:34:59.996", "12 34 60.00"}, {"1e2", "06 40 00.00"},        {"12:xx:00", "12:xx:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(_format_ades_ra(c.input), c.expected) << c.input;
}

TEST(AdesTest, FormatsDeclination) {
  const std::vector<FormatCase> cases = {
      {"12.5824167", "+12 34 56.7"}, {"-0.5", "-00 30 00.0"},    {"-00:30:00", "-00 30 00.0"},
      {"+12:34:56.7", "+12 34 56.7"}, {" -5:6:7.89", "-05 06 07.9"}, {"0", "+00 00 00.0"},
      {"north", "north"},            {"", ""},                    {"12:34", "12:34"},
  };
  for (const auto& c : cases) EXPECT_EQ(_format_ades_dec(c.input), c.expected) << c.input;
}

// An offset is subtracted to reach UTC: 03:57:46.08+01:00 is 02:57:46.08, and 23:57:46.08-03:00
// falls on the next day. Without an offset the time is taken as UTC, and a date alone means
// midnight. The seventh decimal in 46.0800009 is dropped. A day that does not exist and hour 24
// are refused, not rolled over.
TEST(AdesTest, ParsesObservationTimesAsUtc) {
  using namespace std::chrono;
  const UtcTime expected = sys_days{2019y / 12 / 25} + 2h + 57min + 46s + 80ms;
  EXPECT_EQ(_parse_ades_time("2019-12-25T02:57:46.08Z"), expected);
  EXPECT_EQ(_parse_ades_time(" 2019-12-25T02:57:46.080000 "), expected);
  EXPECT_EQ(_parse_ades_time("2019-12-25T03:57:46.08+01:00"), expected);
  EXPECT_EQ(_parse_ades_time("2019-12-24T23:57:46.08-03:00"), expected);
  EXPECT_EQ(_parse_ades_time("2019-12-25 02:57:46.0800009"), expected);
  EXPECT_EQ(_parse_ades_time("2019-12-25"), UtcTime{sys_days{2019y / 12 / 25}});
  EXPECT_FALSE(_parse_ades_time("2019-02-30T00:00:00Z"));
  EXPECT_FALSE(_parse_ades_time("2019-12-25T24:00:00Z"));
  EXPECT_FALSE(_parse_ades_time("yesterday"));
  EXPECT_FALSE(_parse_ades_time(""));
}

// The six characters from offset 65 are four for the magnitude, a blank, and the band. 9.46 is
// rounded to 9.5 and aligned right; text is cut to four characters. Without a magnitude the band
// is blanked too. A line break inside the value refuses the record, as it would split one
// observation over two lines.
TEST(AdesTest, MagnitudeAndBandColumns) {
  auto line_with = [](const std::string& mag, const std::string& band) {
    return _format_ades_obs80_line({{"provID", "2019 AB12"}, {"stn", "F51"}, {"obsTime", "2019-12-25T02:57:46.08Z"},
                                    {"ra", "188.7365833"}, {"dec", "12.5824167"}, {"mag", mag}, {"band", band}});
  };
  EXPECT_EQ(line_with("9.46", "R")->substr(65, 6), " 9.5 R");
  EXPECT_EQ(line_with("", "R")->substr(65, 6), "      ");
  EXPECT_EQ(line_with("bright", "Vi")->substr(65, 6), "brig i");
  EXPECT_EQ(line_with("x", "")->substr(65, 6), "   x  ");
  EXPECT_FALSE(line_with("1\n.2", "V"));
  EXPECT_FALSE(line_with("1\r2", "V"));
}

struct BandCase {
  std::string mag;
  std::string band;
  char written;
};

// The names that keep their first character are matched whole and with their case: Gx is not among
// them and gives x, and vj gives j although Vj gives V.
TEST(AdesTest, BandsAreWrittenAsTheMpcWritesThem) {
  const std::vector<BandCase> cases = {
      // One character stays.
      {"18.5", "V", 'V'}, {"18.5", "R", 'R'}, {"18.5", "g", 'g'}, {"18.5", "o", 'o'}, {"18.5", "w", 'w'},
      // Johnson-Cousins and Gaia names keep their first character.
      {"18.5", "Vj", 'V'}, {"18.5", "VR", 'V'}, {"18.5", "Rc", 'R'}, {"18.5", "Ic", 'I'}, {"18.5", "Bj", 'B'},
      {"18.5", "Uj", 'U'}, {"18.5", "Gb", 'G'}, {"18.5", "Gr", 'G'},
      // Every other two-character name gives its second.
      {"18.5", "Sg", 'g'}, {"18.5", "Sr", 'r'}, {"18.5", "Si", 'i'}, {"18.5", "Sz", 'z'}, {"18.5", "Sy", 'y'},
      {"18.5", "Sw", 'w'}, {"18.5", "Su", 'u'}, {"18.5", "Ao", 'o'}, {"18.5", "Ac", 'c'}, {"18.5", "Pg", 'g'},
      {"18.5", "Pw", 'w'}, {"18.5", "Pi", 'i'}, {"18.5", "Gx", 'x'}, {"18.5", "vj", 'j'},
      // No ADES band: the first character, as before.
      {"18.5", "Vjx", 'V'},
      // Blank without a band or without a magnitude.
      {"18.5", "", ' '}, {"", "Sg", ' '}, {"", "V", ' '},
  };
  for (const auto& c : cases) {
    const auto line =
        _format_ades_obs80_line({{"provID", "2019 AB12"}, {"stn", "F51"}, {"obsTime", "2019-12-25T02:57:46.08Z"},
                                 {"ra", "188.7365833"}, {"dec", "12.5824167"}, {"mag", c.mag}, {"band", c.band}});
    ASSERT_TRUE(line) << c.band;
    EXPECT_EQ((*line)[70], c.written) << "band '" << c.band << "'";
    EXPECT_EQ(line->size(), 80u);
  }
}

// The good record has no magnitude or band, so it shows that these are optional. Each broken copy
// changes one field, which ties the refusal to that field.
TEST(AdesTest, RecordsNeedTimeCoordinatesStationAndObject) {
  const AdesRecord good{{"provID", "2019 AB12"}, {"stn", "F51"}, {"obsTime", "2019-12-25T02:57:46.08Z"},
                        {"ra", "188.7365833"}, {"dec", "12.5824167"}};
  EXPECT_EQ(_format_ades_obs80_line(good),
            "     K19A12B  C2019 12 25.12345 12 34 56.78 +12 34 56.7                      F51");
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"stn", "F5"}, {"stn", "F5;"}, {"stn", ""}, {"obsTime", "soon"}, {"ra", ""}, {"provID", ""}}) {
    AdesRecord broken = good;
    for (auto& field : broken) {
      if (field.first == name) field.second = value;
    }
    EXPECT_FALSE(_format_ades_obs80_line(broken)) << name << "=" << value;
  }
  AdesRecord long_station = good;
  // Index 1 is stn in the record above, so the order of its fields matters here. A station code
  // that is too long is cut to three characters and keeps its case; one that is too short is
  // refused.
  long_station[1].second = "f51xyz";
  EXPECT_EQ(_format_ades_obs80_line(long_station)->substr(77), "f51");
}

// The two records differ in form but must give the same line: the first has a mode and an empty
// remarks element, the second has no mode and wraps its time in CDATA. The station in obsContext
// lies outside the records.
const std::string NAMESPACED_XML = R"(<?xml version="1.0" encoding="UTF-8"?>
<ades xmlns="https://www.minorplanetcenter.net/iau/ades" version="2022">
  <obsBlock>
    <obsContext><observatory><mpcCode>F51</mpcCode></observatory></obsContext>
    <obsData>
      <optical>
        <provID>2019 AB12</provID>
        <mode>CCD</mode>
        <stn>F51</stn>
        <obsTime>2019-12-25T02:57:46.08Z</obsTime>
        <ra>188.7365833</ra>
        <dec>12.5824167</dec>
        <mag>18.5</mag>
        <band>V</band>
        <remarks/>
      </optical>
      <optical>
        <provID>2019 AB12</provID>
        <stn>F51</stn>
        <obsTime><![CDATA[2019-12-25T02:57:46.08Z]]></obsTime>
        <ra>188.7365833</ra>
        <dec>12.5824167</dec>
        <mag>18.5</mag>
        <band>V</band>
      </optical>
    </obsData>
  </obsBlock>
</ades>)";

TEST(AdesTest, XmlWithDefaultNamespaceConverts) {
  const AdesConversion result = convert_ades_text_to_obs80(NAMESPACED_XML);
  EXPECT_EQ(result.converted, 2u);
  EXPECT_EQ(result.text, EXPECTED_LINE + "\n" + EXPECTED_LINE);
  EXPECT_THAT(result.notes, ElementsAre(std::string(ADES_CONVERTED_NOTE)));
  const auto rows = _ades_xml_rows(NAMESPACED_XML);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].front(), (std::pair<std::string, std::string>{"provID", "2019 AB12"}));
  // The first record has nine child elements; the empty remarks element gives no field, which
  // leaves eight.
  EXPECT_EQ(rows[0].size(), 8u);
}

// The tail decides whether the document is well formed, as it has to close the ades element. Each
// record is about 190 characters, so 3000 of them make more than 500,000. The comment in each
// record holds a ">" that must not be taken for the end of a tag.
std::string large_document(int records, const std::string& tail) {
  std::string xml = "<?xml version=\"1.0\"?>\n<!-- many -->\n<ades xmlns=\"urn:ades\"><obsBlock>"
                    "<obsContext><observatory><mpcCode>F51</mpcCode></observatory></obsContext><obsData>\n";
  for (int i = 0; i < records; ++i) {
    xml += "  <optical><provID>2019 AB12</provID><stn>F51</stn><obsTime>2019-12-25T02:57:46.08Z</obsTime>"
           "<ra>188.7365833</ra><dec>12.5824167</dec><mag>18.5</mag><band>V</band><!-- a > b --></optical>\n";
  }
  return xml + "</obsData></obsBlock>" + tail;
}

TEST(AdesTest, LargeXmlDocumentsConvertPieceByPiece) {
  const AdesConversion result = convert_ades_text_to_obs80(large_document(3000, "</ades>\n"));
  EXPECT_EQ(result.converted, 3000u);
  const auto lines = split_lines(result.text);
  ASSERT_EQ(lines.size(), 3000u);
  EXPECT_EQ(lines.front(), EXPECTED_LINE);
  EXPECT_EQ(lines.back(), EXPECTED_LINE);

  // The fault lies after the last record each time: a wrong closing tag, a missing one, a second
  // root, and text behind the root. The 3000 good records before it must not be returned, so a
  // document converts whole or not at all.
  for (const std::string& broken : {large_document(3000, "</adesX>"), large_document(3000, ""),
                                    large_document(3000, "</ades><ades/>"), large_document(3000, "</ades>junk")}) {
    const AdesConversion refused = convert_ades_text_to_obs80(broken);
    EXPECT_EQ(refused.converted, 0u);
    EXPECT_EQ(refused.text, broken);
    EXPECT_TRUE(refused.notes.empty());
  }
}

// A single value of 100,000 characters must not be cut, and the fields on both sides of it must
// stay in the same record. The blanks around the remarks are trimmed.
TEST(AdesTest, RecordLargerThanOneParsePieceKeepsAllItsFields) {
  const std::string remarks(100000, 'x');
  const std::string xml = "<ades><optical><provID>2019 AB12</provID><remarks> " + remarks +
                          " </remarks><stn>F51</stn><obsTime>2019-12-25T02:57:46.08Z</obsTime>"
                          "<ra>188.7365833</ra><dec>12.5824167</dec><mag>18.5</mag><band>V</band></optical></ades>";
  const auto rows = _ades_xml_rows(xml);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].size(), 8u);
  EXPECT_EQ(_ades_field(rows[0], {"remarks"}), remarks);
  EXPECT_EQ(convert_ades_text_to_obs80(xml).text, EXPECTED_LINE);
}

// Records inside elements that each outgrow a parse piece, nested deeper
// than the pieces are cut, at every depth of the document.
TEST(AdesTest, RecordsInNestedLargeElementsAreAllFound) {
  const std::string optical =
      "<optical><provID>2019 AB12</provID><stn>F51</stn><obsTime>2019-12-25T02:57:46.08Z</obsTime>"
      "<ra>188.7365833</ra><dec>12.5824167</dec><mag>18.5</mag><band>V</band></optical>";
  std::string filler;
  for (int i = 0; i < 1000; ++i) filler += optical;
  // Each level adds one record after its opening tag and one before its closing tag, around the
  // 1000 in the middle: with 20 levels that is 1000 + 2 * 20 = 1040 rows. The loose text in front
  // of the first record must not disturb the reading.
  for (int levels : {1, 3, 20}) {
    std::string xml;
    for (int level = 0; level < levels; ++level) xml += "<block" + std::to_string(level) + "> text " + optical;
    xml += filler;
    for (int level = levels - 1; level >= 0; --level) xml += optical + "</block" + std::to_string(level) + ">";
    ASSERT_GT(xml.size(), 100000u);
    const auto rows = _ades_xml_rows(xml);
    EXPECT_EQ(rows.size(), 1000u + 2u * static_cast<std::size_t>(levels)) << levels;
    EXPECT_EQ(convert_ades_text_to_obs80(xml).converted, rows.size()) << levels;
    // The last closing tag is </block0>, nine characters at each depth tried, so this puts an
    // unclosed element just inside the root. That one error must void the rows already read.
    xml.insert(xml.size() - 9, "<x>");
    EXPECT_TRUE(_ades_xml_rows(xml).empty()) << levels;
  }
}

// The second trkSub holds blanks alone and must not replace abc. This differs from repeated PSV
// columns, where the later one wins. The tracklet is written from the first column on.
TEST(AdesTest, XmlPrefixedNamesLoseTheirPrefix) {
  const std::string xml =
      "<a:ades xmlns:a=\"urn:x\"><a:optical><a:trkSub>abc</a:trkSub><a:stn>F51</a:stn>"
      "<a:obsTime>2019-12-25T02:57:46.08Z</a:obsTime><a:ra>188.7365833</a:ra><a:dec>12.5824167</a:dec>"
      "<a:trkSub>  </a:trkSub></a:optical></a:ades>";
  const AdesConversion result = convert_ades_text_to_obs80(xml);
  EXPECT_EQ(result.converted, 1u);
  EXPECT_EQ(result.text.substr(0, 12), "abc         ");
}

// The record would be complete if the entity were expanded. A document type refuses the whole
// text, so entities that refer to each other cannot grow it.
TEST(AdesTest, XmlWithDocumentTypeIsRefused) {
  const std::string xml =
      "<?xml version=\"1.0\"?><!DOCTYPE ades [<!ENTITY a \"188.7365833\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
      "<ades><optical><trkSub>abc</trkSub><stn>F51</stn><obsTime>2019-12-25T02:57:46.08Z</obsTime>"
      "<ra>&a;</ra><dec>12.5</dec></optical></ades>";
  EXPECT_TRUE(_ades_xml_rows(xml).empty());
  EXPECT_EQ(convert_ades_text_to_obs80(xml).text, xml);
}

TEST(AdesTest, HostileInputIsSurvivedQuickly) {
  std::string wide = "obsTime|ra|dec";
  for (int i = 0; i < 10000; ++i) wide += "|c" + std::to_string(i);
  wide += "\n";
  // 10,000 bars make 10,001 empty values for a header of 10,003 columns. Such rows still count as
  // ADES records, which is why the conversion of all 1010 ends with the note that nothing
  // converted.
  for (int row = 0; row < 10; ++row) wide += std::string(10000, '|') + "\n";
  EXPECT_EQ(_ades_psv_rows(wide).size(), 10u);
  for (int row = 0; row < 1000; ++row) wide += std::string(10000, '|') + "\n";
  EXPECT_THAT(convert_ades_text_to_obs80(wide).notes, ElementsAre(std::string(ADES_NOTHING_CONVERTED_NOTE)));

  // 200,000 nested elements, first unclosed and then closed. Neither holds a record, so both give
  // no rows; what matters is that the depth does not exhaust the stack.
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  EXPECT_TRUE(_ades_xml_rows(deep).empty());
  for (int i = 0; i < 200000; ++i) deep += "</a>";
  EXPECT_TRUE(_ades_xml_rows(deep).empty());

  std::string binary = PSV_HEADER + "\n" + PSV_RECORD;
  // Index 20 is the bar after trkSub in the header, so the zero byte replaces a separator and not
  // a character of a name.
  binary[20] = '\0';
  binary += "\xff\xfe\x80|\0|\xc3";
  EXPECT_NO_THROW(convert_ades_text_to_obs80(binary));
  constexpr char XML_WITH_NUL[] = "<ades><optical><ra>1\0</ra></optical></ades>";
  // The length is given explicitly because a string made from the pointer alone would end at the
  // zero byte inside the ra element. Minus 1 leaves out the terminator of the literal.
  const std::string xml_with_nul(XML_WITH_NUL, sizeof XML_WITH_NUL - 1);
  EXPECT_NO_THROW(convert_ades_text_to_obs80(xml_with_nul));
  EXPECT_NO_THROW(convert_ades_text_to_obs80("\xef\xbb\xbf<ades>\xff\xfe</ades>"));
}

// Per file: records converted and records skipped, with the reason for skips
// written beside the case.
struct FileCase {
  std::string file;
  std::size_t converted;
  // -1 stands for a file without ADES records, which must come back unchanged and without notes.
  int skipped;
};

TEST(AdesTest, ConvertsTheReferenceFiles) {
  const std::vector<FileCase> cases = {
      {"G96_20131004_1A_N20016_01_0001.mpcd.xml.psv", 92, 0},
      {"hst250_pass.psv", 15, 0},
      {"T12_2022KW_obs.xml", 4, 0},
      {"pairs/2023MQ5.psv", 2, 0},
      {"pairs/2023MQ5.xml", 2, 0},
      {"pairs/85_test_nosplit.xml", 5, 0},
      {"pairs/K20Q04A_test.xml", 12, 0},
      {"pairs/gb_trksub.xml", 4, 0},
      {"pairs/provid_no_trksub.xml", 4, 0},
      {"pairs/trksub_sub.xml", 3, 0},
      {"pairs/band_conversions.xml", 2, 0},
      // Occultations carry raStar/decStar, not ra/dec: no ADES record at all.
      {"pairs/319.psv", 0, -1},
      {"pairs/319.xml", 0, -1},
  };
  for (const auto& c : cases) {
    const std::string text = read_data(c.file);
    // A missing file reads as empty text, and empty text converts to nothing without notes.
    // Without this check the cases marked -1 would pass with their files absent.
    ASSERT_FALSE(text.empty()) << c.file;
    const AdesConversion result = convert_ades_text_to_obs80(text);
    EXPECT_EQ(result.converted, c.converted) << c.file;
    if (c.skipped < 0) {
      EXPECT_TRUE(result.notes.empty()) << c.file;
      EXPECT_EQ(result.text, text) << c.file;
      continue;
    }
    std::vector<std::string> notes{std::string(ADES_CONVERTED_NOTE)};
    if (c.skipped > 0) notes.push_back(skip_note(c.skipped));
    EXPECT_EQ(result.notes, notes) << c.file;
    for (const std::string& line : split_lines(result.text)) EXPECT_EQ(line.size(), 80u) << c.file;
  }
}

// std::stod skips leading blanks and stops at the first character that is not part of a number, so
// a field may be wider than its value. It throws when the field holds no number.
double number_at(const std::string& line, std::size_t pos, std::size_t len) {
  return std::stod(line.substr(pos, len));
}

// Strips blanks alone, and gives an empty string for a field that is blank throughout.
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The MPC's own converter keeps the full precision, notes, catalogue letters
// and trkSub placement; our lines carry the fixed obs80 precision and blank
// those columns. Where both follow the same rule the values agree to our
// rounding.
TEST(AdesTest, AgreesWithTheMpcConverterWhereTheRulesMeet) {
  struct Pair {
    std::string input;
    std::string expected;
  };
  const std::vector<Pair> pairs = {
      {"pairs/K20Q04A_test.xml", "pairs/K20Q04A_test.obs"},
      {"pairs/85_test_nosplit.xml", "pairs/85_test.obs"},
      {"pairs/gb_trksub.xml", "pairs/gb_trksub.obs"},
      {"pairs/provid_no_trksub.xml", "pairs/provid_no_trksub.obs"},
      // ATLAS orange, Ao, is written o.
      {"pairs/trksub_sub.xml", "pairs/trksub_sub.obs"},
      // VR is written V, Sloan g, Sg, is written g.
      {"pairs/band_conversions.xml", "pairs/band_conversions.obs"},
  };
  for (const auto& pair : pairs) {
    const auto ours = split_lines(convert_ades_text_to_obs80(read_data(pair.input)).text);
    std::vector<std::string> theirs;
    for (const std::string& line : split_lines(read_data(pair.expected))) {
      // The length is tested before column 15 is read, so short lines are not indexed past their
      // end. What remains is matched with our lines by position, so both files must list the
      // observations in the same order.
      if (line.size() == 80 && line[14] == 'C') theirs.push_back(line);
    }
    // Less or equal, since a reference file may hold more lines than its ADES file has records:
    // 85_test.obs has one more.
    ASSERT_LE(ours.size(), theirs.size()) << pair.input;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      const std::string& a = ours[i];
      const std::string& b = theirs[i];
      SCOPED_TRACE(pair.input + ": " + a + " vs " + b);
      // Compared without blanks because the two converters place a tracklet at different columns
      // of the object field.
      EXPECT_EQ(trimmed(a.substr(0, 12)), trimmed(b.substr(0, 12)));
      EXPECT_EQ(a.substr(14, 9), b.substr(14, 9));
      // The reference may carry one decimal more than our five, hence nine characters against
      // eight. The tolerance is half a unit of our last decimal, 0.000005, with a little room for
      // binary fractions; the seconds, arcseconds and magnitudes below follow the same pattern.
      EXPECT_NEAR(number_at(a, 23, 8), number_at(b, 23, 9), 0.0000051);
      // Hours and minutes must match exactly, and so must the sign, degrees and minutes of the
      // declination below; rounding is allowed for in the last part alone.
      EXPECT_EQ(a.substr(32, 6), b.substr(32, 6));
      EXPECT_NEAR(number_at(a, 38, 5), number_at(b, 38, 6), 0.0051);
      EXPECT_EQ(a.substr(44, 7), b.substr(44, 7));
      EXPECT_NEAR(number_at(a, 51, 4), number_at(b, 51, 5), 0.051);
      EXPECT_NEAR(number_at(a, 65, 4), number_at(b, 65, 5), 0.051);
      EXPECT_EQ(a[70], b[70]);
      EXPECT_EQ(a.substr(77), b.substr(77));
    }
  }
}

}  // namespace
}  // namespace vemora
