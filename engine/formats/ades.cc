// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/ades.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "base/ascii_text.h"
#include "engine/formats/ades_fields.h"
#include "engine/formats/designation.h"
#include "engine/formats/obs80.h"

namespace vemora {
namespace ades_detail {
namespace {

constexpr std::array<std::string_view, SLOT_COUNT> SLOT_KEYS = {
    "obstime", "obstimeutc", "time", "ra", "dec", "stn", "station", "obssite", "permid", "perm", "provid",
    "prov", "object", "objectid", "designation", "trksub", "tracklet", "mag", "photmag", "brightness",
    "band", "photband"};

using ascii::is_digit;
using ascii::is_space;
using ascii::trim_space;
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t char_count(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += is_continuation_byte(c) ? 0 : 1;
  return n;
}

// The byte length of the first `chars` characters of s.
std::size_t prefix_bytes(std::string_view s, std::size_t chars) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < s.size(); ++i) {
    if (!is_continuation_byte(s[i])) {
      if (seen == chars) break;
      ++seen;
    }
  }
  return i;
}

void append_left(std::string& out, std::string_view s, std::size_t width) {
  out += s;
  for (std::size_t n = char_count(s); n < width; ++n) out += ' ';
}

void append_right(std::string& out, std::string_view s, std::size_t width) {
  for (std::size_t n = char_count(s); n < width; ++n) out += ' ';
  out += s;
}

// printf's %0<width>lld.
void append_int(std::string& out, long long value, int width) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
  const int length = static_cast<int>(end - digits) + (value < 0 ? 1 : 0);
  if (value < 0) out += '-';
  for (int n = length; n < width; ++n) out += '0';
  out.append(digits, end);
}

// printf's %0<width>.<precision>f for finite values, with the same exact
// decimal rounding.
void append_fixed(std::string& out, double value, int precision, int width) {
  char digits[400];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
  if (ec != std::errc()) return;
  const char* begin = digits;
  if (*begin == '-') {
    out += '-';
    ++begin;
  }
  for (int n = static_cast<int>(end - digits); n < width; ++n) out += '0';
  out.append(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace

int slot_for_name(std::string_view name) {
  char cleaned[16];
  std::size_t n = 0;
  for (char c : name) {
    c = ascii::to_lower(c);
    if (!ascii::is_alnum(c)) continue;
    if (n == sizeof cleaned) return -1;
    cleaned[n++] = c;
  }
  if (n == 0) return -1;
  const std::string_view key(cleaned, n);
  for (std::size_t i = 0; i < SLOT_KEYS.size(); ++i) {
    const std::string_view candidate = SLOT_KEYS[i];
    if (candidate.size() == n && candidate.front() == key.front() && candidate == key) return static_cast<int>(i);
  }
  return -1;
}

// Reads the whole text as a decimal number the way users write them: optional
// sign, digits with an optional point, optional exponent; inf and nan too.
std::optional<double> read_number(std::string_view s) {
  s = trim_space(s);
  if (s.empty()) return std::nullopt;
  std::string_view body = s;
  if (body.front() == '+') {
    body.remove_prefix(1);
    if (!body.empty() && body.front() == '-') return std::nullopt;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (end != body.data() + body.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too large reads as infinity, too small as zero, as users' tools do.
    const std::size_t exponent = body.find_first_of("eE");
    const bool tiny = exponent != std::string_view::npos && exponent + 1 < body.size() && body[exponent + 1] == '-';
    const double magnitude = tiny ? 0.0 : HUGE_VAL;
    return body.front() == '-' ? -magnitude : magnitude;
  }
  if (ec != std::errc()) return std::nullopt;
  return value;
}

std::optional<long long> truncated(std::optional<double> value) {
  if (!value || !std::isfinite(*value) || std::fabs(*value) >= 1e15) return std::nullopt;
  return static_cast<long long>(*value);
}

}  // namespace ades_detail

using namespace ades_detail;

std::string _ades_clean_key(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    c = ascii::to_lower(c);
    if (ascii::is_alnum(c)) out += c;
  }
  return out;
}

std::string _ades_field(const AdesRecord& record, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    const std::string key = _ades_clean_key(name);
    for (const auto& [field, value] : record) {
      if (!value.empty() && _ades_clean_key(field) == key) return value;
    }
  }
  return {};
}

