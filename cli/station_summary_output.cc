// SPDX-License-Identifier: BSD-3-Clause
#include "cli/station_summary_output.h"

#include "engine/discovery/station_summary.h"
#include "engine/discovery/station_summary_table.h"
#include "engine/run/writers.h"

namespace vemora::cli {

// Builds the station summaries once from the run's rows and derives both views from them, so the
// printed table and the detail section rest on the same data. The summaries themselves are
// returned as well.
StationSummaryOutput station_summary_output(const WamoRunResult& result, const std::vector<std::string>& input_lines,
                                            double max_submission_delay_years) {
  StationSummaryOptions options;
  options.max_submission_delay_years = max_submission_delay_years;
  options.input_lines = input_lines;
  StationSummaryOutput out;
  out.summaries = build_station_summary(result.rows, options);
  const auto& summary = out.summaries;
  const auto decisive = station_summary_lines(summary, StationTableScope::decisive);
  // With no decisive lines the heading is left out too, so printed stays empty; the detail section
  // is built either way.
  if (!decisive.empty()) {
    out.printed.push_back("Station summary");
    out.printed.insert(out.printed.end(), decisive.begin(), decisive.end());
  }
  out.detail_section =
      detail_file_section("Station summary", station_summary_lines(summary, StationTableScope::every_station));
  return out;
}

}  // namespace vemora::cli
