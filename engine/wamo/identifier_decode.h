// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cache/response_cache.h"
#include "engine/formats/identifiers.h"
#include "engine/rows/match_row.h"
#include "engine/wamo/match_decode.h"

namespace vemora {

// WAMO's answers for identifiers other than obs80 lines. Each record found
// for an identifier becomes its own row carrying that identifier; a record's
// time, place and coordinates come from the obs80 line WAMO returns with it.
// Nothing here throws on content.
//
// Nor does anything here read or write the recent-elongation memory: a row
// leaves with its own line's elongation and opposition, so answers can be
// decoded on any thread in any order (the cache's decoding threads do).
// The run then brings its rows to the memory in the order it asked for them
// (_remember_identifier_row_geometry), as a run of the lines themselves
// would read them; otherwise a tracklet's rows took whichever line was
// decoded first as their anchor, and a warm cache gave other elongations
// than a cold one.

inline constexpr std::string_view IDENTIFIER_NOT_FOUND_TEXT = "WAMO has no record for this identifier";
inline constexpr std::string_view IDENTIFIER_UNREADABLE_TEXT = "WAMO's answer names no record for this identifier";
inline constexpr std::string_view WITHOUT_ASTROMETRY_REASON =
    "MPC criterion: no discovery comparison (WAMO withholds the astrometry of this observation)";

// The row of one record WAMO found for an identifier.
WamoMatchRow _identifier_record_row(const WamoIdentifier& identifier, const nlohmann::json& item,
                                    RawPayloadKept kept = RawPayloadKept::kWhole);

// Rows for an identifier WAMO answered without a record (not found,
// malformed, an error): one per fallback line, which gives the row its
// observation fields, or one without a line.
std::vector<WamoMatchRow> _identifier_status_rows(const WamoIdentifier& identifier, std::string_view source,
                                                  std::string_view status_code, std::string_view text,
                                                  std::string_view reason);

// The memory's step for one row of these, in the order of the run: the row
// keeps its own values or takes those of the line that anchors its object
// and station. A row without observation time is left alone.
void _remember_identifier_row_geometry(WamoMatchRow& row);

struct IdentifierRows {
  std::vector<WamoMatchRow> rows;
  // The answer could be read identifier by identifier. Records that name no
  // identifier make it unreadable unless one identifier was asked.
  bool keyed = false;
};

// The rows of one answer for the identifiers of its request, identifier by
// identifier in request order: its records, else its malformed note, else
// not found (WAMO leaves out identifiers it does not know).
IdentifierRows _extract_identifier_payload_rows(const std::vector<const WamoIdentifier*>& identifiers,
                                                const nlohmann::json& payload,
                                                RawPayloadKept kept = RawPayloadKept::kWhole);

// The answer for each identifier on its own, as a one-identifier request
// would have it, for the per-identifier cache. Empty when the answer is not
// keyed by identifiers.
std::vector<WamoCacheEntry> _split_identifier_payload_for_single_cache(
    const std::vector<const WamoIdentifier*>& identifiers, const nlohmann::json& payload);

}  // namespace vemora