std::optional<UtcTime> _parse_ades_time(std::string_view value) {
  using namespace std::chrono;
  std::string_view s = trim_space(value);
  if (s.empty()) return std::nullopt;
  std::size_t i = 0;
  auto digits = [&](std::size_t count) -> std::optional<int> {
    if (i + count > s.size()) return std::nullopt;
    int v = 0;
    for (std::size_t k = 0; k < count; ++k) {
      if (!is_digit(s[i + k])) return std::nullopt;
      v = v * 10 + (s[i + k] - '0');
    }
    i += count;
    return v;
  };
  auto at = [&](char c) { return i < s.size() && s[i] == c; };

  const auto year = digits(4);
  if (!year) return std::nullopt;
  const bool extended = at('-');
  if (extended) ++i;
  const auto month = digits(2);
  if (!month) return std::nullopt;
  if (extended) {
    if (!at('-')) return std::nullopt;
    ++i;
  }
  const auto day = digits(2);
  if (!day) return std::nullopt;
  const year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                            std::chrono::day{static_cast<unsigned>(*day)}};
  if (*year < 1 || !date.ok()) return std::nullopt;

  int hour = 0, minute = 0, second = 0;
  long long micro = 0;
  long long offset_seconds = 0;
  if (i < s.size()) {
    if (s[i] != 'T' && s[i] != 't' && s[i] != ' ') return std::nullopt;
    ++i;
    const auto h = digits(2);
    if (!h) return std::nullopt;
    hour = *h;
    const bool colon = at(':');
    if (colon || (i < s.size() && is_digit(s[i]))) {
      if (colon) ++i;
      const auto m = digits(2);
      if (!m) return std::nullopt;
      minute = *m;
      if (colon ? at(':') : (i < s.size() && is_digit(s[i]))) {
        if (colon) ++i;
        const auto sec = digits(2);
        if (!sec) return std::nullopt;
        second = *sec;
        if (at('.') || at(',')) {
          ++i;
          const std::size_t start = i;
          while (i < s.size() && is_digit(s[i])) {
            if (i - start < 6) micro = micro * 10 + (s[i] - '0');
            ++i;
          }
          if (i == start) return std::nullopt;
          for (std::size_t n = std::min<std::size_t>(i - start, 6); n < 6; ++n) micro *= 10;
        }
      }
    }
    if (at('Z') && i + 1 == s.size()) {
      ++i;
    } else if (at('+') || at('-')) {
      const int sign = s[i] == '-' ? -1 : 1;
      ++i;
      const auto oh = digits(2);
      if (!oh) return std::nullopt;
      int om = 0;
      if (at(':')) ++i;
      if (i < s.size()) {
        const auto m = digits(2);
        if (!m) return std::nullopt;
        om = *m;
      }
      if (*oh > 23 || om > 59) return std::nullopt;
      offset_seconds = sign * (*oh * 3600LL + om * 60LL);
    }
    if (i != s.size()) return std::nullopt;
  }
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const auto local = sys_days{date} + hours{hour} + minutes{minute} + seconds{second} + microseconds{micro};
  const UtcTime utc = local - seconds{offset_seconds};
  const year_month_day utc_date{floor<days>(utc)};
  if (utc_date.year() < std::chrono::year{1} || utc_date.year() > std::chrono::year{9999}) return std::nullopt;
  return utc;
}

