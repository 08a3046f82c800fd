// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii_text.h"

namespace vemora {

// Text primitives for reading MPC object pages and SBX answers. Every input is
// outside data: each function is linear in its input and never throws on odd bytes.

// Tags out, entities decoded, one trimmed line per visual line; script and
// style contents dropped.
std::string strip_tags(std::string_view value);

// The contents of every table row (tr element), raw.
std::vector<std::string_view> html_table_rows(std::string_view page_html);
// The contents of every td or th element of a row, each through strip_tags.
std::vector<std::string> html_cells(std::string_view row_html);

std::string normalize_label(std::string_view value);
std::string normalize_space(std::string_view value);
std::set<std::string> normalize_tokens(std::string_view value);
std::set<std::string> normalize_person_tokens(std::string_view value);

// YYYY-MM-DD from an obs80-style or dashed/slashed day, else empty.
std::string date_prefix(std::string_view value);
// Only the obs80 form with a day fraction ("2014 10 17.30902").
std::string mpc_observation_day_from_text(std::string_view value);

std::vector<std::string> _station_code_options(std::string_view value);

std::vector<std::string> split_lines(std::string_view text);

// The older name of ascii::upper, for the inspector's last caller.
inline std::string upper_ascii(std::string_view text) { return ascii::upper(text); }

}  // namespace vemora
