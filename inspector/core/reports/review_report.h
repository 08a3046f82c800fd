// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inspector/core/reports/discovery_audit.h"
#include "inspector/core/table/table_rows.h"

namespace vemora::inspector {

inline constexpr std::string_view REVIEW_TABLE_HEADER[] = {
    "Observation", "Submission", "Delta", "Source", "Input source", "WAMO", "RA", "DEC",
    "ID",          "MPS",        "Station", "Opp",  "Elong",        "Discovery", "Reason"};

struct ReviewReportInput {
  std::string filter_status;  // empty when the table has no rows
  // The final result's summary lines; null before a run has finished.
  const std::vector<std::string>* discovery_summary = nullptr;
  std::string audit_text;
  // The rows passing the table filter and the object filter, in run order
  // (as _collect_rows_for_table gives them, never the table's sort order).
  std::vector<int> table_rows;
  const TableContext* table = nullptr;
  std::string lang = "en";
};

// The whole file: every line ended by `line_end`.
std::string _review_report_text(const ReviewReportInput& input, std::string_view line_end = TEXT_LINE_END);

}  // namespace vemora::inspector
