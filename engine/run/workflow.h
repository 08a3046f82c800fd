// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/discovery/discovery.h"
#include "engine/rows/match_row.h"
#include "engine/formats/identifiers.h"
#include "engine/formats/obs80.h"
#include "engine/rows/progress.h"
#include "engine/cache/response_cache.h"
#include "engine/wamo/wamo_client.h"

namespace vemora {

struct WamoRunResult {
  std::vector<WamoMatchRow> rows;
  std::vector<std::string> discovery_summary;
  int matched_count = 0;
  int malformed_count = 0;
  int not_found_count = 0;
  int error_count = 0;
  int total_input_count = 0;
  int ignored_input_count = 0;
  int duplicate_input_count = 0;
  std::vector<nlohmann::json> raw_payloads;
  std::vector<std::string> warnings;
};

inline constexpr int WAMO_RETRY_WAIT_SECONDS = 10;
inline constexpr int WAMO_BATCH_ATTEMPTS = 3;

struct WorkflowOptions {
  std::string api_url = wamo_api_url();
  int timeout = WAMO_DEFAULT_TIMEOUT_SECONDS;
  bool apply_satellite_filter = true;
  int batch_size = 0;  // 0: one batch for all lines
  // Before the second and the third attempt of a failed batch request.
  std::chrono::milliseconds retry_wait{std::chrono::seconds(WAMO_RETRY_WAIT_SECONDS)};
  ProgressCallback progress_callback;
  double max_submission_delay_years = DEFAULT_MAX_SUBMISSION_DELAY_YEARS;
  bool count_same_night_different_stations = false;
  // Empty: the process-wide station longitudes.
  StationNightFunction station_night;
  // The answers behind the rows, for front ends that show them; a program
  // that only writes the rows saves holding every answer twice.
  bool keep_raw_payloads = true;
  // batch_end events carry a copy of the rows so far, for front ends that
  // show interim results; copying them after every batch costs time
  // quadratic in the number of batches.
  bool include_partial_rows = true;
  // Asked before every progress event and every batch, and while a request
  // waits for its answer; once it answers true the run ends with
  // WorkflowStopped, a request under way included. A window that closes uses
  // it so its worker does not go on after the window is gone. It may be
  // called from the run's thread only.
  std::function<bool()> stop_requested;
};

class WorkflowStopped : public std::runtime_error {
 public:
  WorkflowStopped() : std::runtime_error("WAMO run stopped.") {}
};

// The one entry into the engine: raw text lines in, rows and counts out.
// Network failures never abort a run; they end up as rows with source "error".
WamoRunResult run_wamo_workflow(const std::vector<std::string>& raw_lines, const WorkflowOptions& options = {});
// The same run for lines and identifiers of any kind (read_identifier_input):
// identifiers of kind "obs80" join the lines, the others are asked after the
// lines, each text once. The list's warnings lead the run's.
WamoRunResult run_wamo_request(const std::vector<std::string>& raw_lines, IdentifierList&& identifiers,
                               const WorkflowOptions& options = {});

// "WAMO answered no line: {the first row's error}" when lines were sent and
// every row is an error, so a front end can tell a failed run from a done
// one; nothing for every other result.
std::optional<std::string> no_line_answered_text(const WamoRunResult& result);

// Completes a row's elongation and opposition from its coordinates when the
// parsed line could not provide them.
void _augment_observation_geometry(WamoMatchRow& row);

struct BatchRows {
  std::vector<WamoMatchRow> rows;
  bool keyed = false;
  // Keys (trimmed) that named a line of no sent line, under the echo forms
  // the line lookup knows; they gave no rows.
  std::vector<std::string> unsent_keys;
  // Positions in the sent lines of those WAMO did not name (their rows are
  // the missing-return rows), so that each copy of a repeated line is asked
  // again only when it had no answer of its own.
  std::vector<std::size_t> missing_lines;
};
BatchRows _extract_batch_payload_rows(const std::vector<ParsedObs80>& lines, const nlohmann::json& payload);

// Per-line payloads split out of a batch answer: query line -> payload with
// "found", "malformed" and "not_found" lists.
std::vector<WamoCacheEntry> _split_batch_payload_for_single_cache(const std::vector<ParsedObs80>& lines,
                                                                  const nlohmann::json& payload);

}  // namespace vemora
