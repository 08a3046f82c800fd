// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/identifiers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vemora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The line of the MPC's WAMO tutorial, 80 columns.
const std::string OBS80 = "29149         C2005 10 10.39002 02 57 12.16 +09 01 47.3          16.5 Vro5016703";
// Valid samples that both the classifier and the line reader tests build on. Near misses are
// derived from them, such as SUBMISSION + "_1", so a change in length or characters here shifts
// those cases too.
const std::string OBSID = "L4eBVG000000CfiO010000A9a";
const std::string SUBMISSION = "2024-05-02T21:03:35.001_0000FzZw";
const std::string BLOCK = "2024-05-02T21:03:35.001_0000FzZw_01";

// Start of the two-language warning for refused parts. The tests compare whole warnings, so a
// change of wording in the reader has to be repeated here and in the two endings below.
std::string prefix(int n) {
  return "Identifier line " + std::to_string(n) + " not sent / Kennungszeile " + std::to_string(n) +
         " nicht gesendet: ";
}
const std::string NO_KIND =
    " (no obsID, trkSub with station, submission ID, submission block ID or 80-column obs80 line / keine "
    "WAMO-Kennung).";
// This ending replaces the general one when a refused part has the form of a trkSub but no valid
// station follows, as in "5T0D452,703". Parts like "ab#c" get the general ending.
const std::string TRKSUB_NEEDS_STATION =
    " (a trkSub needs a three-character station code after one blank / ein trkSub braucht nach einem Leerzeichen "
    "einen dreistelligen Stationscode).";

