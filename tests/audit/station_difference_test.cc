// SPDX-License-Identifier: BSD-3-Clause
#include "audit/station_difference.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/audit/audit_test_support.h"

namespace vemora::audit {
namespace {

using testing::comparison_row;

// Covers two decisions on station data: whether a comparison row counts as a difference, and which
// station code an SBX text names. Both are tables of cases run through one parameterised test
// each, followed by tests for missing fields and for very long texts.
struct DifferCase {
  const char* name;
  std::string mpc;
  std::string wamo;
  std::string future;
  bool differ;
};

class StationCodesDiffer : public ::testing::TestWithParam<DifferCase> {};

TEST_P(StationCodesDiffer, Decides) {
  const auto& c = GetParam();
  const auto row =
      comparison_row({{"mpc_station_code", c.mpc}, {"wamo_station", c.wamo}, {"future_observation_warning", c.future}});
  EXPECT_EQ(station_codes_differ(row), c.differ);
}

// A future warning of yes, trimmed and in any case, makes the row differ whatever the codes are.
// Otherwise an empty code on either side means no difference, and the WAMO code only has to be
// among the MPC codes: 568/T12 agrees with T12. MPC text that holds no code, such as Mauna, still
// counts as different from 568.
INSTANTIATE_TEST_SUITE_P(Rows, StationCodesDiffer,
                         ::testing::Values(DifferCase{"SameCode", "568", "568", "no", false},
                                           DifferCase{"WamoAmongTwoCodes", "568/T12", "T12", "no", false},
                                           DifferCase{"ListedCodes", "F51,G96", "G96", "no", false},
                                           DifferCase{"CaseAndBlanks", " f51 ", "f51", "no", false},
                                           DifferCase{"Different", "568", "T12", "no", true},
                                           DifferCase{"FutureWithEqualCodes", "568", "568", "yes", true},
                                           DifferCase{"FutureTrimmedAnyCase", "", "", " YES ", true},
                                           DifferCase{"NoMpcCode", "", "T12", "no", false},
                                           DifferCase{"NoWamoCode", "568", "", "no", false},
                                           DifferCase{"MpcTextWithoutCodeShape", "Mauna", "568", "no", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StationCodesDifferRow, MissingFieldsAreEmpty) {
  EXPECT_FALSE(station_codes_differ({}));
  EXPECT_TRUE(station_codes_differ({{"future_observation_warning", "yes"}}));
}

struct SbxCase {
  const char* name;
  std::string text;
  std::string code;
};

class ExtractSbxStationCode : public ::testing::TestWithParam<SbxCase> {};

TEST_P(ExtractSbxStationCode, FindsTheCode) { EXPECT_EQ(_extract_sbx_station_code(GetParam().text), GetParam().code); }

// A code is a capital letter or digit and two digits, followed by a hyphen or en dash. Codes at
// the start or after a comma or semicolon come first, and the last of them wins; only without one
// is a code at any word start accepted. A text containing "error" gives nothing, even with 502 or
// 568 before a dash. The byte strings are split before 568 because a hex escape would otherwise
// swallow the digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExtractSbxStationCode,
    ::testing::Values(
        SbxCase{"AtStart", "568 - Mauna Kea", "568"},
        SbxCase{"AfterCommaEnDash", "Palomar, F51 \xE2\x80\x93 Pan-STARRS 1", "F51"},
        SbxCase{"ErrorText", "HTTP Error 502 - Bad Gateway", ""}, SbxCase{"ErrorAnyCase", "568 - ERROR", ""},
        SbxCase{"Empty", "", ""},
        SbxCase{"LastListedWins",
                "SBX preliminary discovery credit (*), 2004 AB12, G96 - Mt. Lemmon Survey; 703 - Catalina", "703"},
        SbxCase{"CreditLine",
                "SBX discovery row, 2004 AB12, F51 - Pan-STARRS 1, Haleakala, observation 2004-01-01T10:00:00", "F51"},
        SbxCase{"NoBlanks", "x;T12-Tenerife", "T12"},
        SbxCase{"WordStartFallback", "Discovered at G96 - Mt. Lemmon and X12Y - no", "G96"},
        SbxCase{"FallbackNeedsWordStart", "ABCD - no code here", ""},
        SbxCase{"LowerCaseIsNoCode", "f51 - Pan-STARRS", ""}, SbxCase{"NoDash", "568 Mauna Kea", ""},
        SbxCase{"NonAsciiLetterBefore",
                "\xC3\xA4"
                "568 - x",
                ""},
        SbxCase{"NonBreakingSpaceBefore",
                "x\xC2\xA0"
                "568 - x",
                "568"},
        SbxCase{"TruncatedDash", "568 \xE2\x80", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExtractSbxStationCodeHostile, LongInputsStayLinear) {
  std::string text(200000, ' ');
  // Fills the text with near misses: a comma followed by the two-character A1. The last
  // replacement, at 199997, has only three characters left to cover, so the text grows by one to
  // 200001.
  for (std::size_t i = 0; i < text.size(); i += 7) text.replace(i, 4, ",A1 ");
  EXPECT_EQ(_extract_sbx_station_code(text), "");
  text += "Z99 -";
  // Z99 follows A1 and a blank, not a comma, so it is found through the word-start rule.
  EXPECT_EQ(_extract_sbx_station_code(text), "Z99");
  EXPECT_EQ(_extract_sbx_station_code(std::string(100000, '\0') + ";X01-"), "X01");
}

}  // namespace
}  // namespace vemora::audit
