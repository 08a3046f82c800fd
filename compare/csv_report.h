// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "compare/run_one.h"

namespace vemora::compare {

// The CSV report's bytes: byte-order mark, a header of the first row's field
// names (alphabetical; an empty line when there are no rows), one line per row
// in processing order, fields quoted only when they must be, CR LF endings.
std::string csv_report_text(const std::vector<ComparisonRow>& rows);

// The report path with its extension replaced by ".csv".
std::filesystem::path csv_report_path(const std::filesystem::path& html_report_path);

// Throws std::runtime_error "cannot write {path}".
void write_csv(const std::filesystem::path& path, const std::vector<ComparisonRow>& rows);

}  // namespace vemora::compare
