// SPDX-License-Identifier: BSD-3-Clause
#include "sim/observation_record.h"

namespace vemora::sim {

std::string status_sentence(const ObservationRecord& record) {
  if (!record.status_decoded.empty()) return record.status_decoded;
  const std::string& line = record.archived_obs80.empty() ? record.obs80 : record.archived_obs80;
  std::string text = line + " (" + record.obsid + ")";
  if (record.iau_desig.empty()) return text + " has not been identified with any object.";
  text += " has been identified as (" + record.iau_desig + ")";
  if (record.status == "P" && !record.ref.empty()) return text + " and published in " + record.ref + ".";
  return text + " and is not yet published.";
}

}  // namespace vemora::sim
