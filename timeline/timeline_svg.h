// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "engine/rows/match_row.h"
#include "timeline/timeline_model.h"

namespace vemora::timeline {

// The timeline as a self-contained SVG document: no script, no outside
// files; every mark carries its row number (data-row) and a hover title.
std::string render_timeline_svg(const Timeline& timeline, std::span<const WamoMatchRow> rows);

// Writes the document; throws std::runtime_error("cannot write timeline: {path}")
// when the file cannot be written.
void write_timeline_svg(const std::filesystem::path& path, const Timeline& timeline,
                        std::span<const WamoMatchRow> rows);

// The hover text of a row's mark: its number, station, times and role.
std::string mark_title(const WamoMatchRow& row, std::size_t row_index, MarkKind kind,
                       Language language = Language::english);

}  // namespace vemora::timeline
