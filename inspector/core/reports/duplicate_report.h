// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inspector/core/input/duplicate_lines.h"
#include "inspector/core/reports/report_message.h"

namespace vemora::inspector {

inline constexpr std::string_view DUPLICATE_REPORT_TXT = "wamo_duplicate_append_report.txt";
inline constexpr std::string_view DUPLICATE_REPORT_HTML = "wamo_duplicate_append_report.html";

MessageText no_input_rows_message(std::string_view lang);
MessageText no_duplicate_rows_message(std::string_view lang);
MessageText duplicates_removed_message(std::size_t removed, std::string_view lang);
MessageText no_duplicate_report_message(std::string_view report_path, std::string_view lang);
std::string duplicate_report_menu_title(std::string_view lang);

std::string duplicate_report_title(std::string_view lang);
std::string duplicate_report_explanation(std::string_view lang);

// The remembered pairs when there is one per duplicate line, else each line
// with an empty existing line.
std::vector<DuplicatePair> _duplicate_report_pairs(const std::vector<std::string>& duplicate_lines,
                                                   const std::vector<DuplicatePair>& remembered);
// Lines joined by line feeds, without a final one.
std::string _duplicate_report_text(const std::vector<DuplicatePair>& pairs, std::string_view lang);
// Both report files, each ending with a line feed.
std::string duplicate_report_txt_file(const std::vector<DuplicatePair>& pairs, std::string_view lang);
std::string duplicate_report_html_file(const std::vector<DuplicatePair>& pairs, std::string_view lang);

}  // namespace vemora::inspector
