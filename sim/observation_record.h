// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vemora::sim {

// One observation the simulated MPC holds, with what WAMO tells about it.
struct ObservationRecord {
  std::string obs80;           // the line exactly as submitted; the key clients send
  std::string archived_obs80;  // the MPC's archived form, echoed in front of the status text
  std::string obsid;           // 25 characters
  std::string submission_id;   // YYYY-MM-DDTHH:MM:SS.mmm_cccccccc
  std::string submission_block_id;
  std::string iau_desig;
  std::string ref;             // publication reference, e.g. "MPS   145016"
  std::string status = "P";
  std::string status_decoded;  // empty: built from the fields above
  std::string trksub;          // optional tracklet name, asked for as "<trksub> <station>"
  std::string station;
  bool held = true;            // false: the MPC does not hold it (answered not found)
  std::string queue;           // the processing queue it waits in; empty when it is processed
  bool astrometry = true;      // false: WAMO withholds its obs80 line (unpublished observations)
  std::string ack_line;        // the ACK line of its submission, for the acknowledgement message
  // How it moves on as the simulator's status clock advances: each step's
  // fields replace the record's once the clock has passed its time.
  struct Step {
    std::chrono::seconds after{0};
    nlohmann::json fields;  // checked when read: only fields a status may change
  };
  std::vector<Step> later;
};

// WAMO's sentence for a record: the archived line, the obsid in parentheses,
// then the identification and publication state; for a queued record the
// queue's sentence.
std::string status_sentence(const ObservationRecord& record);

}  // namespace vemora::sim
