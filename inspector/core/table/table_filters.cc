// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/table/table_filters.h"

#include "base/ascii_text.h"
#include "engine/rows/status_change.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// Decides which rows the table shows under a filter mode and words the footer that reports it.
// _collect_rows_for_table takes the mode from the settings through effective_table_filter_mode,
// puts each row to row_passes_table_filter, which picks the test for that mode, and then applies
// the object filter. Several tests search the row's texts for fixed phrases; the comet test also
// scans for packed and unpacked designations. Nothing is cached, so a result holds only for the
// rows and settings passed in.
bool contains(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }

// Bytes of non-ASCII characters count as word characters: they belong to
// letters far more often than to punctuation in these texts.
bool is_word_byte(char c) {
  // Plain char may be signed; without the cast a byte such as 0xE4 would be negative and fail the
  // 0x80 test.
  const auto u = static_cast<unsigned char>(c);
  return ascii::is_alnum(c) || c == '_' || u >= 0x80;
}
bool is_comet_kind(char c) {
  const char u = ascii::to_upper(c);
  return u == 'A' || u == 'C' || u == 'P' || u == 'D';
}

// Returns the position behind exactly `count` digits, or npos. It does not look at what follows
// them, so a caller that needs the number to end there checks that itself.
std::size_t skip_digits(std::string_view text, std::size_t at, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k, ++at)
    if (at >= text.size() || !ascii::is_digit(text[at])) return std::string_view::npos;
  return at;
}

bool word_ends_at(std::string_view text, std::size_t at) { return at >= text.size() || !is_word_byte(text[at]); }

// "C/2025 A1", and the minor-planet style of comets such as "P/2019 LM4":
// the half-month letter may carry a second letter before its number.
bool unpacked_comet_at(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || text[at + 1] != '/') return false;
  // "C/2025 A1" from 0: the year ends at 6, the blank is passed to 7, the letter to 8, the digit
  // to 9, the end of the text, so it matches. The blank is optional, the number is not.
  std::size_t pos = skip_digits(text, at + 2, 4);
  if (pos == std::string_view::npos) return false;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  if (pos >= text.size() || !ascii::is_alpha(text[pos])) return false;
  ++pos;
  if (pos < text.size() && ascii::is_alpha(text[pos])) ++pos;
  if (pos >= text.size() || !ascii::is_digit(text[pos])) return false;
  while (pos < text.size() && ascii::is_digit(text[pos])) ++pos;
  return word_ends_at(text, pos);
}

// "CK25A010": kind, century letter, two digits, half-month letter, three digits.
bool packed_comet_at(std::string_view text, std::size_t at) {
  // This length check covers the fixed offsets read below, up to at + 7.
  if (at + 8 > text.size() || !ascii::is_alpha(text[at + 1])) return false;
  if (skip_digits(text, at + 2, 2) == std::string_view::npos || !ascii::is_alpha(text[at + 4])) return false;
  if (skip_digits(text, at + 5, 3) == std::string_view::npos) return false;
  // Rejects a longer word that merely starts like a designation, such as "CK25A0101".
  return word_ends_at(text, at + 8);
}

bool holds_comet_designation(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    // The kind letter must start a word: the C in "MPC/2025 A1" follows a word byte and is passed
    // over.
    if (!is_comet_kind(text[at]) || (at > 0 && is_word_byte(text[at - 1]))) continue;
    if (unpacked_comet_at(text, at) || packed_comet_at(text, at)) return true;
  }
  return false;
}

}  // namespace

const TableFilterMode* find_table_filter_mode(std::string_view key) {
  for (const auto& mode : TABLE_FILTER_MODES)
    if (key == mode.key) return &mode;
  return nullptr;
}

std::string table_filter_status_label(std::string_view key, std::string_view lang) {
  const TableFilterMode* mode = find_table_filter_mode(key);
  if (mode == nullptr) return std::string(key);
  return ui_text(lang, "table", mode->status);
}

void _set_table_filter(InspectorSettings& settings, std::string_view mode) {
  // Flag and mode are written together because effective_table_filter_mode lets the flag win; a
  // flag left set would hide the newly chosen mode.
  settings.table_filter_mode = find_table_filter_mode(mode) ? std::string(mode) : std::string("all");
  settings.problem_rows_only = settings.table_filter_mode == "problem";
}

std::string effective_table_filter_mode(const InspectorSettings& settings) {
  if (settings.problem_rows_only) return "problem";
  return settings.table_filter_mode.empty() ? std::string("all") : settings.table_filter_mode;
}

bool _is_late_row(const WamoMatchRow& row) {
  const std::string reason = ascii::lower(row.reason);
  return contains(reason, "submitted too late") || contains(reason, "too late") || contains(reason, "zu sp?t") ||
         contains(reason, "zu spaet");
}

bool _is_problem_row(const WamoMatchRow& row) {
  // Late rows count as problems too, so the "problem" mode shows at least what "late" shows.
  if (!row.wamo_code_warning.empty() || row.source != "found" || _is_late_row(row)) return true;
  const std::string reason = ascii::lower(row.reason);
  return contains(reason, "only 1 night") || contains(reason, "only one night") || contains(reason, "no valid") ||
         contains(reason, "kein g?lt") || contains(reason, "wrong code") || contains(reason, "invalid wamo") ||
         (contains(reason, "elongation") && contains(reason, "30"));
}

