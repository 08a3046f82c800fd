// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/rows/match_row.h"

namespace vemora::inspector {

// The platform's text line end, used by the exported files.
inline constexpr std::string_view TEXT_LINE_END = "\n";

// One "found" row as the audit shows it; every field is text.
struct AuditRow {
  std::string row;  // 1-based position among all rows of the run
  std::string winner;
  std::string object_group;
  std::string rule;
  std::string observation;
  std::string submission;
  std::string night;
  std::string ready_at;
  std::string ready_nights;
  std::string two_station_note;
  std::string opposition;
  std::string station;
  std::string satellite;
  std::string reason;
};

inline constexpr std::string_view DISCOVERY_AUDIT_CSV_HEADER =
    "row,winner,object_group,rule,observation,submission,night,ready_at,ready_nights,two_station_note,opposition,"
    "station,satellite,reason";

// Every label that applies, in a fixed order, joined by ", "; "-" for none.
std::string _audit_rule_for_row(const WamoMatchRow& row, std::string_view lang);
std::vector<AuditRow> _build_discovery_audit_rows(const std::vector<WamoMatchRow>& rows, std::string_view lang);
// "Opposition summary:" and one line per opposition; empty without "found" rows.
std::vector<std::string> _build_opposition_audit_summary_lines(const std::vector<WamoMatchRow>& rows,
                                                               std::string_view lang);

struct AuditInput {
  const std::vector<WamoMatchRow>* rows = nullptr;
  // The final result's summary lines; null before a run has finished.
  const std::vector<std::string>* discovery_summary = nullptr;
  bool count_same_night_different_stations = false;
  std::string lang = "en";
};
std::string _build_discovery_audit_text(const AuditInput& input);

// The TXT export: the text with `line_end` between lines and after the last.
std::string discovery_audit_txt(std::string_view audit_text, std::string_view line_end = TEXT_LINE_END);
// The CSV export: the bare header, then every field quoted with inner quotes
// doubled; every line ended by `line_end`.
std::string discovery_audit_csv(const std::vector<AuditRow>& rows, std::string_view line_end = TEXT_LINE_END);

// Lines joined by `line_end`, the last one ended as well.
std::string join_text_lines(const std::vector<std::string>& lines, std::string_view line_end);
// The text's lines (at LF, CR LF or CR), an empty text giving one empty line.
std::vector<std::string> text_to_lines(std::string_view text);

}  // namespace vemora::inspector
