// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

#include "engine/rows/match_row.h"

namespace vemora {

// Where an observation stands at the MPC, one key per state.
inline constexpr std::string_view STATUS_PUBLISHED = "published";
inline constexpr std::string_view STATUS_PENDING = "pending";  // identified, publication pending
inline constexpr std::string_view STATUS_QUEUED = "queued";    // in a named processing queue
inline constexpr std::string_view STATUS_NEOCP = "neocp";      // on the NEOCP or the PCCP
inline constexpr std::string_view STATUS_ITF = "itf";
inline constexpr std::string_view STATUS_UNIDENTIFIED = "unidentified";  // unidentified isolated observation
inline constexpr std::string_view STATUS_NEAR_DUPLICATE = "near_duplicate";
inline constexpr std::string_view STATUS_REJECTED = "rejected";  // also: not a minor planet, suspected artificial
inline constexpr std::string_view STATUS_DELETED = "deleted";
inline constexpr std::string_view STATUS_NOT_FOUND = "not_found";
inline constexpr std::string_view STATUS_MALFORMED = "malformed";
inline constexpr std::string_view STATUS_ERROR = "error";
inline constexpr std::string_view STATUS_OTHER = "other";  // a sentence no rule knows; the text stays in the row

struct StatusReading {
  std::string_view category;
  std::string queue;  // the queue's name, for "queued"
};

// The state a record's source, status letter and status sentence tell. The
// sentence decides where it has a known form or key word, else the letter
// (P published, p pending, I ITF); a found record neither explains is
// "other". Rows that are not found take their source's category.
StatusReading read_wamo_status(std::string_view source, std::string_view status_letter, std::string_view sentence);

// read_wamo_status over a row's own fields.
StatusReading status_of_row(const WamoMatchRow& row);

// Sets status_category and queue_name from the row's fields.
void apply_status_category(WamoMatchRow& row);

}  // namespace vemora
