// SPDX-License-Identifier: BSD-3-Clause
#include "engine/rows/status_change.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemora {
namespace {

using namespace std::chrono_literals;

// Builds rows that moved from one category to another and checks the one-line text describing the
// move, in the form "old since time -> new". The fixed start time ends in 59 seconds, which the
// text drops: 21:10:59 is shown as 21:10. The last test covers a row with no earlier state, which
// has no change text but still has a state text.
const UtcTime SINCE = UtcTime(std::chrono::sys_days(std::chrono::year{2027} / 1 / 2)) + 21h + 10min + 59s;

WamoMatchRow moved(std::string previous, std::string now) {
  WamoMatchRow row;
  row.previous_category = std::move(previous);
  row.previous_since = SINCE;
  row.changed_at = SINCE + 13h;
  row.status_category = std::move(now);
  return row;
}

TEST(StatusChange, TextNamesThePreviousStateSinceWhenAndTheNewOne) {
  struct Case {
    WamoMatchRow row;
    std::string text;
  };
  // The run of blanks in the reference is reduced to one in the text.
  WamoMatchRow published = moved("pending", "published");
  published.published_in_mps = "MPS   123456";
  // With published_in_mps empty, the reference comes from ref, trimmed.
  WamoMatchRow published_by_ref = moved("pending", "published");
  published_by_ref.ref = " MPS 7 ";
  WamoMatchRow queued = moved("not_found", "queued");
  queued.queue_name = "newobs";
  // The category is the same on both sides, yet the row still counts as changed, and the new
  // identification is what the text adds.
  WamoMatchRow identified = moved("pending", "pending");
  identified.identified_as = "2025 VA1";
  // Without a start time the "since" part is left out entirely.
  WamoMatchRow without_since = moved("itf", "unidentified");
  without_since.previous_since.reset();
  const std::vector<Case> cases = {
      {published, "pending since 2027-01-02 21:10 -> published in MPS 123456"},
      {published_by_ref, "pending since 2027-01-02 21:10 -> published in MPS 7"},
      {moved("pending", "published"), "pending since 2027-01-02 21:10 -> published"},
      {queued, "not found since 2027-01-02 21:10 -> queued in newobs"},
      {moved("neocp", "itf"), "on the NEOCP since 2027-01-02 21:10 -> in the ITF"},
      {moved("near_duplicate", "rejected"), "near-duplicate since 2027-01-02 21:10 -> rejected"},
      {identified, "pending since 2027-01-02 21:10 -> pending (identified as 2025 VA1)"},
      {without_since, "in the ITF -> unidentified"},
      {moved("mystery", ""), "mystery since 2027-01-02 21:10 -> unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(status_changed(c.row));
    EXPECT_EQ(status_change_text(c.row), c.text);
  }
}

TEST(StatusChange, AnUnchangedRowHasNoText) {
  // No previous category is set, so the row counts as unchanged.
  WamoMatchRow row;
  row.status_category = "published";
  row.published_in_mps = "MPS 1";
  EXPECT_FALSE(status_changed(row));
  EXPECT_EQ(status_change_text(row), "");
  EXPECT_EQ(status_state_text(row), "published in MPS 1");
}

}  // namespace
}  // namespace vemora
