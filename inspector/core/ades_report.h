#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inspector/core/duplicate_report.h"

namespace vemora::inspector {

inline constexpr std::string_view ADES_REPORT_TXT = "wamo_ades_conversion_report.txt";

std::string ades_report_title(std::string_view lang);

// Lines joined by line feeds, without a final one; the file adds one.
std::string _ades_conversion_report_text(std::string_view path, std::size_t converted_rows,
                                         const std::vector<std::string>& warnings, std::string_view lang);

MessageText no_ades_report_message(std::string_view lang);

}  // namespace vemora::inspector
