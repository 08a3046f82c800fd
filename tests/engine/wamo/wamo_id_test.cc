// SPDX-License-Identifier: BSD-3-Clause
#include "engine/wamo/wamo_id.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vemora {
namespace {

using nlohmann::json;

// The date is turned into a count of days and the time of day is added to it. Dates before 1970
// give negative counts, so the tests can use the years 1700 and 1799 too.
UtcTime at(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
  using namespace std::chrono;
  return UtcTime{sys_days{year{y} / mo / d}} + hours{h} + minutes{mi} + seconds{s};
}

// The two times differ on purpose: a row's submission time then shows whether the check kept it or
// put the observation time in its place.
const UtcTime OBSERVED = at(2019, 12, 25, 2, 57, 46);
const UtcTime SUBMITTED = at(2019, 12, 26, 10, 0, 0);

// The source is set to found, since the pass over many rows leaves other sources alone. Pass
// nullopt as the last argument for a row without a submission time.
WamoMatchRow found_row(json payload, std::string status_decoded, std::optional<UtcTime> submitted = SUBMITTED) {
  WamoMatchRow row;
  row.source = "found";
  row.status_decoded = std::move(status_decoded);
  row.raw_payload = std::move(payload);
  row.submitted_at = submitted;
  row.observation_datetime = OBSERVED;
  return row;
}

// The code is put into the item's wamo_code field; the members after it describe the row once the
// check has run.
struct LengthCase {
  std::string name;
  std::string code;
  std::string expected_code;
  bool valid;
  std::string warning;
  std::string reason;
  std::optional<UtcTime> submitted;
  bool inferred;
};

class WamoIdLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(WamoIdLength, JudgesTheRawCodeByItsLength) {
  const LengthCase& c = GetParam();
  // The parenthesised text in the status is a decoy: the code of the item has to win over it.
  WamoMatchRow row = found_row({{"wamo_code", c.code}}, "found (other1234567)");
  // A preset reason shows whether the check replaced it or left it alone.
  row.reason = "before";
  _check_wamo_id(row);
  EXPECT_EQ(row.wamo_code, c.expected_code);
  EXPECT_EQ(row.wamo_code_is_valid, c.valid);
  EXPECT_EQ(row.wamo_code_warning, c.warning);
  EXPECT_EQ(row.reason, c.reason);
  EXPECT_EQ(row.submitted_at, c.submitted);
  EXPECT_EQ(row.submission_inferred_from_observation, c.inferred);
}

// A code of 25 characters is kept and valid. One of 19 is valid too, but the row's code stays
// empty and the observation time replaces the submission time. With 24 the code is kept but marked
// invalid, and the warning doubles as the reason. With 5 it is cleared and the general reason is
// set. The last one has 25 characters inside its parentheses, but the # makes it invalid without a
// length warning.
INSTANTIATE_TEST_SUITE_P(
    Lengths, WamoIdLength,
    ::testing::Values(
        LengthCase{"id25", "JueAhg010000566w0100000Te", "JueAhg010000566w0100000Te", true, "", "before", SUBMITTED,
                   false},
        LengthCase{"short19", "Ab3456789012345678Z", "", true, "", "before", OBSERVED, true},
        LengthCase{"id24", "JueAhg010000566w0100000T", "JueAhg010000566w0100000T", false,
                   "WAMO ID 'JueAhg010000566w0100000T' has 24 characters; expected 25 or 19.",
                   "WAMO ID 'JueAhg010000566w0100000T' has 24 characters; expected 25 or 19.", SUBMITTED, false},
        LengthCase{"short5", "C2005", "", false, "WAMO ID 'C2005' has 5 characters; expected 25 or 19.",
                   "MPC criterion: ignored due to WAMO's wrong code", SUBMITTED, false},
        LengthCase{"id25_bad_alphabet", "(Jue#hg010000566w0100000Te)", "", false, "",
                   "MPC criterion: ignored due to WAMO's wrong code", SUBMITTED, false}),
    [](const auto& info) { return info.param.name; });

TEST(WamoId, SubmissionBefore1800IsAWrongCode) {
  // The code itself is well formed, so only the early submission time can make the row invalid.
  // The check then clears the code already set on the row.
  WamoMatchRow row = found_row({{"wamo_code", "JueAhg010000566w0100000Te"}}, "", at(1799, 12, 31));
  row.wamo_code = "JueAhg010000566w0100000Te";
  _check_wamo_id(row);
  EXPECT_FALSE(row.wamo_code_is_valid);
  EXPECT_EQ(row.wamo_code, "");
  EXPECT_EQ(row.reason, "MPC criterion: ignored due to WAMO's wrong code");

  // The limit itself still passes, and a row without any code isn't invalid for that alone.
  WamoMatchRow edge = found_row({}, "", MIN_VALID_SUBMISSION_DATETIME);
  _check_wamo_id(edge);
  EXPECT_TRUE(edge.wamo_code_is_valid);
}

TEST(WamoId, CodeFromStatusTextThenIdFields) {
  // The text has two parenthesised parts. The first gives the code, the one after "identified as"
  // gives the identification.
  WamoMatchRow from_text = found_row(json::object(), "seen (JueAhg010000566w0100000Te) identified as (2019 AN5)");
  _check_wamo_id(from_text);
  EXPECT_EQ(from_text.wamo_code, "JueAhg010000566w0100000Te");
  EXPECT_EQ(from_text.identified_as, "2019 AN5");

  // No code anywhere in the texts: the observation id of the item, never a
  // key name nor the archived line.
  WamoMatchRow from_obsid = found_row({{"obs80", "29149 C2005 Vro5016703"}, {"obsid", "JueAhg010000566w0100000Te"}},
                                      "has been seen", std::nullopt);
  _check_wamo_id(from_obsid);
  EXPECT_EQ(from_obsid.wamo_code, "JueAhg010000566w0100000Te");
  EXPECT_TRUE(from_obsid.wamo_code_is_valid);
  // The row came without a submission time, so the observation time is filled in and marked as
  // inferred, even though the code is a full one of 25 characters.
  EXPECT_EQ(from_obsid.submitted_at, OBSERVED);
  EXPECT_TRUE(from_obsid.submission_inferred_from_observation);

  // The second key only begins like an id field and must not be read as one. With no code found,
  // the row stays valid and no submission time is inferred.
  WamoMatchRow nothing = found_row({{"obs80", "29149 C2005 Vro5016703"}, {"submission_id_x", "y"}}, "",
                                   std::nullopt);
  _check_wamo_id(nothing);
  EXPECT_EQ(nothing.wamo_code, "");
  EXPECT_TRUE(nothing.wamo_code_is_valid);
  EXPECT_FALSE(nothing.submitted_at.has_value());
}

TEST(WamoId, KeysAreTriedInOrder) {
  // The first two fields and the status text give no usable code, so the search has to go on to
  // obj_code instead of stopping at the first key present.
  WamoMatchRow row = found_row({{"wamo_code", "(none)"}, {"code", ""}, {"obj_code", "JueAhg010000566w0100000Te"}},
                               "(ab1)");
  _check_wamo_id(row);
  EXPECT_EQ(row.wamo_code, "JueAhg010000566w0100000Te");
  EXPECT_TRUE(row.wamo_code_is_valid);
}

TEST(WamoId, InvalidCodeKeepsIdentificationEmpty) {
  // The code has 24 characters and is therefore invalid, so the identification in the status text
  // must not be taken over.
  WamoMatchRow row = found_row({{"wamo_code", "JueAhg010000566w0100000T"}}, "identified as (2019 AN5)");
  _check_wamo_id(row);
  EXPECT_FALSE(row.wamo_code_is_valid);
  EXPECT_EQ(row.identified_as, "");
}

TEST(WamoId, PassLeavesOtherSourcesAlone) {
  std::vector<WamoMatchRow> rows(2);
  // This row has a 19-character code and a submission time in 1700, either of which would change a
  // found row. Its source alone keeps it as it is; the second row has the same status text and
  // does get the observation time.
  rows[0].source = "not_found";
  rows[0].status_decoded = "(Ab3456789012345678Z)";
  rows[0].submitted_at = at(1700, 1, 1);
  rows[0].wamo_code_is_valid = false;
  rows[1] = found_row(json::object(), "(Ab3456789012345678Z)");
  _apply_wamo_id_pass(rows);
  EXPECT_FALSE(rows[0].wamo_code_is_valid);
  EXPECT_EQ(rows[0].reason, "");
  EXPECT_EQ(rows[0].submitted_at, at(1700, 1, 1));
  EXPECT_EQ(rows[1].submitted_at, OBSERVED);
  EXPECT_TRUE(rows[1].submission_inferred_from_observation);
}

// A run that keeps no answers trims each row's item to what the check reads;
// the check must come out the same, whichever field held the code.
TEST(WamoId, TrimmedItemGivesTheSameCheck) {
  // The code stands under a different key in each item, with both valid lengths and two wrong ones
  // among them, so a key lost in trimming would show as a different result.
  const std::vector<json> items = {
      {{"wamo_code", "JueAhg010000566w0100000Te"}, {"obs80", "a long archived line"}, {"ref", "MPS 1"}},
      {{"code", "C2005"}, {"status_decoded", "x (JueAhg010000566w0100000Te)"}},
      {{"obsid", "JueAhg010000566w0100000Te"}, {"submission_id", "2019-12-26T10:00:00.000_0000566w"}},
      {{"id", "Ab3456789012345678Z"}, {"iau_desig", "29149"}},
      {{"obs_id", "JueAhg010000566w0100000T"}, {"observation_id", "x"}, {"obj_code", "y"}},
  };
  for (const json& item : items) {
    WamoMatchRow full = found_row(item, "found");
    WamoMatchRow trimmed = full;
    _keep_wamo_id_fields_only(trimmed);
    // Trimming may drop fields but not change them. A key that the full item lacks would make
    // item.at throw.
    for (const auto& [key, value] : trimmed.raw_payload->items()) EXPECT_EQ(value, item.at(key)) << key;
    EXPECT_FALSE(trimmed.raw_payload->contains("obs80"));
    // The row has its own status_decoded member, which the check reads, so the item's copy can go.
    EXPECT_FALSE(trimmed.raw_payload->contains("status_decoded"));
    _check_wamo_id(full);
    _check_wamo_id(trimmed);
    EXPECT_EQ(trimmed.wamo_code, full.wamo_code) << item.dump();
    EXPECT_EQ(trimmed.wamo_code_is_valid, full.wamo_code_is_valid) << item.dump();
    EXPECT_EQ(trimmed.wamo_code_warning, full.wamo_code_warning) << item.dump();
    EXPECT_EQ(trimmed.reason, full.reason) << item.dump();
    EXPECT_EQ(trimmed.submitted_at, full.submitted_at) << item.dump();
  }
}

TEST(WamoId, LengthCountsCharactersNotBytes) {
  // The accented letter takes two bytes, so the code has 12 bytes but 11 characters, and the
  // warning must say 11. The literal is split so that the digits after the escape aren't read as
  // part of it.
  WamoMatchRow row = found_row(json::object(), "(\xC3\xA9" "1bcdefghij)");
  _check_wamo_id(row);
  EXPECT_EQ(row.wamo_code_warning, "WAMO ID '\xC3\xA9" "1bcdefghij' has 11 characters; expected 25 or 19.");
}

}  // namespace
}  // namespace vemora
