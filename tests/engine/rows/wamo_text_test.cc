// SPDX-License-Identifier: BSD-3-Clause
#include "engine/rows/wamo_text.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/formats/obs80.h"

namespace vemora {
namespace {

// Pins the small text readers that take WAMO status sentences and submission IDs apart: prefixes,
// codes, identifications, references, times and stations. Most tests run a table of inputs through
// one reader or a pair of them and print the input on a mismatch. Where a strict and a loose
// reader exist, both see the same text, so the table shows where they part. This helper turns an
// optional time into text, with "absent" for no time, so that failed parses fit in the same
// tables.
std::string iso(const std::optional<UtcTime>& t) { return t ? _format_time_iso(t) : "absent"; }

TEST(WamoText, StripInputPrefix) {
  struct Case {
    std::string text, line, expected;
  };
  // Text and line are both trimmed before they are compared, and one bar after the line is
  // dropped: "LINE || x" keeps its second bar. A leading bar goes even when the line is not there,
  // but a different text before the bar stays. An empty line removes nothing.
  std::vector<Case> cases = {
      {"  LINE | found ", " LINE ", "found"},
      {"LINE found", "LINE", "found"},
      {"| found", "LINE", "found"},
      {"other | found", "LINE", "other | found"},
      {"LINE", "", "LINE"},
      {"", "LINE", ""},
      {"LINE || x", "LINE", "| x"},
  };
  for (const auto& c : cases) EXPECT_EQ(_strip_input_prefix(c.text, c.line), c.expected) << c.text;
}

TEST(WamoText, NormalizeValues) {
  // Brackets and punctuation are taken from the ends only, so blanks inside a value survive.
  EXPECT_EQ(_normalize_token_value("  (abc123). "), "abc123");
  EXPECT_EQ(_normalize_token_value(":;,.()"), "");
  EXPECT_EQ(_normalize_token_value("\t(a b)\n"), "a b");
  // An identification ends at the words by, via, with or from, in either case, even when nothing
  // follows the word.
  EXPECT_EQ(_normalize_identified_value("(2019 AN5 by F51)"), "2019 AN5");
  EXPECT_EQ(_normalize_identified_value("2019 AN5 VIA mpc from x"), "2019 AN5");
  EXPECT_EQ(_normalize_identified_value("2019 AN5 with  stuff"), "2019 AN5");
  EXPECT_EQ(_normalize_identified_value("C/2020 F3 from"), "C/2020 F3");
  EXPECT_EQ(_normalize_identified_value("29149"), "29149");
}

TEST(WamoText, TimeTags) {
  struct Case {
    std::string text;
    bool timetag;
  };
  // Two shapes count: a separate run of at least 14 digits, and a full date and time joined by T
  // with seconds. A letter or underscore directly before the digits spoils the first shape. For
  // the second, a fraction and an underscore suffix may follow, but a plain Z may not.
  std::vector<Case> cases = {
      {"20191225031245", true},
      {"x 20191225031245 y", true},
      {"201912250312451", true},  // all digits, 14 or more
      {"a201912250312451", false},
      {"x_20191225031245", false},
      {"2019-12-25T03:12:45", true},
      {"(2019-12-25T03:12:45.123_X)", true},
      {"2019-12-25T03:12:45.123_0000FzZw", true},
      {"2019-12-25T03:12:45Z", false},
      {"1799-12-25T03:12:45", false},
      {"2019-12-25 03:12:45", false},
      {"JueAhg010000566w0100000Te", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(_looks_like_timetag(c.text), c.timetag) << c.text;

  // The token test is looser: a bare date, or a time without seconds, is enough.
  EXPECT_TRUE(_looks_like_timetag_token("2019-12-25"));
  EXPECT_TRUE(_looks_like_timetag_token(" 2019-12-25 03:12 UTC "));
  EXPECT_TRUE(_looks_like_timetag_token("20191225031245_rest"));
  EXPECT_FALSE(_looks_like_timetag_token("found"));
  EXPECT_FALSE(_looks_like_timetag_token("   "));
}

TEST(WamoText, CodeTests) {
  struct Case {
    std::string value;
    bool wamo_code, code_like;
  };
  // The two tests overlap but neither contains the other. "well-known" passes as a WAMO code
  // without a digit but is not code-like; "abc12" is code-like but too short for a WAMO code.
  // Forty letters and a digit make 41 characters, too long for a WAMO code yet still code-like.
  // Digits alone pass neither test.
  std::vector<Case> cases = {
      {"JueAhg010000566w0100000Te", true, true},
      {"(JueAhg010000566w0100000Te).", true, true},
      {"abc12", false, true},
      {"123456789", false, false},
      {"abcdefgh", false, false},
      {"well-known", true, false},
      {"ab~._+*/-1", true, true},
      {"ab#cd1234", false, true},
      {std::string(40, 'a') + "1", false, true},
      {"20191225031245x", true, true},
      {"a 20191225031245", false, false},
      {"2019-12-25T03:12:45", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_is_wamo_code(c.value), c.wamo_code) << c.value;
    EXPECT_EQ(_is_code_like_token(c.value), c.code_like) << c.value;
  }
}

TEST(WamoText, CodesInText) {
  struct Case {
    std::string text, code, raw_code;
  };
  // A code in brackets is preferred, and loose words are searched when no bracket holds one. The
  // raw reader also accepts short codes such as C2005 or x1, which the strict one passes over. The
  // long case has 51 characters: after a first piece of 40 letters, the remaining 11 give
  // "aaaaa1b2c3d".
  std::vector<Case> cases = {
      {"LINE (JueAhg010000566w0100000Te) has been identified as (29149)", "JueAhg010000566w0100000Te",
       "JueAhg010000566w0100000Te"},
      {"(29149) then (. X1b2c3 .)", "X1b2c3", "X1b2c3"},
      {"no group C2005 here ab-12345", "ab-12345", "C2005"},
      {"(abc\n123456x) K1", "123456x", "123456x"},
      {std::string(45, 'a') + "1b2c3d", "aaaaa1b2c3d", "aaaaa1b2c3d"},
      {"just words", "", ""},
      {"(x1)", "", "x1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_extract_wamo_code_from_text(c.text), c.code) << c.text;
    EXPECT_EQ(_extract_raw_wamo_code_from_text(c.text), c.raw_code) << c.text;
  }
}

TEST(WamoText, IdentificationsAndReferences) {
  struct Case {
    std::string text, identified;
  };
  // The phrase must start at a word boundary, so "unidentified as" does not match, but no blank is
  // needed after it. The value ends at a comma, a semicolon or a word such as "by".
  std::vector<Case> cases = {
      {"found; identified as (2019 AN5)", "2019 AN5"},
      {"Identified As 2019 AB1 by F51, published", "2019 AB1"},
      {"identified as\n", ""},
      {"unidentified as 2019 AB1", ""},
      {"identified as) 2019 AB1; x", "2019 AB1"},
      {"identified asX", "X"},
      {"nothing", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(_extract_identified_as_from_text(c.text), c.identified) << c.text;

  // The reference is returned as written, with its inner blanks and letter case, but without a
  // trailing full stop or hyphen.
  EXPECT_EQ(_extract_mps_reference_from_text("published in MPS   145016."), "MPS   145016");
  EXPECT_EQ(_extract_mps_reference_from_text("in mps 12-ab-"), "mps 12-ab");
  // MPS has to be a word of its own: the one inside xMPS is skipped and the search goes on to the
  // next.
  EXPECT_EQ(_extract_mps_reference_from_text("xMPS 1 and MPS 2"), "MPS 2");
  EXPECT_EQ(_extract_mps_reference_from_text("MPS_1"), "");
}

TEST(WamoText, SubmissionTimes) {
  struct Case {
    std::string text, expected;
  };
  // Fractions are cut off, and a longer digit run is read by its first 14 digits. An offset counts
  // only in the form without seconds: 03:12+02:00 becomes 01:12, while 03:12:45+02:00 stays
  // 03:12:45. An impossible date such as 30 February does not end the search, so a later valid
  // time in the same text is still found.
  std::vector<Case> cases = {
      {"2019-12-25T03:12:45.123_0000FzZw", "2019-12-25 03:12:45"},
      {"(20191225031245)", "2019-12-25 03:12:45"},
      {"2019-12-25 03:12 UTC", "2019-12-25 03:12:00"},
      {"x 2019-12-25 03:12:45 y", "2019-12-25 03:12:45"},
      {"2019-12-25T03:12:45+02:00", "2019-12-25 03:12:45"},
      {"2019-12-25T03:12+02:00", "2019-12-25 01:12:00"},
      {"20191225T031245Z", "2019-12-25 03:12:45"},
      {"2019-12-25", "2019-12-25 00:00:00"},
      {"((2019-12-25T03:12Z))", "2019-12-25 03:12:00"},
      {"id 20191225031245999", "2019-12-25 03:12:45"},
      {"2019-13-25T03:12:45", "absent"},
      {"2019-02-30 00:00:00 and 20200101000000", "2020-01-01 00:00:00"},
      {"99991399999999", "absent"},
      {"", "absent"},
      {"found", "absent"},
  };
  for (const auto& c : cases) EXPECT_EQ(iso(_parse_submission_datetime(c.text)), c.expected) << c.text;
}

TEST(WamoText, StripTimeTagPrefix) {
  struct Case {
    std::string text, expected;
  };
  // Tags are removed repeatedly, bracketed or bare, together with the bar behind them. Bracketed
  // text that is no time stays, as does a time with a letter stuck directly to its seconds.
  std::vector<Case> cases = {
      {"(2019-12-25T03:12:45.123_X) | found", "found"},
      {"(2019-12-25T03:12:45.123_X) (20191225031245) | found", "found"},
      {"2019-12-25T03:12:45.123_0000FzZw | 20191225031245abc published", "published"},
      {"(not a time) | found", "(not a time) | found"},
      {"(" + std::string(170, '1') + ") x", "(" + std::string(170, '1') + ") x"},
      {"2019-12-25T03:12:45x found", "2019-12-25T03:12:45x found"},
      {"  found  ", "found"},
      {"(2019-12-25)", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(_strip_timetag_prefix(c.text), c.expected) << c.text;
}

TEST(WamoText, LastTabAndStations) {
  // Blank fields at the end are skipped, so the result is the last field with content, trimmed.
  EXPECT_EQ(_status_decoded_last_tab("a\tb\t c \t \t"), "c");
  EXPECT_EQ(_status_decoded_last_tab("  plain  "), "plain");
  EXPECT_EQ(_status_decoded_last_tab("\t \t"), "");
  EXPECT_EQ(_status_decoded_last_tab(""), "");

  // The station is the first three characters of the first non-empty piece after an underscore, in
  // upper case: "_0000566w" gives 000 and "_f51_01" gives F51.
  EXPECT_EQ(_extract_station_from_submission_id("2005-10-10T11:25:48.001_0000566w"), "000");
  EXPECT_EQ(_extract_station_from_submission_id("2019-12-25T03:12:45_f51_01"), "F51");
  EXPECT_EQ(_extract_station_from_submission_id("__g96__"), "G96");
  EXPECT_EQ(_extract_station_from_submission_id("nounderscore"), "");
  EXPECT_EQ(_extract_station_from_submission_id("___"), "");
}

// Hostile texts: all readers finish in linear time and without deep stacks.
TEST(WamoText, LongHostileTexts) {
  // Each text is about a million characters long. The last two repeat the beginnings of real
  // matches, so a reader that rescans the rest from every start would take quadratic time.
  std::vector<std::string> texts = {
      std::string(1 << 20, '('),
      std::string(1 << 19, '(') + std::string(1 << 19, ')'),
      std::string(1 << 20, '1'),
      [] {
        std::string s;
        while (s.size() < (1u << 20)) s += "identified as mps-";
        return s;
      }(),
      [] {
        std::string s;
        while (s.size() < (1u << 20)) s += "2019-12-25T03:12:45_-(";
        return s;
      }(),
  };
  // Apart from the length limit of 40 on a code, no result is compared; the point is that each
  // call returns.
  for (const auto& t : texts) {
    EXPECT_EQ(_extract_wamo_code_from_text(t).size() <= 40, true);
    _extract_raw_wamo_code_from_text(t);
    _extract_identified_as_from_text(t);
    _extract_mps_reference_from_text(t);
    _strip_timetag_prefix(t);
    _parse_submission_datetime(t);
    _looks_like_timetag_token(t);
    _status_decoded_last_tab(t);
    _extract_station_from_submission_id(t);
  }
}

}  // namespace
}  // namespace vemora
