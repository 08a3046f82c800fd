// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/time.h"
#include "inspector/core/input/duplicate_lines.h"

namespace vemora::inspector {

// How long the object's MPC observations may take to arrive.
inline constexpr std::chrono::milliseconds MPEC_OBJECT_DATA_TIMEOUT{30000};

// What preparing the context from a circular's lines gives.
struct PreparedMpecContext {
  std::string status_reference;
  std::string object_field;
  std::string object_designation;
  std::string extra_info;
  std::string label;  // the number-field entry
};

// What the transfers of one MPEC download found; gathered on a worker thread.
struct MpecDownloadResult {
  std::optional<UtcTime> issue_time;
  PreparedMpecContext prepared;
  std::vector<std::string> lines;  // the circular's lines, then the new object lines
  std::vector<std::string> origins;
  std::vector<std::string> labels;
  int loaded_count = 0;
  int appended_count = 0;
  std::vector<std::string> duplicates;  // object lines already in the circular
  std::vector<DuplicatePair> pairs;
  std::vector<std::string> log_lines;
};

// How the enrichment runs; read on the user-interface thread and handed to the worker.
struct MpecEnrichment {
  bool enabled = true;
  std::string lang = "en";
  std::string pending_text;  // the "discovery pending" text, which is no discovery sentence
};

// The transfers of one MPEC download: the circular, the enrichment and the
// object's MPC data, whose lines the circular holds already set apart as
// duplicates. Runs on a worker thread; throws when the circular cannot be
// loaded.
MpecDownloadResult fetch_mpec(const std::string& canonical_value, const MpecEnrichment& enrichment);
PreparedMpecContext _prepare_mpec_context_from_lines(const std::string& history_value,
                                                     const std::vector<std::string>& lines,
                                                     const MpecEnrichment& enrichment,
                                                     std::vector<std::string>& log_lines);
// Empty unless enrichment is on and there is a designation; failures are logged and skipped.
std::string _fetch_mpec_extra_info(const std::string& designation, const MpecEnrichment& enrichment,
                                   std::vector<std::string>& log_lines);

}  // namespace vemora::inspector
