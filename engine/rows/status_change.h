// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

#include "engine/rows/match_row.h"

namespace vemora {

// Whether the row's status moved since the last answer recorded for its
// observation; the window's "changed since last check" filter and its mark
// for changed lines ask this.
bool status_changed(const WamoMatchRow& row);

// A category in words, as the change texts write it: "pending", "in the
// ITF", "not found"...
std::string_view status_category_words(std::string_view category);

// Where the row stands now: its category in words, with the reference of a
// published row ("published in MPS 123456") and the queue of a queued one.
std::string status_state_text(const WamoMatchRow& row);

// "pending since 2027-01-02 21:10 -> published in MPS 123456" (UTC, to the
// minute); empty for a row whose status did not change. A move within one
// category (a new identification) names what the row was identified as.
std::string status_change_text(const WamoMatchRow& row);

}  // namespace vemora
