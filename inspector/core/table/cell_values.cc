// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/table/cell_values.h"

#include <algorithm>
#include <cstdlib>

#include <map>

#include "base/ascii_text.h"
#include "engine/discovery/loser_distance.h"
#include "engine/formats/obs80.h"
#include "engine/run/writers.h"
#include "inspector/core/text/ui_texts.h"
#include "timeline/row_values.h"

namespace vemora::inspector {
namespace {

// Turns a match row into table texts: times, codes, coordinates, the reason in the requested
// language and the distance to the winning time. Most functions here hold no state and work on one
// row. Two types need a pass over the rows first: DecimalPadding collects widths that
// _align_decimal then applies, and MarginIndex groups found rows by object key in its constructor,
// after which its const methods look margins up. Building and lookup take key and time from the
// same two functions, so a row is looked up under the key it was filed under.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string_view first_token(std::string_view text) {
  text = ascii::trim_space(text);
  std::size_t end = 0;
  while (end < text.size() && !ascii::is_space(text[end])) ++end;
  return text.substr(0, end);
}

std::string_view without_trailing_stars(std::string_view text) {
  while (!text.empty() && text.back() == '*') text.remove_suffix(1);
  return text;
}

std::string or_dash(std::string text) { return text.empty() ? std::string("-") : text; }

// The divisions by 1000000 and 1e6 further down rely on this count being in microseconds.
long long micros(const UtcTime& t) { return t.time_since_epoch().count(); }

// Decides both what a code may contain and where the status scan splits its runs, so a character
// added here changes both.
bool is_code_char(char c) {
  return ascii::is_alnum(c) || c == '~' || c == '.' || c == '_' || c == '+' || c == '*' || c == '/' ||
         c == '-';
}

// A run of digits of length min..max at `at`; returns its end or npos.
std::size_t digits(std::string_view text, std::size_t at, std::size_t min, std::size_t max) {
  // Digits beyond max are left unread, not rejected, so the caller has to check what follows: with
  // max 2, "123" read from 0 returns 2.
  std::size_t end = at;
  while (end < text.size() && end - at < max && ascii::is_digit(text[end])) ++end;
  return end - at >= min ? end : std::string_view::npos;
}

// 19yy or 20yy, "-" or "/", month, "-" or "/", day, then optionally a time of
// day with or without "T" and an optional fraction.
bool looks_like_date(std::string_view text) {
  // Eight characters is the shortest date accepted, as in "2024-1-5".
  if (text.size() < 8 || !(text.substr(0, 2) == "19" || text.substr(0, 2) == "20")) return false;
  std::size_t at = digits(text, 2, 2, 2);
  auto separator = [&](std::size_t pos) { return pos < text.size() && (text[pos] == '-' || text[pos] == '/'); };
  if (at == std::string_view::npos || !separator(at)) return false;
  at = digits(text, at + 1, 1, 2);
  if (at == std::string_view::npos || !separator(at)) return false;
  at = digits(text, at + 1, 1, 2);
  if (at == std::string_view::npos) return false;
  if (at == text.size()) return true;
  if (text[at] == 'T' || text[at] == ' ') ++at;
  // Once anything follows the day, hours, minutes and seconds must all be there: "2024-01-05
  // 12:30" fails for want of a second colon.
  for (int part = 0; part < 3; ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != ':') return false;
      ++at;
    }
    at = digits(text, at, 2, 2);
    if (at == std::string_view::npos) return false;
  }
  // A point without a digit after it sets the position to npos, which cannot equal the size, so
  // the last comparison rejects it.
  if (at < text.size() && text[at] == '.') at = digits(text, at + 1, 1, 64);
  return at == text.size();
}

