// SPDX-License-Identifier: BSD-3-Clause
// One resolved ADES record to one obs80 line, in either column style.

#include <chrono>
#include <cmath>
#include <algorithm>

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
  return ascii::is_alnum(c) || c == '_' || c == '~' || c == '#' || c == '.' || c == '$' || c == '+' || c == '-';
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

}  // namespace

// Columns 1 to 12 of a record: the same as the previous record's when it
// names its object with the same texts, as nearly every record of a file
// does.
const std::optional<std::string>& ObjectFieldMemo::field(const SlotValues& values, AdesLineStyle style) {
  bool same = filled_;
  for (std::size_t i = 0; i < KEY_SLOTS.size(); ++i) {
    const std::string_view key = values.get(KEY_SLOTS[i]);
    if (same && same_text(key, keys_[i])) continue;
    same = false;
    keys_[i].assign(key);
  }
  if (!same) {
    field_ = object_field(values, style);
    filled_ = true;
  }
  return field_;
}

namespace {

// Whether columns 1 to 14 keep the object in token 0 and the date's year in
// token 1, as the obs80 time reader looks for it: the object is one token,
// and at most two of columns 12 to 14 are filled.
bool year_in_second_token(std::string_view line) {
  std::size_t i = 0;
  while (i < 12 && line[i] == ' ') ++i;
  while (i < 12 && line[i] != ' ') ++i;
  while (i < 12 && line[i] == ' ') ++i;
  return i == 12 && (line[11] == ' ' || line[12] == ' ' || line[13] == ' ');
}

// The day of month with `decimals` decimals, and the date it belongs to,
// appended; a day that rounds up past the month's last is the next month's
// first when `carry` is set. False when the day written is no day of its
// month (a day of 32.00000 without carry).
bool append_date(std::string& line, UtcTime time, int decimals, bool carry, int& year) {
  using namespace std::chrono;
  const auto day_start = floor<days>(time);
  year_month_day date{day_start};
  const hh_mm_ss clock{time - day_start};
  const double day = static_cast<unsigned>(date.day()) + clock.hours().count() / 24.0 +
                     clock.minutes().count() / 1440.0 +
                     (clock.seconds().count() + clock.subseconds().count() / 1000000.0) / 86400.0;
  char digits[32];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, day, std::chars_format::fixed, decimals);
  std::string_view text(digits, static_cast<std::size_t>(end - digits));
  int whole = 0;
  for (std::size_t i = 0; i < text.size() && is_digit(text[i]); ++i) whole = whole * 10 + (text[i] - '0');
  const year_month_day_last month_end{date.year(), month_day_last{date.month()}};
  const auto last = static_cast<int>(static_cast<unsigned>(month_end.day()));
  bool valid = whole >= 1 && whole <= last;
  std::string carried;
  if (carry && whole > last) {
    date = year_month_day{sys_days{month_end} + days{1}};
    const std::size_t point = text.find('.');
    carried = "01" + std::string(text.substr(point == std::string_view::npos ? text.size() : point));
    text = carried;
    valid = true;
  }
  year = static_cast<int>(date.year());
  append_int(line, year, 4);
  line += ' ';
  append_int(line, static_cast<unsigned>(date.month()), 2);
  line += ' ';
  for (std::size_t n = text.size(); n < static_cast<std::size_t>(decimals) + 3; ++n) line += '0';
  line += text;
  return valid;
}

// What the obs80 upload test reads of a line made here, known without
// reading it: a line whose parts were all written from values in range is
// one the test passes.
struct Checks {
  bool coordinates = false;
  bool day = false;
  int year = 0;
};

void append_magnitude_and_band(const SlotValues& values, AdesLineStyle style, std::string& line) {
  const std::string_view magnitude = first_of(values, {SLOT_MAG, SLOT_PHOTMAG, SLOT_BRIGHTNESS});
  if (style == AdesLineStyle::MPC_TOOLS) {
    append_mpc_magnitude(line, magnitude);
  } else {
    append_magnitude(line, magnitude);
    line += ' ';
  }
  const std::string_view band = first_of(values, {SLOT_BAND, SLOT_PHOTBAND});
  if (!magnitude.empty() && !band.empty()) {
    line += obs80_band(band);
  } else {
    line += ' ';
  }
}

