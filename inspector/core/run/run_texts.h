// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/rows/progress.h"

namespace vemora::inspector {

// The texts of a run and of the result table, by key, in "en" or "de"
// (anything else reads English). Placeholders {name} are filled from
// `values`; an unknown key gives the key itself.
std::string run_text(std::string_view key, std::string_view lang, const std::map<std::string, std::string>& values = {});

// One status line for a progress event.
std::string _format_progress_message(const ProgressEvent& event, std::string_view lang);

// The heartbeat status: `clock` is the local wall-clock time as HH:MM:SS.
std::string heartbeat_text(std::string_view clock, long long result_rows, long long table_rows, std::string_view lang);

// "run#G name: {json}" with sorted keys; interim rows are written as a count.
std::string progress_log_line(long long generation, const ProgressEvent& event);

// The last non-blank line of an error trace, or "Unknown WAMO error.".
std::string error_status_line(std::string_view trace);

// "{count} {singular}" for one, else "{count} {plural}".
std::string _panel_count_text(long long count, std::string_view singular, std::string_view plural);

}  // namespace vemora::inspector
