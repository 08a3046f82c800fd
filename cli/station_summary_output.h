// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <vector>

#include "engine/discovery/station_summary.h"
#include "engine/run/workflow.h"

namespace vemora::cli {

// What --station-summary adds to a run: the decisive view for standard
// output and every station for the detail file.
struct StationSummaryOutput {
  std::vector<std::string> printed;  // "Station summary", then the table
  std::string detail_section;        // appended to the detail file
  std::vector<ObjectStationSummary> summaries;  // for the rows file's station objects
};

StationSummaryOutput station_summary_output(const WamoRunResult& result, const std::vector<std::string>& input_lines,
                                            double max_submission_delay_years);

}  // namespace vemora::cli