namespace {

struct Sexagesimal {
  long long whole = 0;
  long long minutes = 0;
  double seconds = 0;
};

// "a:b:c" with a sign already removed. `three_parts` tells whether the text
// had that shape at all; the value is there only when all three parts read.
std::optional<Sexagesimal> read_colon_triple(std::string_view text, bool& three_parts) {
  std::string_view parts[3];
  std::size_t count = 0;
  std::string_view rest = text;
  while (count < 3) {
    const std::size_t colon = rest.find(':');
    parts[count++] = rest.substr(0, colon);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  three_parts = count == 3;
  if (!three_parts) return std::nullopt;
  const auto whole = truncated(read_number(parts[0]));
  const auto minutes = truncated(read_number(parts[1]));
  const auto seconds = read_number(parts[2]);
  if (!whole || !minutes || !seconds || !std::isfinite(*seconds) || std::fabs(*seconds) >= 1e15) return std::nullopt;
  return Sexagesimal{*whole, *minutes, *seconds};
}

void append_sexagesimal(std::string& out, long long whole, long long minutes, double seconds, int decimals,
                        int width) {
  append_int(out, whole, 2);
  out += ' ';
  append_int(out, minutes, 2);
  out += ' ';
  append_fixed(out, seconds, decimals, width);
}

}  // namespace

std::string _format_ades_ra(std::string_view value) {
  const std::string_view s = trim_space(value);
  if (s.empty()) return {};
  std::string out;
  if (s.find(':') != std::string_view::npos) {
    bool three_parts = false;
    const auto parts = read_colon_triple(s, three_parts);
    if (three_parts) {
      if (!parts) return std::string(s);
      append_sexagesimal(out, parts->whole, parts->minutes, parts->seconds, 2, 5);
      return out;
    }
  }
  const auto degrees = read_number(s);
  if (!degrees || !std::isfinite(*degrees)) return std::string(s);
  double total = std::fmod(*degrees / 15.0 * 3600.0, 86400.0);
  if (total != 0 && total < 0) total += 86400.0;
  const double h = std::floor(total / 3600.0);
  const double m = std::floor((total - h * 3600.0) / 60.0);
  const double sec = total - h * 3600.0 - m * 60.0;
  append_sexagesimal(out, static_cast<long long>(h), static_cast<long long>(m), sec, 2, 5);
  return out;
}

std::string _format_ades_dec(std::string_view value) {
  const std::string_view s = trim_space(value);
  if (s.empty()) return {};
  std::string out;
  if (s.find(':') != std::string_view::npos) {
    const char sign = s.front() == '-' ? '-' : '+';
    std::string_view body = s;
    while (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    bool three_parts = false;
    const auto parts = read_colon_triple(body, three_parts);
    if (three_parts) {
      if (!parts) return std::string(s);
      out += sign;
      append_sexagesimal(out, parts->whole, parts->minutes, parts->seconds, 1, 4);
      return out;
    }
  }
  const auto degrees = read_number(s);
  if (!degrees || !std::isfinite(*degrees) || std::fabs(*degrees) >= 1e15) return std::string(s);
  const char sign = *degrees < 0 ? '-' : '+';
  const double a = std::fabs(*degrees);
  const double d = std::trunc(a);
  const double minutes = (a - d) * 60.0;
  const double m = std::trunc(minutes);
  const double sec = (minutes - m) * 60.0;
  out += sign;
  append_sexagesimal(out, static_cast<long long>(d), static_cast<long long>(m), sec, 1, 4);
  return out;
}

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

std::optional<std::string> tracklet_field(const SlotValues& values) {
  const std::string_view raw =
      first_of(values, {SLOT_TRKSUB, SLOT_TRACKLET, SLOT_OBJECT, SLOT_OBJECTID, SLOT_DESIGNATION});
  std::string out;
  for (char c : raw) {
    if (is_space(c)) continue;
    if (!is_tracklet_char(c) || out.size() == 12) return std::nullopt;
    out += c;
  }
  if (out.empty()) return std::nullopt;
  out.resize(12, ' ');
  return out;
}

std::optional<std::string> object_field(const SlotValues& values) {
  const auto number = _pack_ades_permanent_id(first_of(values, {SLOT_PERMID, SLOT_PERM}));
  auto designation = _pack_ades_provisional_id(first_of(values, {SLOT_PROVID, SLOT_PROV}));
  for (Slot slot : {SLOT_OBJECT, SLOT_OBJECTID, SLOT_DESIGNATION}) {
    if (designation) break;
    if (values.has(slot)) designation = _pack_ades_provisional_id(values.get(slot));
  }
  if (number && designation) return *number + *designation;
  if (number) return *number + "       ";
  if (designation) return "     " + *designation;
  return tracklet_field(values);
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

SlotValues slots_of(const AdesRecord& record) {
  SlotValues values;
  for (const auto& [name, value] : record) values.offer(slot_for_name(name), name, value);
  return values;
}

}  // namespace

bool append_obs80_line(const SlotValues& values, std::string& out) {
  using namespace std::chrono;
  const auto time = _parse_ades_time(first_of(values, {SLOT_OBSTIME, SLOT_OBSTIMEUTC, SLOT_TIME}));
  if (!time) return false;
  const std::string ra = _format_ades_ra(values.get(SLOT_RA));
  const std::string dec = _format_ades_dec(values.get(SLOT_DEC));
  const std::string_view station_field = first_of(values, {SLOT_STN, SLOT_STATION, SLOT_OBSSITE});
  const std::string_view station = trim_space(station_field.substr(0, prefix_bytes(station_field, 3)));
  const auto object = object_field(values);
  if (!object || ra.empty() || dec.empty() || station.size() != 3 || !ascii::is_alnum(station[0]) ||
      !ascii::is_alnum(station[1]) || !ascii::is_alnum(station[2])) {
    return false;
  }

  const auto day_start = floor<days>(*time);
  const year_month_day date{day_start};
  const hh_mm_ss clock{*time - day_start};
  const double day = static_cast<unsigned>(date.day()) + clock.hours().count() / 24.0 +
                     clock.minutes().count() / 1440.0 +
                     (clock.seconds().count() + clock.subseconds().count() / 1000000.0) / 86400.0;

  std::string line;
  line.reserve(96);
  line += *object;
  line += "  C";
  append_int(line, static_cast<int>(date.year()), 4);
  line += ' ';
  append_int(line, static_cast<unsigned>(date.month()), 2);
  line += ' ';
  append_fixed(line, day, 5, 8);
  line += ' ';
  append_left(line, ra, 11);
  line += ' ';
  append_left(line, dec, 12);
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
  line += "      ";
  line.resize(prefix_bytes(line, 77));
  for (std::size_t n = char_count(line); n < 77; ++n) line += ' ';
  line += station;

  // Text passed through from a field may hold line breaks or other control
  // characters; such a line would split or corrupt the result text.
  for (char c : line) {
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '\x7f') return false;
  }
  if (!is_likely_upload_obs80_line(line)) return false;
  out += line;
  return true;
}

}  // namespace ades_detail

