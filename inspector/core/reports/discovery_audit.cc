// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/reports/discovery_audit.h"

#include <map>

#include <fmt/format.h>

#include "base/ascii_text.h"
#include "engine/run/writers.h"
#include "inspector/core/table/cell_values.h"
#include "inspector/core/table/table_filters.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/core/text/ui_texts.h"
#include "timeline/opposition_summary.h"
#include "timeline/row_values.h"

namespace vemora::inspector {
namespace {

bool contains(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }

std::string or_dash(std::string text) { return text.empty() ? std::string("-") : text; }

std::string text(std::string_view lang, const char* key, const std::map<std::string, std::string>& values = {}) {
  return ui_text(lang, "reports", key, values);
}

// The reason is translated, but the code warning is added as it stands. The "; " appears only when
// both have text.
std::string audit_reason(const WamoMatchRow& row, std::string_view lang) {
  std::string reason = row.reason.empty() ? std::string() : _reason_text(row.reason, lang);
  if (row.wamo_code_warning.empty()) return reason;
  return reason.empty() ? row.wamo_code_warning : reason + "; " + row.wamo_code_warning;
}

// Every field is quoted, so commas and line breaks inside a value stay within it. An inner quote
// is doubled: 5" becomes "5""".
std::string csv_field(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace

std::string _audit_rule_for_row(const WamoMatchRow& row, std::string_view lang) {
  // The tests run on the row's own reason, lower-cased, and not on its translation, so the rules
  // found are the same in each language. The order of the tests is the order of the labels in the
  // result.
  const std::string reason = ascii::lower(row.reason);
  std::vector<std::string> labels;
  if (row.is_discovery) labels.push_back("Winner");
  if (contains(reason, "only 1 night") || contains(reason, "only one night")) labels.push_back(text(lang, "rule_two_nights"));
  if (_is_late_row(row)) labels.push_back(text(lang, "rule_ten_years"));
  if (_is_comet_row(row)) labels.push_back(text(lang, "rule_comet"));
  if (!row.wamo_code_warning.empty() || contains(reason, "wrong code") || contains(reason, "invalid wamo"))
    labels.push_back("WAMO-ID");
  if (contains(reason, "no valid") || contains(reason, "kein g?lt")) labels.push_back("Timetag");
  // Both words must occur, so a reason that mentions elongation without the 30 gets no label from
  // this test.
  if (contains(reason, "elongation") && contains(reason, "30")) labels.push_back("Elongation");
  // A fallback for rows that nothing above explains: a losing candidate that is also a late row
  // shows only the ten-year rule.
  if (labels.empty() && (contains(reason, "losing candidate") || contains(reason, "verlierer")))
    labels.push_back("Timetag");
  if (labels.empty()) return "-";
  std::string rule;
  for (const std::string& label : labels) {
    if (!rule.empty()) rule += ", ";
    rule += label;
  }
  return rule;
}

std::vector<AuditRow> _build_discovery_audit_rows(const std::vector<WamoMatchRow>& rows, std::string_view lang) {
  std::vector<AuditRow> out;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const WamoMatchRow& row = rows[index];
    if (row.source != "found") continue;
    AuditRow audit;
    // Numbers the row by its place in the full list, counted from 1. Rows that are not "found"
    // leave gaps: found rows at indices 0 and 2 become "1" and "3".
    audit.row = std::to_string(index + 1);
    audit.winner = row.is_discovery ? "1" : "0";
    audit.object_group = _object_key_for_margin(row);
    audit.rule = _audit_rule_for_row(row, lang);
    audit.observation = _format_observation(row);
    audit.submission = _format_submission(row);
    audit.night = _format_observation_night(row);
    // Without a ready time the field stays empty; the text report shows it as "-", while the CSV
    // keeps an empty quoted field.
    if (row.discovery_ready_at) audit.ready_at = _format_time_iso_offset(*row.discovery_ready_at);
    audit.ready_nights = row.discovery_ready_nights;
    if (row.discovery_ready_same_night_multi_station)
      audit.two_station_note = text(lang, "two_station_note");
    audit.opposition = _format_opposition_no(row);
    audit.station = _extract_station_from_row(row);
    audit.satellite = row.is_satellite ? "1" : "0";
    audit.reason = audit_reason(row, lang);
    out.push_back(std::move(audit));
  }
  return out;
}

std::vector<std::string> _build_opposition_audit_summary_lines(const std::vector<WamoMatchRow>& rows,
                                                               std::string_view lang) {
  return timeline::opposition_summary_lines(
      timeline::build_opposition_summary(rows),
      text_language(lang) == "de" ? timeline::SummaryLanguage::german : timeline::SummaryLanguage::english);
}

// The rows pointer must be set, as it is dereferenced unchecked; the discovery summary may be null
// or empty and is then left out. Sections are gathered as lines, with an empty line after each but
// the last.
std::string _build_discovery_audit_text(const AuditInput& input) {
  const std::string_view lang = input.lang;
  std::vector<std::string> lines;
  if (input.discovery_summary != nullptr && !input.discovery_summary->empty()) {
    lines.push_back(text(lang, "discovery_summary"));
    for (const auto& line : *input.discovery_summary) lines.push_back("- " + line);
    lines.emplace_back();
  }
  const std::vector<AuditRow> audit = _build_discovery_audit_rows(*input.rows, input.lang);
  // Without found rows the notice is the whole text, and a discovery summary gathered above is not
  // shown.
  if (audit.empty()) return text(lang, "audit_empty");

  for (const auto& row : audit) {
    // Only the first winner gets the contrast line; the break skips later ones. With no winner the
    // section and its empty line are missing.
    if (row.winner != "1") continue;
    const std::string mode =
        ui_text(lang, "labels", input.count_same_night_different_stations ? "discovery_yes" : "discovery_no");
    lines.push_back(text(lang, "audit_contrast",
                         {{"station", or_dash(row.station)}, {"ready", or_dash(row.ready_at)}, {"mode", mode}}));
    lines.emplace_back();
    break;
  }
  const std::vector<std::string> summary = _build_opposition_audit_summary_lines(*input.rows, input.lang);
  if (!summary.empty()) {
    lines.insert(lines.end(), summary.begin(), summary.end());
    lines.emplace_back();
  }
  lines.push_back(text(lang, "row_audit"));
  for (const auto& row : audit) {
    // The row number is right-aligned to 5 places and the mark is padded to 6, the length of
    // "WINNER", so the first columns line up. Later columns vary in width.
    lines.push_back(fmt::format(
        "{:>5} | {:<6} | Objektgruppe {} | Regel {} | Obs {} | Sub {} | Nacht {} | Opp {} | Stat {} | Sat {} | 2N {} "
        "| {} | {} | {}",
        row.row, row.winner == "1" ? "WINNER" : "-", or_dash(row.object_group), row.rule, row.observation,
        row.submission, row.night, row.opposition, row.station, row.satellite, or_dash(row.ready_at),
        or_dash(row.ready_nights), or_dash(row.two_station_note), row.reason));
  }
  // This local hides the text() helper for the rest of the function, so translated lines have to
  // be added before it.
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

std::vector<std::string> text_to_lines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::string_view line : split_lines(text)) lines.emplace_back(line);
  // Keeps the empty last line that a closing line break stands for, and gives an empty text one
  // line: "a" with a line feed becomes "a" and "".
  if (lines.empty() || (!text.empty() && (text.back() == '\n' || text.back() == '\r'))) lines.emplace_back();
  return lines;
}

std::string join_text_lines(const std::vector<std::string>& lines, std::string_view line_end) {
  std::string out;
  for (const auto& line : lines) {
    // The line end follows each line, the last included, unlike the separators used when the audit
    // text is built. A text that already ends in a break therefore gains one more line end in the
    // saved file.
    out += line;
    out += line_end;
  }
  return out;
}

std::string discovery_audit_txt(std::string_view audit_text, std::string_view line_end) {
  return join_text_lines(text_to_lines(audit_text), line_end);
}

std::string discovery_audit_csv(const std::vector<AuditRow>& rows, std::string_view line_end) {
  std::string out(DISCOVERY_AUDIT_CSV_HEADER);
  out += line_end;
  for (const auto& row : rows) {
    bool first = true;
    // The order of these fields must match the columns of DISCOVERY_AUDIT_CSV_HEADER, since
    // nothing else ties a value to its column. A field added to AuditRow appears in the CSV only
    // when it is listed here and named in the header.
    for (const std::string* field :
         {&row.row, &row.winner, &row.object_group, &row.rule, &row.observation, &row.submission, &row.night,
          &row.ready_at, &row.ready_nights, &row.two_station_note, &row.opposition, &row.station, &row.satellite,
          &row.reason}) {
      if (!first) out += ',';
      first = false;
      out += csv_field(*field);
    }
    out += line_end;
  }
  return out;
}

}  // namespace vemora::inspector