// Keeps _object_key_for_margin from taking a token such as "2024" or "C2024" as a key, since a
// bare number like that would put different objects into one group.
bool is_four_digit_number(std::string_view token) {
  if (token.size() == 5) {
    // Clearing bit 0x20 folds ASCII lower case onto upper case, so 'p' (0x70) becomes 'P' (0x50).
    const char c = static_cast<char>(token.front() & ~0x20);
    if (c == 'A' || c == 'C' || c == 'P' || c == 'S') token.remove_prefix(1);
  }
  return token.size() == 4 && std::all_of(token.begin(), token.end(), ascii::is_digit);
}

}  // namespace

// Hours do not wrap at a day: 90061 gives "25:01:01". The count must not be negative, because the
// digit arithmetic below would then leave the range '0' to '9'; callers pass magnitudes and add a
// sign themselves.
std::string format_hms(long long seconds) {
  const long long h = seconds / 3600;
  const int m = static_cast<int>(seconds % 3600 / 60);
  const int s = static_cast<int>(seconds % 60);
  char tail[8];
  tail[0] = ':';
  tail[1] = static_cast<char>('0' + m / 10);
  tail[2] = static_cast<char>('0' + m % 10);
  tail[3] = ':';
  tail[4] = static_cast<char>('0' + s / 10);
  tail[5] = static_cast<char>('0' + s % 10);
  return std::to_string(h) + std::string(tail, 6);
}

std::string _format_observation(const WamoMatchRow& row) { return or_dash(_format_time_iso(row.observation_datetime)); }

std::string _format_submission(const WamoMatchRow& row) { return or_dash(row.submission_iso()); }

std::string _format_observation_night(const WamoMatchRow& row) {
  if (!row.observation_night.empty()) return row.observation_night;
  // Without a stored night the calendar date of the observation stands in, taken as the first ten
  // characters of its formatted time; a shorter text means there is no usable time.
  const std::string observed = _format_time_iso(row.observation_datetime);
  return observed.size() >= 10 ? observed.substr(0, 10) : std::string("-");
}

std::optional<long long> _delta_seconds(const WamoMatchRow& row) {
  if (!row.submitted_at || !row.observation_datetime) return std::nullopt;
  return std::llabs(micros(*row.submitted_at) - micros(*row.observation_datetime)) / 1000000;
}

std::string _format_delta(const WamoMatchRow& row) {
  const auto seconds = _delta_seconds(row);
  return seconds ? format_hms(*seconds) : std::string("-");
}

std::optional<long long> _mpec_diff_seconds(const WamoMatchRow& row, const std::optional<UtcTime>& mpec_issue_time) {
  if (!mpec_issue_time || !row.submitted_at) return std::nullopt;
  // Integer division cuts towards zero, as the difference wants.
  return (micros(*mpec_issue_time) - micros(*row.submitted_at)) / 1000000;
}

std::string _format_mpec_diff(const WamoMatchRow& row, const std::optional<UtcTime>& mpec_issue_time) {
  const auto d = _mpec_diff_seconds(row, mpec_issue_time);
  if (!d) return "-";
  const long long magnitude = std::llabs(*d);
  // The sign is added apart because format_hms takes magnitudes only. An issue less than a second
  // before the submission was already cut to 0, so it gets neither sign nor mark.
  std::string text = (*d < 0 ? "-" : "") + format_hms(magnitude);
  // Marks an issue before the submission, or more than 30 days (2592000 s) after it. A difference
  // of -5 reads "! -0:00:05", while exactly 30 days stays "720:00:00".
  if (*d < 0 || magnitude > 2592000) text = "! " + text;
  return text;
}

std::string _format_elongation(const std::optional<double>& degrees) {
  // The qualified name is needed: an unqualified call would find this very function, since a
  // double converts to an optional, and recurse without end.
  return degrees ? vemora::_format_elongation(*degrees) : std::string("-");
}

bool _is_invalid_wamo_row(const WamoMatchRow& row) { return row.source == "found" && !row.wamo_code_is_valid; }

// One rule for the table, the reports and the timeline picture.
std::string _row_object_designation(const WamoMatchRow& row) { return timeline::row_object_designation(row); }