std::optional<std::string> _ades_object_field(const AdesRecord& record) { return object_field(slots_of(record)); }

std::optional<std::string> _plain_ades_tracklet_field(const AdesRecord& record) {
  auto field = tracklet_field(slots_of(record));
  if (field) {
    while (!field->empty() && field->back() == ' ') field->pop_back();
  }
  return field;
}

std::optional<std::string> _format_ades_obs80_line(const AdesRecord& record) {
  std::string line;
  if (!append_obs80_line(slots_of(record), line)) return std::nullopt;
  return line;
}

namespace {

// Lines split at LF, CR LF or a lone CR.
template <typename OnLine>
void for_each_line(std::string_view text, OnLine&& on_line) {
  // The next LF and the next CR at or after `start`, each searched for again
  // only once passed, so every byte is looked at once for each.
  auto next = [&text](char c, std::size_t from) {
    const std::size_t at = text.find(c, from);
    return at == std::string_view::npos ? text.size() : at;
  };
  std::size_t start = 0;
  std::size_t lf = next('\n', 0);
  std::size_t cr = next('\r', 0);
  while (start < text.size()) {
    if (lf < start) lf = next('\n', start);
    if (cr < start) cr = next('\r', start);
    std::size_t end = std::min(lf, cr);
    if (!on_line(text.substr(start, end - start))) return;
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

bool is_comment_or_blank(std::string_view line) {
  const std::string_view t = trim_space(line);
  return t.empty() || t.front() == '#';
}

// The header's columns; a column whose name recurs later is dropped, since
// the later column wins.
struct PsvHeader {
  std::vector<std::string_view> names;
  std::vector<int> slots;
  std::vector<bool> kept;
  std::vector<std::size_t> wanted;  // kept columns that feed a slot
  std::vector<bool> wanted_mask;
};

std::optional<PsvHeader> read_psv_header(std::string_view line) {
  if (line.find('|') == std::string_view::npos || is_comment_or_blank(line)) return std::nullopt;
  PsvHeader header;
  bool time = false, ra = false, dec = false;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = line.find('|', start);
    const std::string_view name = trim_space(line.substr(start, bar == std::string_view::npos ? bar : bar - start));
    const int slot = slot_for_name(name);
    time = time || slot == SLOT_OBSTIME;
    ra = ra || slot == SLOT_RA;
    dec = dec || slot == SLOT_DEC;
    header.names.push_back(name);
    header.slots.push_back(slot);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  if (!time || !ra || !dec) return std::nullopt;
  header.kept.assign(header.names.size(), true);
  std::unordered_map<std::string_view, std::size_t> last;
  for (std::size_t i = 0; i < header.names.size(); ++i) {
    const auto [it, inserted] = last.try_emplace(header.names[i], i);
    if (!inserted) {
      header.kept[it->second] = false;
      it->second = i;
    }
  }
  header.wanted_mask.assign(header.names.size(), false);
  for (std::size_t i = 0; i < header.names.size(); ++i) {
    if (header.kept[i] && header.slots[i] >= 0) {
      header.wanted.push_back(i);
      header.wanted_mask[i] = true;
    }
  }
  return header;
}

// Hands every PSV record to on_record as the header and its values; false
// when the text has no PSV header. Unless all columns are asked for, only the
// columns the conversion reads are filled in, so that a table of thousands of
// columns costs no more than one pass over its bytes.
template <typename OnRecord>
bool for_each_psv_record(std::string_view text, bool all_columns, OnRecord&& on_record) {
  // Every header has a bar; an XML document usually has none.
  if (text.find('|') == std::string_view::npos) return false;
  std::optional<PsvHeader> header;
  std::vector<std::string_view> values;
  for_each_line(text, [&](std::string_view line) {
    if (!header) {
      header = read_psv_header(line);
      if (header) values.assign(header->names.size(), std::string_view{});
      return true;
    }
    if (is_comment_or_blank(line) || line.find('|') == std::string_view::npos) return true;
    if (all_columns) {
      values.assign(header->names.size(), std::string_view{});
    } else {
      for (std::size_t column : header->wanted) values[column] = {};
    }
    std::size_t column = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size() && column < values.size(); ++i) {
      if (i < line.size() && line[i] != '|') continue;
      if (all_columns || header->wanted_mask[column]) values[column] = trim_space(line.substr(start, i - start));
      ++column;
      start = i + 1;
    }
    on_record(*header, values);
    return true;
  });
  return header.has_value();
}

void append_skip_note(std::vector<std::string>& notes, std::size_t skipped) {
  std::string note(ADES_SKIPPED_NOTE_PREFIX);
  note += std::to_string(skipped);
  note += '.';
  notes.push_back(std::move(note));
}

}  // namespace

std::vector<AdesRecord> _ades_psv_rows(std::string_view text) {
  std::vector<AdesRecord> rows;
  for_each_psv_record(text, true, [&](const PsvHeader& header, const std::vector<std::string_view>& values) {
    AdesRecord record;
    record.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (header.kept[i]) record.emplace_back(std::string(header.names[i]), std::string(values[i]));
    }
    rows.push_back(std::move(record));
  });
  return rows;
}

