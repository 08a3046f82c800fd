// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/rows/match_row.h"

namespace vemora::inspector {

// "{observation time} {status text}" with the row's submission time cut out
// of the status text wherever it occurs.
std::string _clean_status_line(const WamoMatchRow& row);

// For each identifier a run asked (and each obs80 line the user holds for
// one) the 1-based numbers of the non-empty input lines that named it.
using IdentifierLines = std::unordered_map<std::string, std::vector<int>>;

// For every row (by index) the 1-based number of its line among the
// non-empty lines of `input_text`, 0 when it has none. N identical input
// lines go to the N rows carrying that line, in order; a row whose line
// only matches after trimming takes a line that trimming changes. A row
// asked by an identifier of `identifiers` takes the lines that named it, in
// order, the last one again when there are more rows than lines (a trkSub
// on one line gives all its records).
std::vector<int> _build_input_line_index_cache(const std::vector<WamoMatchRow>& rows, std::string_view input_text,
                                               const IdentifierLines* identifiers = nullptr);
// The same over the input text already cut into lines.
std::vector<int> _build_input_line_index_cache(const std::vector<WamoMatchRow>& rows,
                                               const std::vector<std::string_view>& input_lines,
                                               const IdentifierLines* identifiers = nullptr);

// Rows in the order of their input lines; rows without a line follow, in
// their own order.
struct RowOrder {
  std::vector<int> ordered;          // row indices
  std::vector<int> result_line_by_row;  // 1-based position of each row in `ordered`
};
RowOrder _order_rows_like_input(const std::vector<int>& input_line_by_row);

std::vector<std::string> result_text_lines(const std::vector<WamoMatchRow>& rows, const std::vector<int>& ordered);

// The lines of the original-output window, from the answers WAMO sent or,
// without those, one per row.
std::vector<std::string> _raw_payload_original_output_lines(const std::vector<nlohmann::json>& raw_payloads);
std::vector<std::string> _extract_original_output_lines(const std::vector<WamoMatchRow>& rows);

// What the WAMO output window shows for a list of result lines: the ADES
// notice first when there is one, at most `max_lines` lines, then the note.
struct ResultTextPlan {
  std::vector<std::string> lines;
  bool chunked = false;            // more lines than fit: written piece by piece
  std::string placeholder;         // shown while a chunked write runs
  int line_offset = 0;             // 1 when the notice leads
};
// `lines` may hold only the first result lines when `total_lines` says how
// many there are, so a large run formats no more than it shows.
ResultTextPlan plan_result_text(std::vector<std::string> lines, std::string_view ades_notice, std::string_view lang,
                                std::size_t max_lines = 2000, std::optional<std::size_t> total_lines = std::nullopt);

}  // namespace vemora::inspector
