// SPDX-License-Identifier: BSD-3-Clause
#include "engine/rows/match_row.h"

#include <chrono>

#include <gtest/gtest.h>

namespace vemora {
namespace {

// Checks what a default-constructed row holds before anything fills it, and how submission_iso()
// renders the optional submitted_at: an empty string while it is absent, whole seconds once it is
// set.
TEST(WamoMatchRow, Defaults) {
  WamoMatchRow row;
  EXPECT_EQ(row.source, "");
  EXPECT_TRUE(row.wamo_code_is_valid);
  EXPECT_FALSE(row.is_discovery);
  EXPECT_FALSE(row.is_satellite);
  EXPECT_FALSE(row.submission_inferred_from_observation);
  EXPECT_FALSE(row.submitted_at.has_value());
  EXPECT_FALSE(row.raw_payload.has_value());
  EXPECT_EQ(row.submission_iso(), "");
}

TEST(WamoMatchRow, SubmissionIsoDropsFractions) {
  using namespace std::chrono;
  WamoMatchRow row;
  // One microsecond short of the next second, so rounding would give 11:25:49 where cutting off
  // the fraction keeps 11:25:48.
  row.submitted_at = UtcTime{sys_days{year{2005} / 10 / 10}} + hours{11} + minutes{25} + seconds{48} +
                     microseconds{999999};
  EXPECT_EQ(row.submission_iso(), "2005-10-10 11:25:48");
  EXPECT_EQ(MIN_VALID_SUBMISSION_DATETIME, UtcTime{sys_days{year{1800} / 1 / 2}});
}

}  // namespace
}  // namespace vemora