bool _is_wamo_code(std::string_view text) {
  text = ascii::trim_space(text);
  if (text.size() < 6 || text.size() > 40) return false;
  if (text.size() == 14 && std::all_of(text.begin(), text.end(), ascii::is_digit)) return false;
  // Digits, dashes, slashes and points are all code characters, so a date such as "2024-01-05"
  // would pass the remaining tests if it were not refused here.
  if (looks_like_date(text)) return false;
  // Without a digit required, an ordinary word of six or more letters such as "submitted" would
  // count as a code.
  if (!std::any_of(text.begin(), text.end(), ascii::is_digit)) return false;
  return std::all_of(text.begin(), text.end(), is_code_char);
}

// Looks inside parentheses first and only then at bare runs of code characters, so a bracketed
// code wins over one that stands earlier in the text. The first match is returned, and an empty
// string means none was found.
std::string _extract_wamo_code_from_status(std::string_view status) {
  // The search resumes just after the last opening parenthesis, not after the closing one, so
  // nested pairs get their turn: in "(see (ABC123))" the outer content fails on its blank and the
  // inner one is found.
  for (std::size_t open = status.find('('); open != std::string_view::npos; open = status.find('(', open + 1)) {
    const std::size_t close = status.find(')', open + 1);
    if (close == std::string_view::npos) break;
    std::string_view inside = status.substr(open + 1, close - open - 1);
    if (contains(inside, "\n") || contains(inside, "\r")) continue;
    auto strip = [](char c) {
      return c == '(' || c == ')' || ascii::is_space(c) || c == ',' || c == '.' || c == ';' || c == ':';
    };
    while (!inside.empty() && strip(inside.front())) inside.remove_prefix(1);
    while (!inside.empty() && strip(inside.back())) inside.remove_suffix(1);
    if (_is_wamo_code(inside)) return std::string(inside);
  }
  for (std::size_t at = 0; at < status.size();) {
    if (!is_code_char(status[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < status.size() && is_code_char(status[end])) ++end;
    // A run is judged as a whole and never cut down, so a run of more than 40 characters yields
    // nothing, even if part of it would look like a code.
    const std::string_view run = status.substr(at, end - at);
    if (run.size() >= 6 && run.size() <= 40 && _is_wamo_code(run)) return std::string(run);
    at = end;
  }
  return {};
}

// The order decides what is shown: a well-formed code of the expected length, then a stored code
// that carries a warning, shown untouched so the problem stays visible, then a code found in the
// status text. A submission inferred from the observation stops before that last step.
std::string _display_wamo_code(const WamoMatchRow& row) {
  const std::string_view own = ascii::trim_space(row.wamo_code);
  if (own.size() == static_cast<std::size_t>(WAMO_EXPECTED_ID_LENGTH) && _is_wamo_code(own)) return std::string(own);
  if (!row.wamo_code.empty() && !row.wamo_code_warning.empty()) return row.wamo_code;
  if (row.submission_inferred_from_observation) return "-";
  const std::string found = _extract_wamo_code_from_status(row.status_decoded);
  if (found.size() == static_cast<std::size_t>(WAMO_EXPECTED_ID_LENGTH)) return found;
  return "-";
}

std::pair<std::string, std::string> _extract_coords_from_input(const WamoMatchRow& row) {
  // WAMO withholds an unpublished record's astrometry: the line the user
  // holds for it says where they measured it, not what the MPC has.
  if (row.without_astrometry) return {"-", "-"};
  std::string ra, dec;
  // The right ascension is read from offset 32 and the declination from offset 44, twelve
  // characters each. The length test of 56 (44 + 12) covers both, so neither substr can throw or
  // come out short.
  if (row.input_line.size() >= 56) {
    ra = ascii::trim_space(std::string_view(row.input_line).substr(32, 12));
    dec = ascii::trim_space(std::string_view(row.input_line).substr(44, 12));
  }
  // Each coordinate falls back by itself, also when the line is long enough but its columns are
  // blank.
  if (ra.empty()) ra = ascii::trim_space(row.ra_text);
  if (dec.empty()) dec = ascii::trim_space(row.dec_text);
  return {or_dash(std::move(ra)), or_dash(std::move(dec))};
}

// Widths only grow, so rows may be added in any order. "12 34 56.78" has its point at index 8 and
// raises the left width to 8 and the right width to 3. A value without a point, the "-"
// placeholder included, changes nothing.
void DecimalPadding::add(const WamoMatchRow& row) {
  const auto [ra, dec] = _extract_coords_from_input(row);
  auto widen = [](const std::string& value, int& left, int& right) {
    const std::size_t point = value.find('.');
    if (point == std::string::npos) return;
    left = std::max(left, static_cast<int>(point));
    right = std::max(right, static_cast<int>(value.size() - point));
  };
  widen(ra, ra_pad, ra_right_pad);
  widen(dec, dec_pad, dec_right_pad);
}

DecimalPadding _collect_column_decimal_padding(const std::vector<WamoMatchRow>& rows) {
  DecimalPadding padding;
  for (const auto& row : rows) padding.add(row);
  return padding;
}

// A text without a point counts wholly as left part. With widths 3 and 4, "5.25" gets two blanks
// before it and one after. Longer texts are not shortened, and the comparisons before each append
// keep the unsigned subtraction from wrapping.
std::string _align_decimal(std::string_view text, int left_width, int right_width) {
  text = ascii::trim_space(text);
  if (left_width < 0 || right_width < 0) return std::string(text);
  const std::size_t point = text.find('.');
  const std::size_t left = point == std::string_view::npos ? text.size() : point;
  const std::size_t right = point == std::string_view::npos ? 0 : text.size() - point;
  std::string out;
  if (static_cast<int>(left) < left_width) out.append(left_width - left, ' ');
  out += text;
  if (static_cast<int>(right) < right_width) out.append(right_width - right, ' ');
  return out;
}

std::string _display_published_mps(const WamoMatchRow& row) {
  std::string_view value = ascii::trim_space(row.published_in_mps);
  // The prefix is dropped in upper or lower case, as the column shows the bare number: "MPS
  // 145016" becomes "145016", and "MPS" alone ends as "-".
  if (value.size() >= 3 && ascii::upper(value.substr(0, 3)) == "MPS") value = ascii::trim_space(value.substr(3));
  return or_dash(std::string(value));
}

std::string _extract_station_from_row(const WamoMatchRow& row) { return timeline::table_station(row); }

std::string _format_opposition_no(const WamoMatchRow& row) {
  return row.opposition_no ? std::to_string(*row.opposition_no) : std::string("-");
}

std::string _discovery_display_value(const WamoMatchRow& row, std::string_view lang) {
  if (_is_invalid_wamo_row(row)) return "-";
  return ui_text(lang, "labels", row.is_discovery ? "discovery_yes" : "discovery_no");
}

namespace {

// "the {N}. opposition after discovery opposition": the N, or nothing.
std::optional<std::string> later_opposition_number(const std::string& low) {
  // Reads backwards from the fixed tail: optional blanks, a point, digits, at least one blank,
  // then "the". So "the 3. opposition after discovery opposition" gives "3". An occurrence that
  // fails a step sends the search on to the next one. The text must already be lower case.
  static constexpr std::string_view TAIL = "opposition after discovery opposition";
  for (std::size_t at = low.find(TAIL); at != std::string::npos; at = low.find(TAIL, at + 1)) {
    std::size_t pos = at;
    std::size_t blanks = 0;
    while (pos > 0 && ascii::is_space(low[pos - 1])) --pos, ++blanks;
    if (pos == 0 || low[pos - 1] != '.') continue;
    --pos;
    const std::size_t number_end = pos;
    while (pos > 0 && ascii::is_digit(low[pos - 1])) --pos;
    if (pos == number_end) continue;
    const std::size_t number_begin = pos;
    std::size_t gap = 0;
    while (pos > 0 && ascii::is_space(low[pos - 1])) --pos, ++gap;
    if (gap == 0 || pos < 3 || low.compare(pos - 3, 3, "the") != 0) continue;
    return low.substr(number_begin, number_end - number_begin);
  }
  return std::nullopt;
}

// "[Opposition [#] N] has only 1 [station-local ]night observed": whether it
// occurs, and N when given.
std::optional<std::optional<std::string>> one_night_opposition(const std::string& low) {
  std::size_t at = low.find("has only 1 night observed");
  if (at == std::string::npos) at = low.find("has only 1 station-local night observed");
  if (at == std::string::npos) return std::nullopt;
  std::size_t pos = at;
  while (pos > 0 && ascii::is_space(low[pos - 1])) --pos;
  const std::size_t number_end = pos;
  while (pos > 0 && ascii::is_digit(low[pos - 1])) --pos;
  // The phrase occurs but has no number. The inner empty optional is spelled out because
  // std::nullopt would empty the outer one and tell the caller that the phrase is absent.
  if (pos == number_end) return std::optional<std::string>();
  const std::string number = low.substr(pos, number_end - pos);
  while (pos > 0 && ascii::is_space(low[pos - 1])) --pos;
  if (pos > 0 && low[pos - 1] == '#') --pos;
  while (pos > 0 && ascii::is_space(low[pos - 1])) --pos;
  // The digits count only when "opposition" stands before them, with or without "#": "opposition
  // #2 has only 1 night observed" gives "2". Any other number is dropped, though the phrase is
  // still reported.
  if (pos >= 10 && low.compare(pos - 10, 10, "opposition") == 0) return std::optional<std::string>(number);
  return std::optional<std::string>();
}

}  // namespace

// The order of the tests matters because the phrases overlap. Losers come before winners, since a
// loser's reason can contain "terrestrial winner candidate has priority", and before the earliest
// timetag, which a loser's reason can also name. A reason that matches nothing is returned as it
// came, without its prefix.
std::string _reason_text(std::string_view reason, std::string_view lang) {
  std::string_view text = ascii::trim_space(reason);
  // A loop rather than a single test, so a prefix that was put on more than once goes completely.
  while (text.substr(0, MPC_CRITERION_PREFIX.size()) == MPC_CRITERION_PREFIX)
    text = ascii::trim_space(text.substr(MPC_CRITERION_PREFIX.size()));
  const std::string low = ascii::lower(text);
  auto reason_text = [lang](const char* key, const std::map<std::string, std::string>& values = {}) {
    return ui_text(lang, "table", key, values);
  };

  if (contains(low, "submitted too late") || contains(low, "too late") || contains(low, "zu spät") ||
      contains(low, "zu sp?t")) {
    if ((contains(low, "only 1 night") || contains(low, "only 1 station-local night")) &&
        contains(low, "same opposition")) {
      return reason_text("reason_opposition_too_late");
    }
    return reason_text("reason_too_late");
  }
  if (contains(low, "ignored due to wamo's wrong code") || contains(low, "invalid wamo"))
    return reason_text("reason_invalid_wamo_code");

  const bool satellite_rule = contains(low, "satellite observation counted") || contains(low, "satellite night rule");
  if (contains(low, "losing candidate") || contains(low, "verlierer")) {
    // This text replaces the loser wording altogether, so it is tested before the numbered
    // opposition and the general loser text.
    if (satellite_rule && contains(low, "final tie-break") && contains(low, "earliest observation date"))
      return reason_text("reason_satellite_special_case");
    if (auto n = later_opposition_number(low)) return reason_text("reason_loser_later_opposition", {{"n", *n}});
    std::string out = reason_text(contains(low, "earliest timetag") ? "reason_loser_earlier_timetag" : "reason_loser");
    // At most one satellite addition follows the loser text; terrestrial priority wins when the
    // reason mentions both.
    if (contains(low, "terrestrial winner candidate has priority")) {
      out += reason_text("reason_satellite_terrestrial_priority");
    } else if (satellite_rule) {
      out += reason_text("reason_satellite_counts_12h");
    }
    return out;
  }
  if (contains(low, "winner")) {
    std::string out = reason_text(contains(low, "comet note") || contains(low, "does not apply to comets")
                                      ? "reason_winner_comet_note"
                                      : "reason_winner");
    if (contains(low, "satellite winner by 12-hour satellite night rule") ||
        contains(low, "satellite-only opposition winner"))
      out += reason_text("reason_satellite_winner_12h");
    return out;
  }
  if (auto one_night = one_night_opposition(low)) {
    if (*one_night) return reason_text("reason_one_night_opposition_numbered", {{"n", **one_night}});
    return reason_text("reason_one_night_opposition");
  }
  // The remaining reasons read as the engine wrote them in English; German
  // has a reading of its own for some.
  const std::map<std::string, std::string> as_written{{"reason", std::string(text)}};
  if (contains(low, "no valid timetag found")) return reason_text("reason_no_valid_timetag", as_written);
  if (contains(low, "no valid observation timetag")) return reason_text("reason_no_valid_observation_time", as_written);
  // Has to come before the plain "no discovery comparison" test below, which would match this
  // longer phrase too.
  if (contains(low, "no discovery comparison (no wamo match)")) return reason_text("reason_no_wamo_match", as_written);
  if (contains(low, "elongation") && contains(low, "30")) return reason_text("reason_elongation", as_written);
  if (contains(low, "as earliest timetag for") || contains(low, "earliest timetag"))
    return reason_text("reason_earliest_timetag", as_written);
  if (contains(low, "no discovery comparison")) return reason_text("reason_no_comparison", as_written);
  return std::string(text);
}

// The submission time decides, and the observation time stands in only when it is missing. Times
// of both kinds can therefore meet in one margin group.
std::optional<UtcTime> _candidate_time_for_margin(const WamoMatchRow& row) {
  return row.submitted_at ? row.submitted_at : row.observation_datetime;
}

// Tries the most specific name first: identification, designation, first token of the input line,
// WAMO code, then the whole trimmed line. Changing the order or the clean-up regroups the rows and
// so changes their margins.
std::string _object_key_for_margin(const WamoMatchRow& row) {
  for (const std::string* field : {&row.identified_as, &row.iau_desig}) {
    const std::string_view value = ascii::trim_space(*field);
    if (!value.empty()) {
      std::string_view inner = value;
      // Enclosing parentheses are removed so that "(433)" and "433" fall into the same group.
      if (inner.size() >= 2 && inner.front() == '(' && inner.back() == ')')
        inner = ascii::trim_space(inner.substr(1, inner.size() - 2));
      return std::string(inner);
    }
  }
  const std::string_view line = row.input_line;
  for (std::string_view source : {line, line.substr(0, std::min<std::size_t>(12, line.size()))}) {
    // Trailing stars are dropped so that a line marked with one shares its key with the unmarked
    // lines of the same object.
    const std::string_view token = without_trailing_stars(first_token(source));
    if (!token.empty() && !is_four_digit_number(token)) return std::string(token);
  }
  if (!row.wamo_code.empty()) return row.wamo_code;
  return std::string(ascii::trim_space(row.input_line));
}

// Only found rows with a time enter a group. The earliest discovery row sets the reference time,
// while the stations of all discovery rows are kept, in upper case so that later comparisons
// ignore case.
MarginIndex::MarginIndex(const std::vector<WamoMatchRow>& rows) {
  for (const auto& row : rows) {
    if (row.source != "found") continue;
    const auto time = _candidate_time_for_margin(row);
    if (!time) continue;
    Group& group = groups_[_object_key_for_margin(row)];
    group.times.push_back(micros(*time));
    if (row.is_discovery) {
      if (!group.reference_winner || micros(*time) < *group.reference_winner) group.reference_winner = micros(*time);
      group.winner_stations.push_back(ascii::upper(_extract_station_from_row(row)));
    }
  }
  // The binary search in _discovery_margin_seconds needs sorted times. Equal times stay in the
  // list, since a second row at the same moment means a margin of 0.
  for (auto& [key, group] : groups_) std::sort(group.times.begin(), group.times.end());
}

const MarginIndex::Group* MarginIndex::group_of(const WamoMatchRow& row) const {
  auto it = groups_.find(_object_key_for_margin(row));
  return it == groups_.end() ? nullptr : &it->second;
}

// A losing row is measured against the reference winner, a discovery row against the nearest other
// time of its group. The distance stored in the row is used only when the row has no time at all,
// not when its group lacks a winner.
std::optional<double> MarginIndex::_discovery_margin_seconds(const WamoMatchRow& row) const {
  const auto time = _candidate_time_for_margin(row);
  if (!time) {
    if (row.loser_distance_seconds) return static_cast<double>(*row.loser_distance_seconds);
    return std::nullopt;
  }
  const Group* group = group_of(row);
  if (group == nullptr || !group->reference_winner) return std::nullopt;
  const long long t = micros(*time);
  if (!row.is_discovery) return std::abs(static_cast<double>(t - *group->reference_winner)) / 1e6;
  // The row itself is one of the kept times when it counts as found; every
  // other kept row is a candidate neighbour.
  const auto& times = group->times;
  // In a sorted list only the direct neighbours can be nearest. With times at 100, 160 and 400 s,
  // a discovery row at 160 compares 240 with 60 and gets 60.
  auto at = std::lower_bound(times.begin(), times.end(), t);
  // lower_bound lands on the first equal time, which stands for the row itself and must be
  // skipped, or each such margin would be 0. A duplicate sits right behind it and still counts.
  const bool own = row.source == "found" && at != times.end() && *at == t;
  std::optional<long long> best;
  auto consider = [&](std::vector<long long>::const_iterator it) {
    const long long d = std::llabs(*it - t);
    if (!best || d < *best) best = d;
  };
  if (own) {
    if (at + 1 != times.end()) consider(at + 1);
  } else if (at != times.end()) {
    consider(at);
  }
  if (at != times.begin()) consider(at - 1);
  // The row is the only candidate of its group, so there is nothing to measure against.
  if (!best) return std::nullopt;
  return static_cast<double>(*best) / 1e6;
}

// Matches the station of any discovery row in the group, not only that of the earliest.
bool MarginIndex::_same_station_as_discovery_winner(const WamoMatchRow& row) const {
  const Group* group = group_of(row);
  if (group == nullptr) return false;
  const std::string station = ascii::upper(_extract_station_from_row(row));
  return std::find(group->winner_stations.begin(), group->winner_stations.end(), station) !=
         group->winner_stations.end();
}

std::string MarginIndex::_discovery_margin_value(const WamoMatchRow& row) const {
  const auto seconds = _discovery_margin_seconds(row);
  if (!seconds) return "-";
  std::string text = format_loser_distance(*seconds);
  if (row.is_discovery) return text;
  // A losing row at the same moment and from a winning station is no narrow loss, so it goes
  // unmarked; without this test its 0 would get the strongest mark.
  if (*seconds == 0 && _same_station_as_discovery_winner(row)) return text;
  // The limits are tested from the smallest up, so the strongest mark wins: 45 s gets "!!! ",
  // exactly 60 s gets "!! ", and from 36000 s (10 hours) on there is none.
  if (*seconds < 60) return "!!! " + text;
  if (*seconds < 600) return "!! " + text;
  if (*seconds < 36000) return "! " + text;
  return text;
}

}  // namespace vemora::inspector
