// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/settings/settings_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

std::string text(std::string_view lang, const char* key, const std::map<std::string, std::string>& values = {}) {
  return ui_text(lang, "settings", key, values);
}

}  // namespace

// Any kind other than "file" gets the number texts. The kind word is looked up first, as it is
// filled into the question in the same language.
std::string history_limit_prompt(std::string_view kind, std::string_view lang) {
  const std::string kind_word = text(lang, kind == "file" ? "history_kind_file" : "history_kind_number");
  const std::string question = ui_text(lang, "dialogs", "history_limit_prompt", {{"kind", kind_word}});
  return question + "\n\n" + text(lang, kind == "file" ? "history_explanation_file" : "history_explanation_number");
}

std::string input_progress_threshold_prompt(std::string_view lang) { return text(lang, "progress_threshold_prompt"); }

std::string max_submission_delay_prompt(std::string_view lang) { return text(lang, "submission_delay_prompt"); }

std::string cache_max_age_prompt(std::string_view lang) { return text(lang, "cache_max_age_prompt"); }

// The finite test also turns infinity into 0, which the comparison with 0 alone would let through.
void apply_cache_max_age(InspectorSettings& settings, double hours) {
  settings.wamo_cache_max_age_hours = std::isfinite(hours) && hours > 0 ? hours : 0.0;
}

bool apply_history_limit(InspectorSettings& settings, Histories& histories, std::string_view kind, int limit,
                         std::string_view lang) {
  // Clamped before it is used, so the stored limit and the one applied to the history are the
  // same; -5 becomes 0 and cuts nothing.
  limit = std::max(0, limit);
  if (kind == "number") {
    settings.number_history_limit = limit;
    histories.number = clean_history_list(kind, histories.number, limit, lang);
  } else if (kind == "file") {
    settings.file_history_limit = limit;
    histories.file = clean_history_list(kind, histories.file, limit, lang);
  } else {
    // Neither the settings nor the histories have been changed at this point.
    return false;
  }
  return true;
}

void apply_input_progress_threshold(InspectorSettings& settings, int threshold) {
  settings.input_progress_threshold = std::max(0, threshold);
}

void apply_max_submission_delay(InspectorSettings& settings, double years) {
  // std::max alone would keep infinity, so non-finite values are sorted out first.
  settings.max_submission_delay_years = std::isfinite(years) ? std::max(0.0, years) : 0.0;
  // Set without comparing old and new value, so confirming the same delay again also switches the
  // profile.
  settings.rule_profile = "custom";
}

std::string format_shortest_number(double value) {
  // Plain digits while they stay short (1234567, 0.0001), an exponent beyond.
  char buffer[400];
  // Called without a precision, to_chars writes the fewest digits that read back as the same
  // double. The buffer is this large because fixed notation of the largest double takes 309
  // digits.
  auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  // Up to 17 characters stay in plain digits. 1e20 would need 21, so it falls through to the
  // general form and reads "1e+20".
  if (fixed.ec == std::errc() && fixed.ptr - buffer <= 17) return std::string(buffer, fixed.ptr);
  auto general = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
  if (general.ec != std::errc()) return {};
  return std::string(buffer, general.ptr);
}

std::optional<SettingsMessage> submission_delay_warning(double years, std::string_view lang) {
  // The finite test also covers NaN, for which `years <= 0.0` is false and which would otherwise
  // produce a warning.
  if (!std::isfinite(years) || years <= 0.0) return std::nullopt;
  const std::string value = format_shortest_number(years);
  return SettingsMessage{text(lang, "submission_delay_warning_title"),
                         text(lang, "submission_delay_warning_text", {{"years", value}})};
}

// The word for on or off is a text of its own, looked up in the same language and then filled in
// as {state}.
std::string sync_positions_explanation(bool on, std::string_view lang) {
  return text(lang, "sync_positions_explanation", {{"state", text(lang, on ? "sync_on" : "sync_off")}});
}

std::string mpec_enrichment_explanation(bool on, std::string_view lang) {
  return text(lang, "mpec_enrichment_explanation", {{"state", text(lang, on ? "enrichment_on" : "enrichment_off")}});
}

}  // namespace vemora::inspector
