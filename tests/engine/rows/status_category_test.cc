// SPDX-License-Identifier: BSD-3-Clause
#include "engine/rows/status_category.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemora {
namespace {

// Feeds read_wamo_status a table of source, letter and sentence, and compares the category and
// queue name it reads. A second test applies the same kind of sentences to a row through
// apply_status_category, which picks the text from the row's fields and writes both results back.
// The sentences are put together from a shared observation line and obsID, so the reader has to
// find the deciding words behind echoed text that can hold misleading ones.
const std::string LINE = "29149         C2005 10 10.39002 02 57 12.16 +09 01 47.3          16.5 Vro5016703";
// An archived line whose reference columns read NEOCP.
const std::string NEOCP_LINE = "     WSAE9A6  C2015 09 20.22723 21 41 07.88 -10 51 09.0          21.8 VqNEOCPG96";
const std::string OBSID = "JueAhg010000566w0100000Te";

TEST(StatusCategory, EverySentenceFormAndKeyWordHasItsCategory) {
  // The letter is case-sensitive: with an empty sentence, P reads as published and p as pending.
  // An expected queue of "" means the reading must leave the queue name empty.
  struct Case {
    std::string source, letter, sentence;
    std::string_view category;
    std::string queue;
  };
  // Several sentences contain a word of another category, so the order in which key words are
  // tried matters. "is not yet published" must give pending although it contains "published", and
  // "has not been identified with any object" must give unidentified even with the letter P beside
  // it.
  const std::vector<Case> cases = {
      // The forms public WAMO answers and scripts show.
      {"found", "P", LINE + " (" + OBSID + ") has been identified as (29149) and published in MPS   145016.",
       STATUS_PUBLISHED, ""},
      {"found", "p", LINE + " (" + OBSID + ") has been identified as 2024 PT5, publication is pending.",
       STATUS_PENDING, ""},
      {"found", "", "The obsID '" + OBSID + "' is in the 'newobs' processing queue.", STATUS_QUEUED, "newobs"},
      {"found", "", "The obsID '" + OBSID + "' is in the 'itf' processing queue.", STATUS_QUEUED, "itf"},
      // The sentence decides over the letter.
      {"found", "p", LINE + " (" + OBSID + ") has been identified as (29149) and published in MPS 1.",
       STATUS_PUBLISHED, ""},
      // States without published wording, by their key words.
      {"found", "", "(" + OBSID + ") was flagged as a near-duplicate of an earlier observation.",
       STATUS_NEAR_DUPLICATE, ""},
      {"found", "", "(" + OBSID + ") is a near duplicate.", STATUS_NEAR_DUPLICATE, ""},
      {"found", "", "(" + OBSID + ") has been deleted.", STATUS_DELETED, ""},
      {"found", "", "(" + OBSID + ") was rejected.", STATUS_REJECTED, ""},
      {"found", "", "(" + OBSID + ") is not a minor planet.", STATUS_REJECTED, ""},
      {"found", "", "(" + OBSID + ") belongs to a suspected artificial object.", STATUS_REJECTED, ""},
      {"found", "", NEOCP_LINE + " (" + OBSID + ") is on the NEOCP.", STATUS_NEOCP, ""},
      {"found", "", "(" + OBSID + ") is on the PCCP.", STATUS_NEOCP, ""},
      {"found", "I", LINE + " (" + OBSID + ") has been placed in the ITF.", STATUS_ITF, ""},
      {"found", "", "(" + OBSID + ") is in the Isolated Tracklet File.", STATUS_ITF, ""},
      {"found", "", "(" + OBSID + ") is an unidentified isolated observation.", STATUS_UNIDENTIFIED, ""},
      {"found", "P", LINE + " (" + OBSID + ") has not been identified with any object.", STATUS_UNIDENTIFIED, ""},
      {"found", "", "(" + OBSID + ") is not yet published.", STATUS_PENDING, ""},
      // The echoed line's NEOCP columns are not read as the state.
      {"found", "P", NEOCP_LINE + " (" + OBSID + ") has been identified as 2015 SO2 and published in MPEC 2015-S01.",
       STATUS_PUBLISHED, ""},
      // "MITF" is no ITF.
      {"found", "", "(" + OBSID + ") sits in MITF.", STATUS_OTHER, ""},
      // The letter alone.
      {"found", "P", "", STATUS_PUBLISHED, ""},
      {"found", "p", "", STATUS_PENDING, ""},
      {"found", "I", "", STATUS_ITF, ""},
      {"found", "X", "(" + OBSID + ") is being looked at.", STATUS_OTHER, ""},
      // Rows that are no found record.
      {"not_found", "not_found", "No match info in response", STATUS_NOT_FOUND, ""},
      {"malformed", "malformed", "Note that one or more of your lines ...", STATUS_MALFORMED, ""},
      {"error", "error", "WAMO cache miss (single, 1 line): x", STATUS_ERROR, ""},
      {"error", "missing_batch_return", "WAMO did not return this input line in the keyed batch response",
       STATUS_ERROR, ""},
  };
  // The table has no case names, so a mismatch prints the sentence; for the letter-only cases that
  // text is empty.
  for (const auto& c : cases) {
    const StatusReading reading = read_wamo_status(c.source, c.letter, c.sentence);
    EXPECT_EQ(reading.category, c.category) << c.sentence;
    EXPECT_EQ(reading.queue, c.queue) << c.sentence;
  }
}

TEST(StatusCategory, ARowGetsItsCategoryFromItsOwnFields) {
  WamoMatchRow row;
  row.source = "found";
  row.status = "";
  // Only the raw text is filled here while status_decoded is still empty, so the category has to
  // come from the raw field.
  row.raw_status_decoded = "The obsID '" + OBSID + "' is in the 'newobs' processing queue.";
  apply_status_category(row);
  EXPECT_EQ(row.status_category, "queued");
  EXPECT_EQ(row.queue_name, "newobs");

  // The raw queue sentence is still in the row, so a published result shows that status_decoded
  // takes precedence over it. The second call must also clear the queue name left by the first, or
  // the row would be published and still name newobs.
  row.status_decoded = "(" + OBSID + ") has been identified as (29149) and published in MPS 145016.";
  apply_status_category(row);
  EXPECT_EQ(row.status_category, "published");
  EXPECT_EQ(row.queue_name, "");
}

}  // namespace
}  // namespace vemora
