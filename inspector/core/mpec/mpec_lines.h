// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemora::inspector {

// The circular's object: the unpacked designation of the first line that
// starts with a packed provisional or comet designation; numbered objects
// give none, so neither does a circular about one.
std::string _guess_mpec_object_designation(const std::vector<std::string>& lines);

// Columns 1-12 of the first non-blank line, padded with blanks to 12; empty
// when every line is blank.
std::string _obs80_object_field_from_lines(const std::vector<std::string>& lines);

// Every non-blank line of at least 12 characters gets `object_field` (cut or
// padded to 12) as its columns 1-12; lines are joined by line feeds and a
// final line break is dropped.
std::string _rewrite_obs80_object_field(std::string_view content, std::string_view object_field);

// The number-field entry of a loaded circular: the canonical value, and
// " | Object: " with the designation when there is one.
std::string mpec_label(std::string_view history_value, std::string_view designation, std::string_view lang);

// The origin label of object data appended to a circular (German in both languages).
std::string mpec_object_data_label(std::string_view designation);

// The parts the MPC object page and the SBX object page add to the extra
// information; empty when the page tells nothing. `pending_text` is the
// window's "discovery pending" text, which is no discovery sentence.
std::string mpec_mpc_enrichment_part(std::string_view page, std::string_view pending_text, std::string_view lang);
std::string mpec_sbx_enrichment_part(std::string_view page, std::string_view lang);

}  // namespace vemora::inspector