bool _is_comet_row(const WamoMatchRow& row) {
  std::string text = row.input_line;
  for (const std::string* part : {&row.identified_as, &row.iau_desig, &row.status_decoded, &row.reason}) {
    // The blank keeps the end of one field from joining the start of the next, which would fail
    // the word-boundary test of a designation standing there.
    text += ' ';
    text += *part;
  }
  return holds_comet_designation(text) || contains(ascii::lower(text), "comet note");
}

bool _is_station_diff_row(const WamoMatchRow& row) {
  for (const std::string* field : {&row.reason, &row.status_decoded}) {
    const std::string low = ascii::lower(*field);
    if (contains(low, "station code") || contains(low, "stationscode")) return true;
  }
  // In the warning the bare word "station" is enough, while reason and status need the full term.
  return contains(ascii::lower(row.wamo_code_warning), "station");
}

bool _is_close_loser_row(const WamoMatchRow& row, const MarginIndex& margins) {
  if (row.is_discovery) return false;
  const auto seconds = margins._discovery_margin_seconds(row);
  // Lost by less than an hour: both 0 and 3600 seconds are outside, and so is a row without a
  // margin.
  return seconds && *seconds > 0 && *seconds < 3600;
}

bool _is_appended_late_row(const WamoMatchRow& row, const std::optional<UtcTime>& mpec_issue_time) {
  // With both times known the reason text is not consulted; a submission at the very issue time is
  // not late.
  if (row.submitted_at && mpec_issue_time) return *row.submitted_at > *mpec_issue_time;
  return _is_late_row(row);
}

std::string _row_input_origin_key(int row_index, const std::vector<int>& input_line_by_row,
                                  const InputOrigins& origins) {
  if (row_index < 0 || static_cast<std::size_t>(row_index) >= input_line_by_row.size()) return {};
  const int line = input_line_by_row[static_cast<std::size_t>(row_index)];
  if (line <= 0 || static_cast<std::size_t>(line) > origins.kinds.size()) return {};
  return origins.kinds[static_cast<std::size_t>(line) - 1];
}

bool row_passes_table_filter(std::string_view mode, int row_index, const TableFilterContext& context) {
  // `context.rows` must be set and `row_index` must lie within it; neither is checked here.
  const WamoMatchRow& row = (*context.rows)[static_cast<std::size_t>(row_index)];
  if (mode == "winner") return row.is_discovery;
  if (mode == "changed") return status_changed(row);
  if (mode == "problem") return _is_problem_row(row);
  if (mode == "late") return _is_late_row(row);
  if (mode == "comet") return _is_comet_row(row);
  if (mode == "station_diff") return _is_station_diff_row(row);
  if (mode == "close_loser") return context.margins != nullptr && _is_close_loser_row(row, *context.margins);
  if (mode == "appended" || mode == "appended_late") {
    if (context.input_line_by_row == nullptr || context.origins == nullptr) return false;
    const std::string origin = _row_input_origin_key(row_index, *context.input_line_by_row, *context.origins);
    // A row whose origin cannot be told has an empty key and fails here, so both appended modes
    // leave it out.
    if (origin != "mpc_object" && origin != "appended_file") return false;
    return mode == "appended" || _is_appended_late_row(row, context.mpec_issue_time);
  }
  // "all" ends here, and so does a mode that matched none of the names above: every row passes.
  return true;
}

std::vector<int> _collect_rows_for_table(const InspectorSettings& settings, const TableFilterContext& context,
                                         const std::string& object_filter_key, const TableObjects& objects) {
  const std::string mode = effective_table_filter_mode(settings);
  // A key that no current object has switches the object filter off instead of emptying the table.
  const bool by_object = !object_filter_key.empty() && objects.index_by_key.count(object_filter_key) > 0;
  std::vector<int> out;
  const int count = static_cast<int>(context.rows->size());
  for (int index = 0; index < count; ++index) {
    if (!row_passes_table_filter(mode, index, context)) continue;
    if (by_object && _table_object_key((*context.rows)[static_cast<std::size_t>(index)]) != object_filter_key) continue;
    out.push_back(index);
  }
  return out;
}

std::string _table_filter_status_text(const std::vector<WamoMatchRow>& rows, const TableFilterStatus& status,
                                      std::string_view lang) {
  if (rows.empty()) return {};
  std::size_t total = 0;
  for (const auto& row : rows) total += row.source == "found" ? 1 : 0;
  // The total counts "found" rows, or all rows when none was found: 10 rows with 7 found give 7,
  // with none found 10.
  if (total == 0) total = rows.size();
  std::string label = table_filter_status_label(status.mode, lang);
  if (!status.object.empty()) label += ui_text(lang, "table", "filter_status_object", {{"object", status.object}});
  const std::string shown = std::to_string(status.shown);
  if (status.truncated && status.rendered > 0) {
    const std::string rendered = std::to_string(status.rendered);
    return ui_text(lang, "table", "filter_status_truncated",
                   {{"rendered", rendered}, {"shown", shown}, {"label", label}});
  }
  return ui_text(lang, "table", "filter_status_shown", {{"shown", shown}, {"total", std::to_string(total)}, {"label", label}});
}

}  // namespace vemora::inspector