// Columns 13 to 77 after the object field.
bool append_columns(const SlotValues& values, AdesLineStyle style, UtcTime time, std::string& line, Checks& checks) {
  bool ra_in_range = false;
  bool dec_in_range = false;
  if (style == AdesLineStyle::MPC_TOOLS) {
    const std::string ra = format_ra(values.get(SLOT_RA), ra_decimals(values.get(SLOT_PRECRA)), true, &ra_in_range);
    const std::string dec =
        format_dec(values.get(SLOT_DEC), dec_decimals(values.get(SLOT_PRECDEC)), true, &dec_in_range);
    if (ra.empty() || dec.empty()) return false;
    line += values.get(SLOT_DISC) == "*" ? '*' : ' ';
    line += note1(values);
    line += note2_for_mode(values.get(SLOT_MODE));
    const std::size_t date_start = line.size();
    checks.day = append_date(line, time, day_decimals(values.get(SLOT_PRECTIME)), true, checks.year);
    for (std::size_t n = line.size() - date_start; n < 17; ++n) line += ' ';
    append_left(line, ra, 12);
    append_left(line, dec, 12);
    line += "         ";
    append_magnitude_and_band(values, style, line);
    line += catalogue_code(values.get(SLOT_ASTCAT));
    append_left(line, packed_reference(values.get(SLOT_REF)), 5);
  } else {
    const std::string ra = format_ra(values.get(SLOT_RA), 2, false, &ra_in_range);
    const std::string dec = format_dec(values.get(SLOT_DEC), 1, false, &dec_in_range);
    if (ra.empty() || dec.empty()) return false;
    line += "  C";
    checks.day = append_date(line, time, 5, false, checks.year);
    line += ' ';
    append_left(line, ra, 11);
    line += ' ';
    append_left(line, dec, 12);
    line += "         ";
    append_magnitude_and_band(values, style, line);
  }
  checks.coordinates = ra_in_range && dec_in_range;
  return true;
}

bool printable_ascii(std::string_view s) {
  for (char c : s) {
    if (c < ' ' || c > '~') return false;
  }
  return true;
}

}  // namespace

bool Obs80LineWriter::append(const SlotValues& values, std::string& out) {
  const auto time = _parse_ades_time(first_of(values, {SLOT_OBSTIME, SLOT_OBSTIMEUTC, SLOT_TIME}));
  if (!time) return false;
  const std::string_view station_field = first_of(values, {SLOT_STN, SLOT_STATION, SLOT_OBSSITE});
  const std::string_view station = trim_space(station_field.substr(0, prefix_bytes(station_field, 3)));
  if (station.size() != 3 || !ascii::is_alnum(station[0]) || !ascii::is_alnum(station[1]) ||
      !ascii::is_alnum(station[2])) {
    return false;
  }
  const std::optional<std::string>& object = objects_.field(values, style_);
  if (!object) return false;

  // The line is made at the end of out and taken back if it does not do.
  const std::size_t start = out.size();
  out += *object;
  Checks checks;
  if (!append_columns(values, style_, *time, out, checks)) {
    out.resize(start);
    return false;
  }
  // Cut at column 77, counting characters; in printable ASCII those are bytes.
  const bool ascii = printable_ascii(std::string_view(out).substr(start));
  if (ascii) {
    out.resize(start + std::min<std::size_t>(out.size() - start, 77), ' ');
    out.resize(start + 77, ' ');
  } else {
    out.resize(start + prefix_bytes(std::string_view(out).substr(start), 77));
    for (std::size_t n = char_count(std::string_view(out).substr(start)); n < 77; ++n) out += ' ';
  }
  out += station;
  const std::string_view line = std::string_view(out).substr(start);

  // A line of printable ASCII whose time and coordinates were written from
  // values in range passes the upload test; only other lines are read by it.
  const bool known_good = ascii && checks.coordinates && checks.day && checks.year >= 1800 && checks.year <= 2099 &&
                          year_in_second_token(line);
  if (!known_good) {
    // Text passed through from a field may hold line breaks or other
    // control characters; such a line would split or corrupt the result.
    bool control = false;
    for (char c : line) control = control || (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '\x7f';
    if (control || !is_likely_upload_obs80_line(line)) {
      out.resize(start);
      return false;
    }
  }
  return true;
}

bool append_obs80_line(const SlotValues& values, AdesLineStyle style, std::string& out) {
  return Obs80LineWriter(style).append(values, out);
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
