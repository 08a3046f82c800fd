// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/discovery/station_summary.h"

// The cell texts of the station summary window in `lang` ("en" or "de").
// In English they read as the command line's station table does.
namespace vemora::inspector {

// "Opposition #1", "opposition unknown".
std::string summary_opposition_title(std::optional<int> opposition_no, std::string_view lang);
// "won", "lost by 1:02:03", "competed, no winner", "out: late, elongation";
// " (satellite)" after a satellite station's.
std::string summary_result_text(const StationSummaryRow& row, std::string_view lang);
// "1.5 h", "5.6 d" ("5,6 T" in German), "-" when absent.
std::string summary_delay_text(std::optional<double> seconds, std::string_view lang);
// YYYY-MM-DD HH:MM:SS in UTC, "-" when absent.
std::string summary_time_text(const std::optional<UtcTime>& time);

}  // namespace vemora::inspector
