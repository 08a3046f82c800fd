// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/identifiers.h"

namespace vemora {

// What a run asks WAMO about an ADES text: each record by its obsID when it
// has one, else by "trkSub stn", else by its converted obs80 line. Every
// record that converts keeps its line, for display and for the rows WAMO
// has no record for.
struct AdesRequests {
  std::size_t records = 0;
  std::size_t converted = 0;  // records that gave an obs80 line
  std::vector<std::string> lines;           // the lines of the records asked by their line
  std::vector<WamoIdentifier> identifiers;  // each text once, with the lines of all its records
  std::vector<std::string> notes;
};

inline constexpr std::string_view ADES_IDENTIFIERS_NOTE_PREFIX =
    "ADES observations asked of WAMO by their own identifiers (obsID, or trkSub and station) / ADES-Beobachtungen "
    "über ihre eigenen Kennungen bei WAMO abgefragt (obsID oder trkSub und Station): ";

// Whether an ADES text may name obsIDs or trkSubs at all: a cheap test that
// spares texts without them a second reading.
bool may_name_ades_identifiers(std::string_view text);

// Records as the ADES reader finds them (PSV first, else XML). Notes as the
// conversion gives them, and one counting the records asked by identifier;
// a record skipped is one that neither converts nor has an identifier.
AdesRequests read_ades_requests(std::string_view text);

}  // namespace vemora
