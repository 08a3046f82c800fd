// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "compare/run_one.h"

namespace vemora::compare {

struct StatusCounts {
  int match = 0;
  int warning = 0;
  int mismatch = 0;
};

StatusCounts count_statuses(const std::vector<ComparisonRow>& rows);

// What the report's meta line says about the run.
struct ReportRun {
  std::int64_t min_object = 0;
  std::int64_t max_object = 0;
  std::int64_t seed = 0;
  std::string generated;  // local time, YYYY-MM-DD HH:MM:SS
};

// The German report page: counts, one row per number with its status colour,
// and a script that sorts the table by a clicked column.
std::string html_report_text(const std::vector<ComparisonRow>& rows, const ReportRun& run);

// Fills `generated` from the clock seam in local time; throws
// std::runtime_error "cannot write {path}".
void write_html(const std::filesystem::path& report_path, const std::vector<ComparisonRow>& rows, std::int64_t seed,
                std::int64_t min_object, std::int64_t max_object);

// The clock seam's now as local time in the given format (strftime).
std::string local_time_text(const char* format);

}  // namespace vemora::compare
