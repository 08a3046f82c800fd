// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/time.h"
#include "compare/run_one.h"

namespace vemora::audit {

// "wamo_station_disagreements_simple.csv" beside the report: one row per
// difference with the two codes and the code SBX credits. Returns its path.
std::filesystem::path write_simple_station_disagreement_file(const std::filesystem::path& report_path,
                                                             const std::vector<compare::ComparisonRow>& rows);

// The full CSV (report path with ".csv"), the short CSV and the HTML page, in
// that order, each replaced as a whole. Returns the full CSV's path. Throws
// std::runtime_error naming the file that could not be written.
std::filesystem::path write_difference_report(const std::filesystem::path& report_path,
                                              const std::vector<compare::ComparisonRow>& rows,
                                              std::int64_t start_number, std::int64_t checked);

// The file contents, for tests and callers that want them in memory.
std::string difference_csv(const std::vector<compare::ComparisonRow>& rows);
std::string simple_disagreement_csv(const std::vector<compare::ComparisonRow>& rows);
std::string difference_html(const std::vector<compare::ComparisonRow>& rows, std::int64_t start_number,
                            std::int64_t checked, const std::string& generated);

// An instant as local time, YYYY-MM-DD HH:MM:SS.
std::string local_time_text(UtcTime when);

}  // namespace vemora::audit
