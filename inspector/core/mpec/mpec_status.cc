// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/mpec/mpec_status.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

#include <fmt/format.h>

#include "inspector/core/table/cell_values.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// Empty parts would still get glue on both sides, so the callers below add a part only when it has
// text.
std::string joined(const std::vector<std::string>& parts, std::string_view glue) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += glue;
    out += parts[i];
  }
  return out;
}

}  // namespace

std::string _format_mpec_issue_for_title(const std::optional<UtcTime>& issue_time) {
  if (!issue_time) return {};
  using namespace std::chrono;
  // Flooring to the day first leaves a remainder from 0 up to 24 hours, also for times before
  // 1970. Seconds are cut, not rounded: 14:05:59 shows as 14:05.
  const auto day = floor<days>(*issue_time);
  const year_month_day date{day};
  const hh_mm_ss clock{floor<minutes>(*issue_time - day)};
  if (!date.ok()) return {};
  return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d} UT", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                     clock.minutes().count());
}

std::string _format_mpec_object_for_title(std::string_view designation) { return trim_text(designation); }

std::string _mpec_object_group_status_text(const std::vector<WamoMatchRow>& rows, std::string_view lang) {
  std::set<std::string> keys;
  for (const WamoMatchRow& row : rows) {
    if (row.source != "found") continue;
    // Rows without a key are not counted as a group of their own, so found rows that all lack one
    // give an empty text.
    std::string key = _object_key_for_margin(row);
    if (!key.empty()) keys.insert(std::move(key));
  }
  if (keys.empty()) return {};
  if (keys.size() == 1) return ui_text(lang, "mpec", "one_object_group");
  return ui_text(lang, "mpec", "object_groups", {{"n", std::to_string(keys.size())}});
}

std::string _mpec_status_text(const MpecContextState& state, std::string_view object_group_status,
                              std::string_view lang) {
  auto text = [lang](const char* key, const std::map<std::string, std::string>& values = {}) {
    return ui_text(lang, "mpec", key, values);
  };
  // An inactive context returns here without the "MPEC: " prefix, and the group status passed in
  // is ignored.
  if (!state.active()) return text("status_inactive");
  std::vector<std::string> parts;
  // Only the text before the first '|' is kept: "MPEC 2026-N10 | Object: X" gives "MPEC 2026-N10",
  // and the object follows as its own part. Without a '|' find returns npos, and substr then takes
  // the whole reference.
  const std::string reference = trim_text(std::string_view(state.status_reference).substr(0, state.status_reference.find('|')));
  if (!reference.empty()) parts.push_back(reference);
  if (!state.object_designation.empty()) parts.push_back(text("status_object", {{"object", state.object_designation}}));
  const std::string issue = _format_mpec_issue_for_title(state.issue_time);
  if (!issue.empty()) parts.push_back("Issue: " + issue);
  // The two sources are recognised by their prefixes in the extra information, in either case.
  // Text such as "NEOCP/PCP: ..." holds neither prefix and adds no part, so changing the prefixes
  // means changing these tests as well.
  if (contains_ignoring_case(state.extra_info, "mpc:")) parts.push_back(text("status_mpc_loaded"));
  if (contains_ignoring_case(state.extra_info, "sbx:")) parts.push_back(text("status_sbx_loaded"));
  std::vector<std::string> counts;
  if (state.loaded_line_count > 0)
    counts.push_back(text("status_rows", {{"n", std::to_string(state.loaded_line_count)}}));
  if (state.appended_line_count > 0)
    counts.push_back(text("status_appended", {{"n", std::to_string(state.appended_line_count)}}));
  if (state.hidden_duplicate_count > 0)
    counts.push_back(text("status_duplicates_hidden", {{"n", std::to_string(state.hidden_duplicate_count)}}));
  if (!counts.empty()) parts.push_back(joined(counts, " | "));
  if (!object_group_status.empty()) parts.emplace_back(object_group_status);
  // Reached when the context is active only through extra information that has neither prefix,
  // with no counts and no group status; the line would otherwise end after "MPEC: ".
  if (parts.empty()) parts.push_back(text("status_active"));
  return "MPEC: " + joined(parts, " | ");
}

int mpec_status_available_width(int label_width, std::optional<int> window_width) {
  const int available = label_width - 12;
  // A label of 300 pixels gives 288. One of 52 gives exactly 40 and falls through to the window's
  // width, where a window of 200 gives 160, raised to 200.
  if (available > 40) return available;
  if (!window_width) return 700;
  return std::max(200, *window_width - 40);
}

MpecStatusFit _fit_mpec_status_line(int ui_font_size, int available_width,
                                    const std::function<std::optional<int>(int point_size)>& text_width) {
  // The start size is held between 6 and 10: a UI size of 12 starts at 10. A UI size of 7 stays 7,
  // so the loop never runs and the text wraps at 7 without being measured.
  const int largest = std::max(6, std::min(ui_font_size, 10));
  for (int size = largest; size >= 8; --size) {
    const std::optional<int> width = text_width(size);
    // Returns the starting size, even when a larger size has already been measured as too wide.
    if (!width) return {largest, false, 0};
    if (*width <= available_width) return {size, false, 0};
  }
  return {std::min(largest, 8), true, std::max(120, available_width)};
}

std::string mpec_info_text(const MpecContextState& state, std::string_view mpc_address, std::string_view sbx_address,
                           std::string_view lang) {
  const std::string issue = _format_mpec_issue_for_title(state.issue_time);
  // Missing values show as "-", so the object, issue and extra data lines are present whatever the
  // state holds.
  auto or_dash = [](std::string_view value) { return value.empty() ? std::string("-") : std::string(value); };
  std::string text = ui_text(lang, "mpec", "info_title");
  text += "\n\n";
  text += ui_text(lang, "mpec", "status_object", {{"object", or_dash(state.object_designation)}}) + "\n";
  text += "Issue: " + or_dash(issue) + "\n";
  text += ui_text(lang, "mpec", "info_extra_data", {{"extra", or_dash(state.extra_info)}});
  if (!state.object_designation.empty()) {
    text += "\n\nMPC: " + std::string(mpc_address);
    text += "\nSBX: " + std::string(sbx_address);
  }
  return text;
}

}  // namespace vemora::inspector
