// SPDX-License-Identifier: BSD-3-Clause
#include "sim/observation_record.h"

namespace vemora::sim {

// Words a record's status by the first case that fits: a ready-made sentence, a processing queue,
// the ITF, no designation, and last published or pending.
std::string status_sentence(const ObservationRecord& record) {
  if (!record.status_decoded.empty()) return record.status_decoded;
  if (!record.queue.empty()) {
    return "The obsID '" + record.obsid + "' is in the '" + record.queue + "' processing queue.";
  }
  const std::string& line = record.archived_obs80.empty() ? record.obs80 : record.archived_obs80;
  std::string text = line + " (" + record.obsid + ")";
  // The ITF's wording is the simulator's own: the real one is not published.
  if (record.status == "I") return text + " has been placed in the ITF (the Isolated Tracklet File).";
  if (record.iau_desig.empty()) return text + " has not been identified with any object.";
  text += " has been identified as (" + record.iau_desig + ")";
  // Both conditions are needed: status "P" with an empty reference still reads as pending, and
  // with "MPS   145016" the sentence ends "and published in MPS   145016."
  if (record.status == "P" && !record.ref.empty()) return text + " and published in " + record.ref + ".";
  return text + ", publication is pending.";
}

}  // namespace vemora::sim