std::vector<AdesRecord> _ades_xml_rows(std::string_view text) {
  std::vector<AdesRecord> rows;
  const bool parsed = visit_xml_records(text, [&](const std::vector<FieldView>& fields) {
    AdesRecord record;
    std::unordered_map<std::string_view, std::size_t> index;
    for (const FieldView& field : fields) {
      const auto [it, inserted] = index.try_emplace(field.name, record.size());
      if (inserted) {
        record.emplace_back(std::string(field.name), std::string(field.value));
      } else {
        record[it->second].second = std::string(field.value);
      }
    }
    rows.push_back(std::move(record));
  });
  if (!parsed) rows.clear();
  return rows;
}

bool may_start_ades_records(std::string_view line) {
  if (line.find('<') != std::string_view::npos) return true;
  if (line.find('|') == std::string_view::npos) return false;
  bool header = false;
  for_each_line(line, [&](std::string_view part) {
    header = read_psv_header(part).has_value();
    return !header;
  });
  return header;
}

AdesConversion convert_ades_text_to_obs80(std::string_view text) {
  AdesConversion result;
  std::size_t records = 0;
  SlotValues values;
  auto convert = [&](const SlotValues& record) {
    ++records;
    const std::size_t before = result.text.size();
    if (result.converted > 0) result.text += '\n';
    if (append_obs80_line(record, result.text)) {
      ++result.converted;
    } else {
      result.text.resize(before);
    }
  };

  for_each_psv_record(text, false, [&](const PsvHeader& header, const std::vector<std::string_view>& row) {
    values.clear();
    for (std::size_t i : header.wanted) values.offer(header.slots[i], header.names[i], row[i]);
    convert(values);
  });
  if (records == 0) {
    const bool parsed = visit_xml_records(text, [&](const std::vector<FieldView>& fields) {
      values.clear();
      for (const FieldView& field : fields) values.offer(field.slot, field.name, field.value);
      convert(values);
    });
    // A fault late in a large document still means the text is no XML.
    if (!parsed) {
      records = 0;
      result.converted = 0;
      result.text.clear();
    }
  }

  if (records == 0) {
    result.text = std::string(text);
    return result;
  }
  if (result.converted == 0) {
    result.text = std::string(text);
    result.notes.emplace_back(ADES_NOTHING_CONVERTED_NOTE);
    return result;
  }
  result.notes.emplace_back(ADES_CONVERTED_NOTE);
  if (records > result.converted) append_skip_note(result.notes, records - result.converted);
  return result;
}

}  // namespace vemora
