// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/reports/review_report.h"

#include <array>

#include "inspector/core/table/table_columns.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// Assembles the review report as a list of lines: title, filter status, optional discovery
// summary, audit text and a tab-separated table. The lines are joined only at the end, so one line
// end applies throughout. These column names select the table cells and must keep the order and
// number of REVIEW_TABLE_HEADER, since header and cells are written separately and matched by
// position alone.
constexpr std::array<std::string_view, 15> REVIEW_COLUMNS{
    "observation_utc", "submission_utc", "delta",     "source",    "input_origin",
    "wamo_code",       "ra",             "dec",       "identified_as", "published_in_mps",
    "station",         "opposition_no",  "elongation", "is_discovery", "reason"};

// A tab would shift every later column and a line break would start a false
// row, so both become blanks.
std::string tsv_value(std::string value) {
  for (char& c : value)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return value;
}

}  // namespace

std::string _review_report_text(const ReviewReportInput& input, std::string_view line_end) {
  std::vector<std::string> lines;
  lines.push_back(ui_text(input.lang, "reports", "review_report_title"));
  lines.emplace_back(72, '=');
  lines.push_back(input.filter_status);
  lines.emplace_back();
  // Both a missing and an empty summary drop the whole section, heading included.
  if (input.discovery_summary != nullptr && !input.discovery_summary->empty()) {
    lines.push_back(ui_text(input.lang, "reports", "discovery_summary"));
    lines.insert(lines.end(), input.discovery_summary->begin(), input.discovery_summary->end());
    lines.emplace_back();
  }
  lines.emplace_back("Audit:");
  // The audit text is split again because it may carry its own line ends, which would otherwise
  // mix with line_end.
  for (auto& line : text_to_lines(input.audit_text)) lines.push_back(std::move(line));
  lines.emplace_back();
  lines.push_back(ui_text(input.lang, "reports", "review_table"));

  std::string header;
  for (std::string_view name : REVIEW_TABLE_HEADER) {
    if (!header.empty()) header += '\t';
    header += name;
  }
  lines.push_back(std::move(header));

  // The names are resolved once, before the loop over the rows, rather than again for every cell.
  std::array<int, REVIEW_COLUMNS.size()> columns{};
  for (std::size_t c = 0; c < REVIEW_COLUMNS.size(); ++c) columns[c] = table_column_index(REVIEW_COLUMNS[c]);
  // Without a table the report still ends with the header line.
  if (input.table != nullptr) {
    for (int index : input.table_rows) {
      std::string line;
      for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) line += '\t';
        // Unpadded text, as the tabs already separate the columns.
        line += tsv_value(cell_text(columns[c], index, *input.table, /*padded=*/false));
      }
      lines.push_back(std::move(line));
    }
  }
  return join_text_lines(lines, line_end);
}

}  // namespace vemora::inspector
