// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vemora::cmdline {

// The known option a mistyped one most likely meant, or empty when none is
// close. `typed` may carry its dashes and an "=value"; `names` are the long
// names with their dashes ("--input-file"). An option that the typed text
// begins (--json for --json-summary) wins when it is the only one; otherwise
// the nearest by edits (a swap of two neighbours counts as one), within a
// third of the typed name's length.
std::string nearest_option(std::string_view typed, std::span<const std::string> names);

// Edits between two texts: insertions, deletions, replacements and swaps of
// two neighbouring characters, each counting one.
std::size_t edit_distance(std::string_view a, std::string_view b);

}  // namespace vemora::cmdline