// The whole text must fit one shape, and an empty kind means that none fits. Most refused rows
// change a single property of a valid sample: its length, one character, the month or hour, or the
// blank before the station. An obsID needs both letters and digits, whereas a trkSub may be digits
// alone.
TEST(Identifiers, ClassifiesEachKindByItsExactShape) {
  struct Case {
    std::string text;
    std::string_view kind;
  };
  const std::vector<Case> cases = {
      {OBS80, IDENTIFIER_OBS80},
      {OBS80 + " ", ""},  // 81 columns
      {OBSID, IDENTIFIER_OBSID},
      {"JueAhg010000566w0100000Te", IDENTIFIER_OBSID},
      {"L4eBVG000000CfiO010000A9", ""},    // 24 characters
      {"L4eBVG000000CfiO010000A9aX", ""},  // 26
      {"L4eBVG000000CfiO01000-A9a", ""},   // not a letter or digit
      {"0000000000000000000000000", ""},   // digits only
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", ""},   // letters only
      {SUBMISSION, IDENTIFIER_SUBMISSION_ID},
      {"2024-05-02T21:03:35.001_0000FzZ", ""},
      {"2024-13-02T21:03:35.001_0000FzZw", ""},  // month 13
      {"2024-05-02T24:03:35.001_0000FzZw", ""},  // hour 24
      {"2024-05-02 21:03:35.001_0000FzZw", ""},
      {"2024-05-02T21:03:35.01_0000FzZw", ""},
      {BLOCK, IDENTIFIER_SUBMISSION_BLOCK_ID},
      {SUBMISSION + "_1", ""},
      {SUBMISSION + "_0a", ""},
      {"5T0D452 703", IDENTIFIER_TRKSUB},
      {"A10TlFw F51", IDENTIFIER_TRKSUB},
      {"12345678 C51", IDENTIFIER_TRKSUB},
      {"123456789 C51", ""},  // trkSub of 9
      {"5T0D452 7030", ""},   // station of four
      {"5T0D452 70", ""},
      {"5T0D452 f51", ""},  // station codes are upper case
      {"5T0D452 FF1", ""},
      {"5T0D452  703", ""},  // one blank
      {"5T0D45_ 703", ""},
      {"5T0D452", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_identifier(c.text), c.kind) << "'" << c.text << "'";
}

struct ReadCase {
  std::string name;
  std::string text;
  std::vector<std::string> texts;  // "kind:text@line"
  std::vector<std::string> warnings;
};

// Flattens each identifier into one string, so that a single vector comparison covers kind, text,
// line number and order.
std::vector<std::string> described(const IdentifierList& list) {
  std::vector<std::string> out;
  for (const auto& id : list.identifiers) out.push_back(id.kind + ":" + id.text + "@" + std::to_string(id.line_number));
  return out;
}

TEST(Identifiers, ReadsLinesOfIdentifiers) {
  const std::vector<ReadCase> cases = {
      {"one per line", OBSID + "\n" + SUBMISSION + "\r\n" + BLOCK + "\r5T0D452 703\n",
       {"obsid:" + OBSID + "@1", "submission_id:" + SUBMISSION + "@2", "submission_block_id:" + BLOCK + "@3",
        "trksub:5T0D452 703@4"},
       {}},
      {"several per line with blanks, commas and semicolons",
       OBSID + " 5T0D452 703," + BLOCK + " ;  A10TlFw\tF51;" + SUBMISSION,
       {"obsid:" + OBSID + "@1", "trksub:5T0D452 703@1", "submission_block_id:" + BLOCK + "@1",
        "trksub:A10TlFw F51@1", "submission_id:" + SUBMISSION + "@1"},
       {}},
      {"obs80 lines stay whole lines", OBS80 + "\n" + OBSID,
       {"obs80:" + OBS80 + "@1", "obsid:" + OBSID + "@2"},
       {}},
      {"blank lines, comments and a byte-order mark", "\xEF\xBB\xBF# my ids\n\n   \n  # more\n" + OBSID,
       {"obsid:" + OBSID + "@5"},
       {}},
      {"the header of an obs80 submission names nothing",
       "COD 703\nCON J. Smith, 1 Road, Town\nOBS J. Smith\nACK batch 123\nAC2 me@example.org\nNET Gaia-DR2\n" +
           OBSID + "\nCODA 703",
       {"obsid:" + OBSID + "@7", "trksub:CODA 703@8"},
       {}},
      {"a station after a comma is no pair", "5T0D452,703",
       {},
       {prefix(1) + "'5T0D452', '703'" + TRKSUB_NEEDS_STATION}},
      {"a four-character station", "5T0D452 7030\n" + OBSID,
       {"obsid:" + OBSID + "@2"},
       {prefix(1) + "'5T0D452', '7030'" + TRKSUB_NEEDS_STATION}},
      {"good and bad on one line give one warning", OBSID + " ab#c 2024-05-02 " + SUBMISSION,
       {"obsid:" + OBSID + "@1", "submission_id:" + SUBMISSION + "@1"},
       {prefix(1) + "'ab#c', '2024-05-02'" + NO_KIND}},
      {"an obs80 line of 81 columns", OBS80 + " ",
       {},
       {prefix(1) + "'" + OBS80.substr(0, 60) + "...' (81 characters) (an obs80 line must be exactly 80 columns "
                    "wide / eine obs80-Zeile muss genau 80 Spalten breit sein)."}},
      {"repeats are asked once", OBSID + "\n5T0D452 703\n" + OBSID + ", 5T0D452 703",
       {"obsid:" + OBSID + "@1", "trksub:5T0D452 703@2"},
       {"Identifier line 3 repeats line 1, asked once / Kennungszeile 3 wiederholt Zeile 1, einmal gefragt: '" +
            OBSID + "'.",
        "Identifier line 3 repeats line 2, asked once / Kennungszeile 3 wiederholt Zeile 2, einmal gefragt: "
        "'5T0D452 703'."}},
      {"a line of junk names its first five parts", "a! b! c! d! e! f! g!",
       {},
       {prefix(1) + "'a!', 'b!', 'c!', 'd!', 'e!' and 2 more" + NO_KIND}},
      {"an identifier of 500 characters", std::string(500, 'x'),
       {},
       {prefix(1) + "'" + std::string(60, 'x') + "...' (500 characters)" + NO_KIND}},
      {"binary bytes are shown escaped", std::string("\x01\xff\x00z", 4) + "\n" + OBSID,
       {"obsid:" + OBSID + "@2"},
       {prefix(1) + "'\\x01\\xFF\\x00z'" + NO_KIND}},
  };
  for (const auto& c : cases) {
    const IdentifierList list = read_identifier_lines(c.text);
    EXPECT_EQ(described(list), c.texts) << c.name;
    EXPECT_EQ(list.warnings, c.warnings) << c.name;
  }
}

TEST(Identifiers, ManyObsIdsAreEachAskedOnceAndWarningsStayBounded) {
  std::string text;
  char id[32];
  for (int i = 0; i < 100000; ++i) {
    // The 16 fixed characters and nine padded digits make the 25 an obsID needs; without the
    // padding, small numbers would give too short an id.
    std::snprintf(id, sizeof id, "L4eBVG000000CfiO%09d", i % 60000);
    text += id;
    text += '\n';
  }
  const IdentifierList list = read_identifier_lines(text);
  // back() on an empty vector is undefined, so the size has to be settled first.
  ASSERT_EQ(list.identifiers.size(), 60000u);
  EXPECT_EQ(list.identifiers.back().line_number, 60000u);
  // 40,000 repeats: the first thousand named, the rest counted once.
  ASSERT_EQ(list.warnings.size(), MAX_IDENTIFIER_LINE_WARNINGS + 1);
  EXPECT_EQ(list.warnings.front(),
            "Identifier line 60001 repeats line 1, asked once / Kennungszeile 60001 wiederholt Zeile 1, einmal "
            "gefragt: 'L4eBVG000000CfiO000000000'.");
  EXPECT_EQ(list.warnings.back(),
            "39000 more identifier warnings not shown (lines 61001 to 100000) / 39000 weitere Kennungswarnungen "
            "nicht gezeigt (Zeilen 61001 bis 100000).");
}

// A CRLF counts as one line end, the empty line between two breaks is kept, and a break at the
// very end opens no further line.
TEST(Identifiers, EmptyInputAsksNothing) {
  const IdentifierList list = read_identifier_lines("");
  EXPECT_THAT(list.identifiers, IsEmpty());
  EXPECT_THAT(list.warnings, IsEmpty());
  EXPECT_THAT(split_input_lines("a\r\n\nb\rc\n"), ElementsAre("a", "", "b", "c"));
}

}  // namespace
}  // namespace vemora
