// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

#include "inspector/core/reports/report_message.h"

namespace vemora::inspector {

inline constexpr std::string_view ADES_REPORT_TXT = "wamo_ades_conversion_report.txt";

std::string ades_report_title(std::string_view lang);

// The report text itself is ades_conversion_report_text (input_source.h),
// written by the file loader; this adds what showing it from the menu needs.
MessageText no_ades_report_message(std::string_view lang);

}  // namespace vemora::inspector
