// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inspector/core/context/settings.h"

namespace vemora::inspector {

// Texts of the settings dialogs and boxes, in "en" or "de" (anything else
// reads English).

// The prompt of the history length dialog for kind "number" or "file": the
// short question, a blank line and what the history is for.
std::string history_limit_prompt(std::string_view kind, std::string_view lang);
std::string input_progress_threshold_prompt(std::string_view lang);
std::string max_submission_delay_prompt(std::string_view lang);
std::string cache_max_age_prompt(std::string_view lang);

// What confirming a dialog does to the settings. A history limit also cuts
// the history at once (0 keeps everything); false for an unknown kind.
bool apply_history_limit(InspectorSettings& settings, Histories& histories, std::string_view kind, int limit,
                         std::string_view lang);
void apply_input_progress_threshold(InspectorSettings& settings, int threshold);
// Any confirmed value marks the delay as the user's own, 0 included.
void apply_max_submission_delay(InspectorSettings& settings, double years);
// Negative and unreadable values count as 0.
void apply_cache_max_age(InspectorSettings& settings, double hours);

// The shortest text that reads back as the same number: 10, 2.5, 0.1.
std::string format_shortest_number(double value);

struct SettingsMessage {
  std::string title;
  std::string text;
};

// The start-up warning for a submission delay above 0; nothing for 0, a
// negative value or one that is not a number.
std::optional<SettingsMessage> submission_delay_warning(double years, std::string_view lang);

// The text of the boxes the check entries "Set same position" and "Load
// extra MPC/SBX data for MPECs" show after a change; the title is the entry's label.
std::string sync_positions_explanation(bool on, std::string_view lang);
std::string mpec_enrichment_explanation(bool on, std::string_view lang);

}  // namespace vemora::inspector
