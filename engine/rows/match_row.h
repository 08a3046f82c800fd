// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/time.h"

namespace vemora {

inline constexpr int WAMO_EXPECTED_ID_LENGTH = 25;
inline constexpr int WAMO_SHORT_NON_ID_LENGTH = 19;
// A submission before this instant marks the row's WAMO code as wrong.
inline constexpr UtcTime MIN_VALID_SUBMISSION_DATETIME{
    std::chrono::sys_days{std::chrono::year{1800} / std::chrono::January / 2}};

// One result row: the input line, WAMO's answer for it, the WAMO-ID check and
// the discovery fields. Every front end and report works on lists of these.
struct WamoMatchRow {
  std::string input_line;
  std::string source;  // "found", "malformed", "not_found" or "error"
  std::string status;
  std::string status_code;
  std::string status_decoded;
  std::string raw_status_decoded;
  std::string wamo_code;
  std::string identified_as;
  std::string ra_text;
  std::string dec_text;
  std::string published_in_mps;
  std::string submission_id;
  std::optional<UtcTime> submitted_at;
  std::optional<UtcTime> observation_datetime;
  std::optional<int> opposition_index;
  std::optional<double> opposition_time_jd;
  std::optional<double> observed_elongation_deg;
  std::string ref;
  std::string iau_desig;
  std::string station;
  std::string reason;
  std::optional<int> opposition_no;
  bool is_discovery = false;
  std::optional<long long> loser_distance_seconds;
  std::string observation_night;  // station-local night, YYYY-MM-DD
  std::optional<UtcTime> discovery_ready_at;
  std::string discovery_ready_nights;
  bool discovery_ready_same_night_multi_station = false;
  bool is_satellite = false;
  bool wamo_code_is_valid = true;
  bool submission_inferred_from_observation = false;
  std::optional<nlohmann::json> raw_payload;
  std::string wamo_code_warning;
  // What the row was asked by: the identifier as the user gave it and its
  // kind ("obs80", "obsid", "trksub", "submission_id", "submission_block_id").
  // One identifier can give many rows; each carries it.
  std::string identifier;
  std::string identifier_kind;
  // The MPC's observation ID of the record WAMO returned, when it names one.
  std::string obs_id;
  // Where the observation stands at the MPC, one key per state ("published",
  // "pending", "queued", ..., "not_found", "malformed", "error", "other"),
  // read from the record's status letter and sentence.
  std::string status_category;
  // The processing queue WAMO names for a "queued" row.
  std::string queue_name;
  // The acknowledgement message the identifier was read from: its
  // submission ID and ACK line.
  std::string ack_submission_id;
  std::string ack_line;
  // WAMO withholds the astrometry of unpublished observations: such a row
  // shows its status but has no geometry and takes no part in discovery.
  bool without_astrometry = false;
  // The answer came from the response cache, not from WAMO during this run.
  bool answered_from_cache = false;
  // Set when this run's answer differs from the last one recorded for the
  // observation (see engine/run/status_history_pass.h): the category it had,
  // since when it had it, and when the change was seen. Empty and none for
  // an unchanged row, a first sighting and a cached answer.
  std::string previous_category;
  std::optional<UtcTime> previous_since;
  std::optional<UtcTime> changed_at;

  // submitted_at as YYYY-MM-DD HH:MM:SS UTC, or empty.
  std::string submission_iso() const;

  bool operator==(const WamoMatchRow&) const = default;
};

}  // namespace vemora
