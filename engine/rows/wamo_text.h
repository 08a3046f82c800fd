// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/time.h"

namespace vemora {

// Readers for the free texts of WAMO answers (status sentences, submission
// ids, code and designation fields). All are pure, linear in their input and
// never fail: unreadable text gives empty text, false or an absent time.

std::string _strip_input_prefix(std::string_view text, std::string_view obs80_line);

std::string _normalize_token_value(std::string_view value);
std::string _normalize_identified_value(std::string_view value);

bool _is_wamo_code(std::string_view value);
bool _is_code_like_token(std::string_view value);
bool _looks_like_timetag(std::string_view text);
bool _looks_like_timetag_token(std::string_view text);

std::string _extract_wamo_code_from_text(std::string_view text);
std::string _extract_raw_wamo_code_from_text(std::string_view text);
std::string _extract_identified_as_from_text(std::string_view text);
// "MPS 123456" style publication reference inside a status sentence.
std::string _extract_mps_reference_from_text(std::string_view text);

std::string _strip_timetag_prefix(std::string_view value);
std::string _status_decoded_last_tab(std::string_view value);
std::optional<UtcTime> _parse_submission_datetime(std::string_view value);
std::string _extract_station_from_submission_id(std::string_view submission_id);

}  // namespace vemora
