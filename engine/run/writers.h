// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/discovery/loser_distance.h"
#include "engine/rows/match_row.h"

namespace vemora {

struct WamoRunResult;

// The CSV table's columns; the comparison tools read them back by name.
inline constexpr std::string_view TABLE_CSV_HEADER[] = {
    "observation_utc",   "submission_utc", "observation_night",      "source",
    "wamo_code",         "identified_as",  "published_in_mps",       "station",
    "opposition_no",     "elongation",     "is_discovery",           "loser_distance",
    "loser_distance_seconds", "discovery_ready_utc", "discovery_ready_nights",
    "discovery_ready_same_night_multi_station", "reason", "obs80_raw"};

inline constexpr std::string_view MPC_CRITERION_PREFIX = "MPC criterion:";

// The WAMO status of a row in one line: the last non-blank tab part of its
// decoded status without leading time tags, or "-".
std::string row_to_text_line(const WamoMatchRow& row);

// Whether a run asked by anything but obs80 lines: then every line of its
// detail file also names the row's status category, the identifier it was
// asked by, its kind and the obsID (and queue and acknowledgement where
// known), as tab-separated name=value fields after the status line. A run
// of obs80 lines only keeps its plain status lines.
bool rows_hold_identifiers(const std::vector<WamoMatchRow>& rows);
// The fields that follow the status line, each starting with a tab.
std::string detail_identifier_fields(const WamoMatchRow& row);

// One status line per row, each followed by the platform's line separator.
// Both writers replace the file only once the new one is complete (see
// AtomicFile): on a failure the old file stays and the error, a
// std::filesystem::filesystem_error, names the file.
// `trailer` follows the status lines as it stands (a section of
// detail_file_section, say).
std::filesystem::path write_result_text(const std::filesystem::path& path, const std::vector<WamoMatchRow>& rows,
                                        std::string_view trailer = {});
std::filesystem::path write_table_csv(const std::filesystem::path& path, const std::vector<WamoMatchRow>& rows);

// Both files of a run, as the two writers above make them, written side by
// side. The paths must name two different files. Each file is finished even
// when the other fails; the detail file's failure is the one thrown first.
struct ResultFilePaths {
  std::filesystem::path detail;
  std::filesystem::path table;
};
ResultFilePaths write_result_files(const std::filesystem::path& detail_path, const std::filesystem::path& table_path,
                                   const std::vector<WamoMatchRow>& rows, std::string_view detail_trailer = {});

// The texts the writers produce, for callers that want them in memory.
std::string result_text(const std::vector<WamoMatchRow>& rows, std::string_view trailer = {});

// A section after the detail file's status lines: a blank line, the title and
// the lines, each ended by the platform's line separator; empty without lines.
std::string detail_file_section(std::string_view title, const std::vector<std::string>& lines);
std::string table_csv(const std::vector<WamoMatchRow>& rows);

// Counts, discovery lines and warnings of a run, joined by LF, no final LF.
std::string build_summary_text(const WamoRunResult& result);

// One decimal, rounded from the exact binary value with ties to even.
std::string _format_elongation(double degrees);
// ISO 8601 with "T", microseconds only when non-zero, and "+00:00".
std::string _format_time_iso_offset(const UtcTime& value);
std::string _csv_field(std::string_view value);
std::string _table_reason(std::string_view reason);

}  // namespace vemora
