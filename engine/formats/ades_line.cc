// SPDX-License-Identifier: BSD-3-Clause
// One resolved ADES record to one obs80 line, in either column style.

#include <chrono>
#include <cmath>

#include "engine/formats/ades.h"
#include "engine/formats/ades_fields.h"
#include "engine/formats/ades_mpc_columns.h"
#include "engine/formats/ades_values.h"
#include "engine/formats/designation.h"
#include "engine/formats/obs80.h"

namespace vemora {
namespace ades_detail {
namespace {

bool is_tracklet_char(char c) {
  return is_ascii_alnum(c) || c == '_' || c == '~' || c == '#' || c == '.' || c == '$' || c == '+' || c == '-';
}

std::string_view first_of(const SlotValues& values, std::initializer_list<Slot> slots) {
  for (Slot slot : slots) {
    if (values.has(slot)) return values.get(slot);
  }
  return {};
}

// The tracklet without blanks, 1 to 12 characters, or none.
std::optional<std::string> plain_tracklet(const SlotValues& values) {
  const std::string_view raw =
      first_of(values, {SLOT_TRKSUB, SLOT_TRACKLET, SLOT_OBJECT, SLOT_OBJECTID, SLOT_DESIGNATION});
  std::string out;
  for (char c : raw) {
    if (is_space(c)) continue;
    if (!is_tracklet_char(c) || out.size() == 12) return std::nullopt;
    out += c;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// The query columns hold a tracklet left-aligned in columns 1 to 12; the
// MPC's tools write it where a temporary designation stands, columns 6 to
// 12, and one too long for those ends at column 12.
std::optional<std::string> tracklet_field(const SlotValues& values, AdesLineStyle style) {
  auto tracklet = plain_tracklet(values);
  if (!tracklet) return std::nullopt;
  if (style == AdesLineStyle::MPC_TOOLS) {
    const std::size_t start = tracklet->size() <= 7 ? 5 : 12 - tracklet->size();
    tracklet->insert(0, start, ' ');
  }
  tracklet->resize(12, ' ');
  return tracklet;
}

std::optional<std::string> object_field(const SlotValues& values, AdesLineStyle style) {
  const auto number = _pack_ades_permanent_id(first_of(values, {SLOT_PERMID, SLOT_PERM}));
  auto designation = _pack_ades_provisional_id(first_of(values, {SLOT_PROVID, SLOT_PROV}));
  for (Slot slot : {SLOT_OBJECT, SLOT_OBJECTID, SLOT_DESIGNATION}) {
    if (designation) break;
    if (values.has(slot)) designation = _pack_ades_provisional_id(values.get(slot));
  }
  if (number && designation) return *number + *designation;
  if (number) return *number + "       ";
  if (designation) return "     " + *designation;
  return tracklet_field(values, style);
}

// ADES names a band by one or two characters, obs80 has one column for it.
// The MPC's ADES tools write the Johnson-Cousins and Gaia names (Vj, Rc, Gb,
// ...) by their first character and every other two-character name, the
// survey filters, by its second (Sloan g "Sg" is g, ATLAS orange "Ao" is o);
// obs80 lines converted here then carry the band letters the MPC itself
// writes.
constexpr std::array<std::string_view, 8> BANDS_WRITTEN_BY_FIRST_CHARACTER = {"Vj", "VR", "Rc", "Ic",
                                                                             "Bj", "Uj", "Gb", "Gr"};

// The obs80 band of an ADES band name. Names longer than two characters are
// no ADES band; they keep their first character.
std::string_view obs80_band(std::string_view band) {
  if (char_count(band) != 2) return band.substr(0, prefix_bytes(band, 1));
  for (std::string_view name : BANDS_WRITTEN_BY_FIRST_CHARACTER) {
    if (band == name) return band.substr(0, 1);
  }
  return band.substr(prefix_bytes(band, 1));
}

// Columns 66 to 69 of the query columns: one decimal, right-aligned.
void append_magnitude(std::string& out, std::string_view text) {
  if (text.empty()) {
    out += "    ";
    return;
  }
  if (const auto value = read_number(text)) {
    if (std::isnan(*value)) {
      out += " nan";
    } else if (std::isinf(*value)) {
      out += *value < 0 ? "-inf" : " inf";
    } else {
      std::string number;
      append_fixed(number, *value, 1, 0);
      append_right(out, number, 4);
    }
    return;
  }
  append_right(out, text.substr(0, prefix_bytes(text, 4)), 4);
}

// Columns 66 to 70 as the MPC writes them: the decimals given (one or two)
// with the point in column 68, so 9.5 is " 9.5 " and 22.58 is "22.58".
void append_mpc_magnitude(std::string& out, std::string_view text) {
  const auto value = read_number(text);
  if (text.empty() || !value || !std::isfinite(*value)) {
    append_magnitude(out, text);
    out += ' ';
    return;
  }
  const int decimals = magnitude_decimals(text);
  std::string number;
  append_fixed(number, *value, decimals, 0);
  const std::size_t before = out.size();
  append_right(out, number, static_cast<std::size_t>(decimals) + 3);
  for (std::size_t n = out.size() - before; n < 5; ++n) out += ' ';
}

// Column 14 holds the program code where the station has one, else the
// first note; a two-character ADES program code has no obs80 form without
// the MPC's list and leaves the column to the note.
char note1(const SlotValues& values) {
  auto printable = [](std::string_view s) { return s.size() == 1 && s[0] > ' ' && s[0] < 0x7f; };
  const std::string_view prog = values.get(SLOT_PROG);
  if (printable(prog)) return prog[0];
  const std::string_view notes = values.get(SLOT_NOTES);
  if (!notes.empty() && printable(notes.substr(0, 1))) return notes[0];
  return ' ';
}

struct LineParts {
  UtcTime time;
  std::string ra;
  std::string dec;
  std::string_view station;
  std::string object;
};

// What every record needs, in the given style's precision; none when the
// record does not convert.
std::optional<LineParts> line_parts(const SlotValues& values, AdesLineStyle style) {
  const auto time = _parse_ades_time(first_of(values, {SLOT_OBSTIME, SLOT_OBSTIMEUTC, SLOT_TIME}));
  if (!time) return std::nullopt;
  LineParts parts;
  parts.time = *time;
  if (style == AdesLineStyle::MPC_TOOLS) {
    parts.ra = format_ra(values.get(SLOT_RA), ra_decimals(values.get(SLOT_PRECRA)), true);
    parts.dec = format_dec(values.get(SLOT_DEC), dec_decimals(values.get(SLOT_PRECDEC)), true);
  } else {
    parts.ra = _format_ades_ra(values.get(SLOT_RA));
    parts.dec = _format_ades_dec(values.get(SLOT_DEC));
  }
  const std::string_view station_field = first_of(values, {SLOT_STN, SLOT_STATION, SLOT_OBSSITE});
  parts.station = trim(station_field.substr(0, prefix_bytes(station_field, 3)));
  auto object = object_field(values, style);
  if (!object || parts.ra.empty() || parts.dec.empty() || parts.station.size() != 3 ||
      !is_ascii_alnum(parts.station[0]) || !is_ascii_alnum(parts.station[1]) || !is_ascii_alnum(parts.station[2])) {
    return std::nullopt;
  }
  parts.object = std::move(*object);
  return parts;
}

// The day of month with `decimals` decimals, and the date it belongs to: a
// day that rounds up past the month's last is the next month's first.
void append_date(std::string& line, UtcTime time, int decimals, bool carry) {
  using namespace std::chrono;
  const auto day_start = floor<days>(time);
  year_month_day date{day_start};
  const hh_mm_ss clock{time - day_start};
  const double day = static_cast<unsigned>(date.day()) + clock.hours().count() / 24.0 +
                     clock.minutes().count() / 1440.0 +
                     (clock.seconds().count() + clock.subseconds().count() / 1000000.0) / 86400.0;
  std::string day_text;
  append_fixed(day_text, day, decimals, decimals + 3);
  const year_month_day_last last{date.year(), month_day_last{date.month()}};
  if (carry && std::stoi(day_text.substr(0, 2)) > static_cast<int>(static_cast<unsigned>(last.day()))) {
    date = year_month_day{sys_days{last} + days{1}};
    day_text[0] = '0';
    day_text[1] = '1';
  }
  append_int(line, static_cast<int>(date.year()), 4);
  line += ' ';
  append_int(line, static_cast<unsigned>(date.month()), 2);
  line += ' ';
  line += day_text;
}

void append_query_columns(const SlotValues& values, const LineParts& parts, std::string& line) {
  line += parts.object;
  line += "  C";
  append_date(line, parts.time, 5, false);
  line += ' ';
  append_left(line, parts.ra, 11);
  line += ' ';
  append_left(line, parts.dec, 12);
  line += "         ";
  const std::string_view magnitude = first_of(values, {SLOT_MAG, SLOT_PHOTMAG, SLOT_BRIGHTNESS});
  append_magnitude(line, magnitude);
  line += ' ';
  const std::string_view band = first_of(values, {SLOT_BAND, SLOT_PHOTBAND});
  if (!magnitude.empty() && !band.empty()) {
    line += obs80_band(band);
  } else {
    line += ' ';
  }
}

void append_mpc_tools_columns(const SlotValues& values, const LineParts& parts, std::string& line) {
  line += parts.object;
  line += values.get(SLOT_DISC) == "*" ? '*' : ' ';
  line += note1(values);
  line += note2_for_mode(values.get(SLOT_MODE));
  const std::size_t date_start = line.size();
  append_date(line, parts.time, day_decimals(values.get(SLOT_PRECTIME)), true);
  for (std::size_t n = char_count(std::string_view(line).substr(date_start)); n < 17; ++n) line += ' ';
  append_left(line, parts.ra, 12);
  append_left(line, parts.dec, 12);
  line += "         ";
  const std::string_view magnitude = first_of(values, {SLOT_MAG, SLOT_PHOTMAG, SLOT_BRIGHTNESS});
  append_mpc_magnitude(line, magnitude);
  const std::string_view band = first_of(values, {SLOT_BAND, SLOT_PHOTBAND});
  if (!magnitude.empty() && !band.empty()) {
    line += obs80_band(band);
  } else {
    line += ' ';
  }
  line += catalogue_code(values.get(SLOT_ASTCAT));
  append_left(line, packed_reference(values.get(SLOT_REF)), 5);
}

}  // namespace

bool append_obs80_line(const SlotValues& values, AdesLineStyle style, std::string& out) {
  const auto parts = line_parts(values, style);
  if (!parts) return false;
  std::string line;
  line.reserve(96);
  if (style == AdesLineStyle::MPC_TOOLS) {
    append_mpc_tools_columns(values, *parts, line);
  } else {
    append_query_columns(values, *parts, line);
  }
  line.resize(prefix_bytes(line, 77));
  for (std::size_t n = char_count(line); n < 77; ++n) line += ' ';
  line += parts->station;

  // Text passed through from a field may hold line breaks or other control
  // characters; such a line would split or corrupt the result text.
  for (char c : line) {
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '\x7f') return false;
  }
  if (!is_likely_upload_obs80_line(line)) return false;
  out += line;
  return true;
}

namespace {

SlotValues slots_of(const AdesRecord& record) {
  SlotValues values;
  for (const auto& [name, value] : record) values.offer(slot_for_name(name), name, value);
  return values;
}

}  // namespace
}  // namespace ades_detail

using namespace ades_detail;

std::optional<std::string> _ades_object_field(const AdesRecord& record) {
  return object_field(slots_of(record), AdesLineStyle::WAMO_QUERY);
}

std::optional<std::string> _plain_ades_tracklet_field(const AdesRecord& record) {
  return plain_tracklet(slots_of(record));
}

std::optional<std::string> _format_ades_obs80_line(const AdesRecord& record, AdesLineStyle style) {
  std::string line;
  if (!append_obs80_line(slots_of(record), style, line)) return std::nullopt;
  return line;
}

}  // namespace vemora
