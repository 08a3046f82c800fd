// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/summary/summary_texts.h"

#include "engine/discovery/loser_distance.h"
#include "engine/formats/obs80.h"
#include "inspector/core/text/ui_texts.h"
#include "inspector/core/timeline/timeline_language.h"

namespace vemora::inspector {
namespace {

// Words the cells of the station summary: opposition, result, delay and time. Each function looks
// up its text by key in the requested language or hands the value to a shared formatter. Absent
// oppositions and times get a text of their own, so callers can pass optionals straight through.
// The result text is built in steps: the standing, then the distance or the reasons, then the
// satellite suffix.
const char* out_reason_key(OutReason reason) {
  switch (reason) {
    case OutReason::no_match: return "out_no_match";
    case OutReason::malformed: return "out_malformed";
    case OutReason::wamo_error: return "out_wamo_error";
    case OutReason::x_year: return "out_x_year";
    case OutReason::wrong_code: return "out_wrong_code";
    case OutReason::no_time: return "out_no_time";
    case OutReason::late: return "out_late";
    case OutReason::elongation: return "out_elongation";
  }
  // Reached only by a value outside the cases above. The switch has no default, so compilers can
  // warn when a new reason lacks a key.
  return "";
}

}  // namespace

std::string summary_opposition_title(std::optional<int> opposition_no, std::string_view lang) {
  if (!opposition_no) return ui_text(lang, "summary", "opposition_unknown");
  return ui_text(lang, "summary", "opposition", {{"n", std::to_string(*opposition_no)}});
}

std::string summary_result_text(const StationSummaryRow& row, std::string_view lang) {
  std::string text;
  switch (row.standing) {
    case StationStanding::won: text = ui_text(lang, "summary", "result_won"); break;
    case StationStanding::lost:
      // A loss without a measured distance is worded without one.
      text = row.loser_distance_seconds
                 ? ui_text(lang, "summary", "result_lost_by",
                           {{"distance", format_loser_distance(row.loser_distance_seconds)}})
                 : ui_text(lang, "summary", "result_lost");
      break;
    case StationStanding::competed: text = ui_text(lang, "summary", "result_competed"); break;
    case StationStanding::out:
      text = ui_text(lang, "summary", "result_out");
      for (std::size_t i = 0; i < row.out_reasons.size(); ++i) {
        // A colon opens the list and commas continue it, as in "out: late, elongation"; with no
        // reasons the bare word stands.
        text += i == 0 ? ": " : ", ";
        text += ui_text(lang, "summary", out_reason_key(row.out_reasons[i]));
      }
      break;
  }
  // Added after the switch, so it applies to every standing.
  if (row.satellite) text += ui_text(lang, "summary", "result_satellite");
  return text;
}

std::string summary_delay_text(std::optional<double> seconds, std::string_view lang) {
  return timeline::delay_text(seconds, timeline_language(lang));
}

std::string summary_time_text(const std::optional<UtcTime>& time) {
  // The formatter is called only with a time present; the dash is chosen here.
  return time ? _format_time_iso(time) : std::string("-");
}

}  // namespace vemora::inspector
