// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run/writers.h"

namespace vemora {
namespace {

// Checks when the detail text adds tab-separated fields behind each status sentence. A run holding
// only obs80 rows prints bare sentences; as soon as one row was asked by another kind of
// identifier, every row gets its category, kind, identifier and obsID. This helper builds a found
// row with a fixed sentence and obsID, which the test then overrides for the queued one.
WamoMatchRow row_of(std::string kind, std::string identifier, std::string category) {
  WamoMatchRow row;
  row.source = "found";
  row.status_decoded = "(JueAhg010000566w0100000Te) has been identified as (29149) and published in MPS 145016.";
  row.identifier_kind = std::move(kind);
  row.identifier = std::move(identifier);
  row.status_category = std::move(category);
  row.obs_id = "JueAhg010000566w0100000Te";
  return row;
}

TEST(DetailIdentifiers, LinesNameCategoryAndIdentifierOnlyWhenARunAskedByIdentifier) {
  const std::string status = "(JueAhg010000566w0100000Te) has been identified as (29149) and published in MPS 145016.";
  const WamoMatchRow line_row = row_of("obs80", "29149 ...", "published");
  // A run of obs80 lines keeps its plain status lines.
  EXPECT_EQ(result_text({line_row}), status + "\n");

  WamoMatchRow queued = row_of("obsid", "D29aaa010000Vm0a010000004", "queued");
  queued.status_decoded = "The obsID 'D29aaa010000Vm0a010000004' is in the 'new obs' processing queue.";
  queued.obs_id = "D29aaa010000Vm0a010000004";
  queued.queue_name = "new\tobs";  // a tab would end the field
  queued.ack_submission_id = "2025-11-13T20:31:07.318_0000Vm0a";
  queued.ack_line = "ACK D29 batch=1";
  // The obs80 row printed bare above now has fields too, because of its neighbour. Empty values
  // are left out, so it shows no queue or ack fields, and the tab in the queue name comes out as a
  // blank.
  EXPECT_EQ(result_text({line_row, queued}),
            status + "\tcategory=published\tkind=obs80\tidentifier=29149 ...\tobsid=JueAhg010000566w0100000Te\n" +
                "The obsID 'D29aaa010000Vm0a010000004' is in the 'new obs' processing queue."
                "\tcategory=queued\tkind=obsid\tidentifier=D29aaa010000Vm0a010000004\tobsid=D29aaa010000Vm0a010000004"
                "\tqueue=new obs\tack_submission_id=2025-11-13T20:31:07.318_0000Vm0a\tack_line=ACK D29 batch=1\n");
  EXPECT_TRUE(rows_hold_identifiers({line_row, queued}));
  // Neither the kind obs80 nor an empty kind counts as asking by identifier.
  EXPECT_FALSE(rows_hold_identifiers({line_row, WamoMatchRow{}}));
}

}  // namespace
}  // namespace vemora
