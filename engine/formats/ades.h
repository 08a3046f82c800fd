// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/time.h"

namespace vemora {

// One ADES observation: field names as written with their trimmed values, in
// the order the fields appear. A name occurs at most once.
using AdesRecord = std::vector<std::pair<std::string, std::string>>;

struct AdesConversion {
  std::string text;  // converted obs80 lines joined by LF, or the input unchanged
  std::size_t converted = 0;
  std::vector<std::string> notes;
};

inline constexpr std::string_view ADES_CONVERTED_NOTE =
    "ADES wurde nach obs80 für WAMO umgewandelt; ADES-Zusatzfelder werden nicht an WAMO gesendet.";
inline constexpr std::string_view ADES_NOTHING_CONVERTED_NOTE =
    "ADES erkannt, aber keine nach obs80 wandelbare Beobachtung gefunden.";
// Followed by the number of skipped records and a final ".".
inline constexpr std::string_view ADES_SKIPPED_NOTE_PREFIX =
    "ADES-Zeilen ohne vollständige oder OBS80-kompatible Zeit/RA/DEC/Station/Objektkennung übersprungen: ";

// Which obs80 columns a converted line fills.
enum class AdesLineStyle {
  // The fixed columns the workflow queries WAMO with and the inspector shows:
  // note 2 "C", the day to five decimals, right ascension to 0.01 s,
  // declination to 0.1", magnitude to 0.1 mag; notes, catalogue and
  // reference blank, a tracklet left-aligned in columns 1 to 12.
  WAMO_QUERY,
  // The columns the MPC's own ADES tools write for the record, so that the
  // line is the one the MPC holds: discovery asterisk, note 1 (program code
  // or first note), note 2 from the mode, time and coordinates to the
  // precision given (precTime, precRA, precDec; full obs80 precision without
  // them), magnitude to the decimals given (at most two), catalogue code,
  // packed reference, a tracklet in columns 6 to 12.
  MPC_TOOLS,
};

// Never fails: text without ADES records comes back unchanged with no notes.
AdesConversion convert_ades_text_to_obs80(std::string_view text, AdesLineStyle style = AdesLineStyle::WAMO_QUERY);

// Whether a line of a text can give that text ADES records: it holds a '<'
// (XML), or it or a part of it between CRs is a PSV header. A text none of
// whose lines can is given back by convert_ades_text_to_obs80 unconverted.
bool may_start_ades_records(std::string_view line);

// obsTime, obstime and obs_time are one field.
std::string _ades_clean_key(std::string_view name);
// The value of the first name whose cleaned form has a non-empty value.
std::string _ades_field(const AdesRecord& record, std::initializer_list<std::string_view> names);

std::vector<AdesRecord> _ades_psv_rows(std::string_view text);
std::vector<AdesRecord> _ades_xml_rows(std::string_view text);

// The obs80 line of one record, or none when the record lacks a readable
// time, coordinates, station or object, or the line would not upload.
std::optional<std::string> _format_ades_obs80_line(const AdesRecord& record,
                                                   AdesLineStyle style = AdesLineStyle::WAMO_QUERY);

std::optional<UtcTime> _parse_ades_time(std::string_view value);
std::string _format_ades_ra(std::string_view value);
std::string _format_ades_dec(std::string_view value);
std::optional<std::string> _ades_object_field(const AdesRecord& record);
std::optional<std::string> _plain_ades_tracklet_field(const AdesRecord& record);

}  // namespace vemora
