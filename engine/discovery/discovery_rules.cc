// SPDX-License-Identifier: BSD-3-Clause
#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <iterator>
#include <unordered_map>

#include <fmt/format.h>

#include "base/ascii_text.h"
#include "base/split_pass.h"
#include "engine/discovery/discovery.h"
#include "engine/discovery/discovery_detail.h"
#include "engine/formats/obs80.h"
#include "engine/rows/wamo_text.h"

namespace vemora {
namespace {

using ascii::is_alpha;
using ascii::is_digit;

// Designations are split and trimmed on spaces and the control separators
// \x1c-\x1f, so "K23A00B\x1f" and "K23A00B" give one key.
std::string_view first_token(std::string_view text) {
  // A text made only of blanks or separators leaves start and end both at its size, so the result
  // is an empty view and not an error. The view points into the argument, whose storage must
  // outlive it.
  std::size_t start = 0;
  while (start < text.size() && ascii::is_space_or_separator(text[start])) ++start;
  std::size_t end = start;
  while (end < text.size() && !ascii::is_space_or_separator(text[end])) ++end;
  return text.substr(start, end - start);
}

constexpr bool is_word_char(char c) { return ascii::is_alnum(c) || c == '_'; }

// Empty text gives false, which lets _discovery_group_key take size() - 1 of a key that passes
// here without wrapping.
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

// A year with an optional note letter (C2023, s2019, 1998): the token a line
// with blank designation columns starts with, never an object.
bool is_date_like(std::string_view text) {
  // The letter is dropped only from a five-character text, so C2023 is tested as 2023. B2023 fails
  // on its letter and C20231 on its length. A bare four-digit number also counts as a date, so
  // _input_object_key will not take 1998 from a line as an object.
  if (text.size() == 5) {
    const char c = ascii::to_upper(text.front());
    if (c != 'A' && c != 'C' && c != 'P' && c != 'S') return false;
    text.remove_prefix(1);
  }
  return text.size() == 4 && all_digits(text);
}

// Asterisks go before blanks, so K23A00B* gives K23A00B. A token made only of asterisks ends up
// empty, and the caller moves on to its next candidate.
std::string_view clean_key_candidate(std::string_view candidate) {
  while (!candidate.empty() && candidate.back() == '*') candidate.remove_suffix(1);
  return ascii::trim_space_or_separator(candidate);
}

std::string_view strip_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

std::string_view first_non_empty(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) {
    if (!text.empty()) return text;
  }
  return {};
}

// The key comes from the first filled field of the three, and the decoded status is consulted only
// when all three are empty. Outer blanks are trimmed before brackets, so " (433) " gives 433.
std::string wamo_key(const WamoMatchRow& row) {
  std::string_view key = first_non_empty({row.identified_as, row.iau_desig, row.wamo_code});
  // This string is declared outside the block because key may end up as a view into it. Inside the
  // block it would be destroyed before the trimming below reads it.
  std::string extracted;
  if (key.empty() && !row.status_decoded.empty()) {
    extracted = _extract_wamo_code_from_text(row.status_decoded);
    key = extracted.empty() ? ascii::trim_space_or_separator(row.status_decoded) : std::string_view(extracted);
  }
  key = ascii::trim_space_or_separator(key);
  while (!key.empty() && (key.front() == '(' || key.front() == ')')) key.remove_prefix(1);
  while (!key.empty() && (key.back() == '(' || key.back() == ')')) key.remove_suffix(1);
  return std::string(key);
}

// The caller has already checked the letter at i and the character before it, so this tests only
// what follows. A longer word does not match: in CK23A0101 the character after the eighth is a
// word character, and boundary_at rejects it.
bool matches_comet_at(std::string_view text, std::size_t i) {
  const std::size_t n = text.size();
  // The range is checked against n before any character is read, so a text that ends early yields
  // false instead of a read past its end.
  auto digits_at = [&](std::size_t from, std::size_t count) {
    if (from + count > n) return false;
    for (std::size_t k = from; k < from + count; ++k) {
      if (!is_digit(text[k])) return false;
    }
    return true;
  };
  auto boundary_at = [&](std::size_t pos) { return pos >= n || !is_word_char(text[pos]); };

  if (i + 1 < n && text[i + 1] == '/') {
    // C/2023 A1: four digits, optional blanks, a letter, the longest digit run.
    if (!digits_at(i + 2, 4)) return false;
    // In C/2023 A1 with i = 0, the year fills 2 to 5, k skips the blank at 6, finds A at 7 and the
    // digit at 8, and then stops at the end of the text, which counts as a boundary. Exactly one
    // letter is accepted, so C/2023 AB1 fails at the digit test.
    std::size_t k = i + 6;
    while (k < n && ascii::is_space_or_separator(text[k])) ++k;
    if (k >= n || !is_alpha(text[k])) return false;
    ++k;
    if (k >= n || !is_digit(text[k])) return false;
    while (k < n && is_digit(text[k])) ++k;
    return boundary_at(k);
  }
  // CK23A010
  return i + 8 <= n && is_alpha(text[i + 1]) && digits_at(i + 2, 2) && is_alpha(text[i + 4]) && digits_at(i + 5, 3) &&
         boundary_at(i + 8);
}

// Writes exactly two characters and no terminator, then returns the place after them so that calls
// can be chained. 7 gives 07, and the outer remainder keeps the tens place a digit even for values
// above 99.
char* put_two_digits(char* at, unsigned value) {
  at[0] = static_cast<char>('0' + value / 10 % 10);
  at[1] = static_cast<char>('0' + value % 10);
  return at + 2;
}

// YYYY-MM-DD, for years 0 to 9999.
char* put_date(char* at, const std::chrono::year_month_day& date) {
  // Callers check has_four_digit_year first, because a negative year would wrap in this cast. 2023
  // is written as 20 and then 23. The whole date takes ten characters.
  const auto y = static_cast<unsigned>(static_cast<int>(date.year()));
  at = put_two_digits(at, y / 100);
  at = put_two_digits(at, y % 100);
  *at++ = '-';
  at = put_two_digits(at, static_cast<unsigned>(date.month()));
  *at++ = '-';
  return put_two_digits(at, static_cast<unsigned>(date.day()));
}

// Writes eight characters and drops the fraction of a second. The clock has to be a time within
// one day, which callers get by subtracting the floored day from the value.
char* put_clock(char* at, const std::chrono::hh_mm_ss<std::chrono::microseconds>& clock) {
  at = put_two_digits(at, static_cast<unsigned>(clock.hours().count()));
  *at++ = ':';
  at = put_two_digits(at, static_cast<unsigned>(clock.minutes().count()));
  *at++ = ':';
  return put_two_digits(at, static_cast<unsigned>(clock.seconds().count()));
}

bool has_four_digit_year(const std::chrono::year_month_day& date) {
  const int y = static_cast<int>(date.year());
  return y >= 0 && y <= 9999;
}

// Both designation forms hold one of the four letters with digits two and
// three places after it. Eight positions are tested for that at once; only
// where it holds are the positions tried one by one. Every bit trick below is
// exact per byte (no carry crosses a byte), so the test is a true filter.
constexpr std::uint64_t ONES = 0x0101010101010101ULL;
constexpr std::uint64_t LOW7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t HIGHS = 0x8080808080808080ULL;

// Gives 0x80 in each byte of y that is zero and 0 in the others. Adding 0x7F to the low seven bits
// sets the top bit unless they are all zero, and the sum is at most 0xFE, so nothing carries out.
// The y term covers bytes where only the top bit is set.
std::uint64_t zero_bytes(std::uint64_t y) { return ~(((y & LOW7) + LOW7) | y | LOW7); }

std::uint64_t digit_bytes(std::uint64_t x) {
  // Each byte is tested against both ends of the digit range by its top bit. The upper test is 185
  // - low, which stays at 128 or more up to '9' (57) and gives 127 for ':' (58). The lower test is
  // low + 80, which reaches 128 at '0' (48) and gives 127 for '/' (47). The ~x term drops bytes
  // above 0x7F, whose low bits could look like a digit.
  const std::uint64_t low = x & LOW7;
  return (ONES * (127 + ('9' + 1)) - low) & ~x & (low + ONES * (127 - ('0' - 1))) & HIGHS;
}

std::uint64_t comet_letter_bytes(std::uint64_t x) {
  // Setting bit 0x20 folds case, so A (0x41) becomes a (0x61). For each of the four letters, only
  // its upper and lower case forms fold to it, so no other character passes.
  const std::uint64_t folded = x | (ONES * 0x20);
  return zero_bytes(folded ^ (ONES * 'a')) | zero_bytes(folded ^ (ONES * 'c')) | zero_bytes(folded ^ (ONES * 'p')) |
         zero_bytes(folded ^ (ONES * 'd'));
}

std::uint64_t load_word(const char* at) {
  std::uint64_t word;
  // The copy allows a load from any address, which a cast pointer would not. Byte order does not
  // matter to the caller, since it combines words byte by byte and only asks whether the result is
  // zero.
  std::memcpy(&word, at, sizeof word);
  return word;
}

#if defined(__SSE2__)
// The same filter for sixteen positions at once.
int comet_candidates_16(const char* at) {
  // Bit k of the result stands for position at + k. The loads at offsets 2 and 3 read up to at +
  // 18, so the caller must have 19 readable characters.
  const __m128i letters = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), _mm_set1_epi8(0x20));
  const __m128i is_letter = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(letters, _mm_set1_epi8('a')), _mm_cmpeq_epi8(letters, _mm_set1_epi8('c'))),
      _mm_or_si128(_mm_cmpeq_epi8(letters, _mm_set1_epi8('p')), _mm_cmpeq_epi8(letters, _mm_set1_epi8('d'))));
  auto is_digit_at = [](const char* from) {
    // Subtracting '0' wraps characters below it to large unsigned values, so one unsigned
    // comparison with 9 covers both ends. '5' gives 5 and passes, while '/' gives 255, whose
    // minimum with 9 is 9, and fails.
    const __m128i offset = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), _mm_set1_epi8('0'));
    return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
  };
  return _mm_movemask_epi8(_mm_and_si128(is_letter, _mm_and_si128(is_digit_at(at + 2), is_digit_at(at + 3))));
}
#endif

bool comet_match_starts_at(std::string_view text, std::size_t i) {
  // This is the full test, which the block filters only narrow down. The tail loop of
  // _is_comet_designation calls it without a filter, so it repeats the letter check. A word
  // character before the letter rules the place out, so XC/2023 A1 has no match at its C.
  const char c = ascii::to_upper(text[i]);
  if (c != 'A' && c != 'C' && c != 'P' && c != 'D') return false;
  if (i > 0 && is_word_char(text[i - 1])) return false;
  return matches_comet_at(text, i);
}

}  // namespace

std::string _input_object_key(std::string_view input_line) {
  const std::string_view line = strip_line_end(input_line);
  const std::string_view token = first_token(line);
  // The candidates are tried in order, and a later one counts only if the earlier ones were empty
  // after cleaning or read as a date. An empty result tells _discovery_group_key that the line
  // names no object.
  std::array<std::string_view, 3> candidates{token, {}, token.substr(0, std::min<std::size_t>(12, token.size()))};
  // A shorter line leaves this candidate empty, and the loop passes over it.
  if (line.size() >= 12) candidates[1] = first_token(line.substr(0, 12));
  for (std::string_view candidate : candidates) {
    const std::string_view cleaned = clean_key_candidate(candidate);
    if (!cleaned.empty() && !is_date_like(cleaned)) return std::string(cleaned);
  }
  return {};
}

std::string _discovery_group_key(const WamoMatchRow& row) {
  // A fully numeric key from the row's own fields wins over the input line. Any other key is used
  // only when the line yields none, so rows whose lines name the same object group together even
  // if their decoded fields differ.
  std::string key = wamo_key(row);
  if (all_digits(key)) {
    // Numbered objects join whatever the padding: 000433 and 433 are one object.
    const std::size_t first = std::min(key.find_first_not_of('0'), key.size() - 1);
    // The limit of size() - 1 keeps one digit when the key is all zeros: for 000 the search finds
    // nothing, first becomes 2 and the key is 0.
    return key.substr(first);
  }
  std::string input_key = _input_object_key(row.input_line);
  if (!input_key.empty()) return input_key;
  if (!key.empty()) return key;
  // With no key at all the raw line stands in, so unnamed rows with different lines stay in
  // separate groups.
  return row.input_line;
}

std::vector<DiscoveryGroup> _find_discovery_groups(const std::vector<WamoMatchRow>& rows) {
  // The keys are made on two threads when there are many; the grouping
  // follows row order.
  std::vector<std::string> keys(rows.size());
  // Each call writes only the key at its own index and reads rows without changing them, so the
  // threads need no lock. The condition must match the one in the loop below, which would
  // otherwise group rows under an empty key.
  split_pass(rows.size(), [&](std::size_t i) {
    if (rows[i].source == "found" && !rows[i].without_astrometry) keys[i] = _discovery_group_key(rows[i]);
  });
  std::vector<DiscoveryGroup> groups;
  std::unordered_map<std::string, std::size_t> group_of_key;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A record whose astrometry WAMO withholds has no time or place to compare.
    if (rows[i].source != "found" || rows[i].without_astrometry) continue;
    std::string& key = keys[i];
    // The map stores an index because push_back may move the groups in memory. try_emplace copies
    // the key into the map first, so it can still be moved into the group afterwards. Keys 433,
    // K23A00B, 433 give two groups with rows 0, 2 and row 1.
    auto [it, inserted] = group_of_key.try_emplace(key, groups.size());
    if (inserted) groups.push_back(DiscoveryGroup{std::move(key), {}});
    groups[it->second].rows.push_back(i);
  }
  return groups;
}

bool _is_comet_designation(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  // The limit of 19 is the 16 positions plus the three characters read beyond the last. A
  // designation that crosses into the next block is still found, because the full test sees the
  // whole text. With 30 characters this loop takes positions 0 to 15, the next one 16 to 23 and
  // the tail 24 to 29.
  for (; i + 19 <= n; i += 16) {
    // Clearing the lowest set bit each round visits the candidates from left to right.
    for (unsigned mask = static_cast<unsigned>(comet_candidates_16(text.data() + i)); mask != 0; mask &= mask - 1) {
      if (comet_match_starts_at(text, i + static_cast<std::size_t>(std::countr_zero(mask)))) return true;
    }
  }
#endif
  // The load at offset 3 ends at i + 10, hence the limit of 11.
  for (; i + 11 <= n; i += 8) {
    const char* at = text.data() + i;
    if ((digit_bytes(load_word(at + 2)) & digit_bytes(load_word(at + 3)) & comet_letter_bytes(load_word(at))) == 0) {
      continue;
    }
    // All eight positions are tried instead of decoding which byte was set, which keeps the result
    // independent of byte order.
    for (std::size_t k = i; k < i + 8; ++k) {
      if (comet_match_starts_at(text, k)) return true;
    }
  }
  // The tail is too short for a block load, so every remaining position gets the full test, which
  // checks its own bounds.
  for (; i < n; ++i) {
    if (comet_match_starts_at(text, i)) return true;
  }
  return false;
}

bool _row_looks_like_comet(const WamoMatchRow& row) {
  return _is_comet_designation(row.input_line) || _is_comet_designation(row.identified_as) ||
         _is_comet_designation(row.iau_desig) || _is_comet_designation(row.status_decoded) ||
         _is_comet_designation(row.raw_status_decoded);
}

std::optional<UtcTime> _candidate_time(const WamoMatchRow& row) {
  // A found row is judged by its submission time when it has one. Other rows, and found rows
  // without one, use the observation time, which may be missing too.
  if (row.source == "found" && row.submitted_at) return row.submitted_at;
  return row.observation_datetime;
}

// Observation time comes first here, the reverse of _candidate_time for found rows. The last
// fallback gives callers a value they can compare and print without testing for a missing time.
UtcTime _observation_tie_time(const WamoMatchRow& row) {
  if (row.observation_datetime) return *row.observation_datetime;
  if (auto candidate = _candidate_time(row)) return *candidate;
  return LATEST_TIME_SENTINEL;
}

std::optional<double> _submission_delay_years(const WamoMatchRow& row) {
  // Without both times the delay is unknown, which differs from the 0.0 returned when the
  // submission is not later than the observation.
  if (!row.submitted_at || !row.observation_datetime) return std::nullopt;
  const auto micros = (*row.submitted_at - *row.observation_datetime).count();
  if (micros <= 0) return 0.0;
  // The count is in microseconds. A gap of 730.485 days comes out as 2.0 years of 365.2425 days.
  const double seconds = static_cast<double>(micros) / 1e6;
  return seconds / 86400.0 / 365.2425;
}

bool _is_too_late(const WamoMatchRow& row, double delay_limit_years) {
  // Written as a negation so that a NaN limit switches the rule off, as zero and negative limits
  // do. A delay equal to the limit is not late, and neither is an unknown one.
  if (!(delay_limit_years > 0.0)) return false;
  const auto delay = _submission_delay_years(row);
  return delay && *delay > delay_limit_years;
}

bool _is_observable(const WamoMatchRow& row) {
  // A row with no elongation counts as observable, so a missing value never rejects it.
  return !row.observed_elongation_deg || *row.observed_elongation_deg >= MIN_OBSERVABLE_ELONGATION_DEG;
}

std::string _build_discovery_reason(const std::optional<UtcTime>& time, std::string_view station,
                                    std::string_view status, std::optional<int> opposition_no, bool is_observable,
                                    std::optional<double> elongation_deg) {
  std::string reason;
  discovery_detail::append_discovery_reason(reason, time, station, status, opposition_no, is_observable, elongation_deg);
  return reason;
}

std::string _late_submission_reason(double delay_years, double delay_limit_years) {
  return fmt::format("MPC criterion: submitted too late ({:.1f} years after observation; object 433 rule, limit {:g} years)",
                     delay_years, delay_limit_years);
}

std::string format_iso_time(UtcTime value) {
  std::string out;
  discovery_detail::append_iso_time(out, value);
  return out;
}

namespace discovery_detail {

std::string opposition_label(std::optional<int> number) {
  std::string out;
  append_opposition_label(out, number);
  return out;
}

void append_opposition_label(std::string& out, std::optional<int> number) {
  if (!number) {
    out.append("opposition unknown");
    return;
  }
  out.append("Opposition #");
  fmt::format_to(std::back_inserter(out), "{}", *number);
}

// Reasons are written for every row of a run, so the stamp is written by hand;
// it reads exactly as _format_time_iso. Years outside 0..9999 take the slow path.
void append_reason_stamp(std::string& out, UtcTime value) {
  using namespace std::chrono;
  // floor rounds toward the past, so times before 1970 also leave a non-negative time of day. One
  // microsecond before the epoch becomes 1969-12-31 and 23:59:59.
  const auto day = floor<days>(value);
  const year_month_day date{day};
  if (!has_four_digit_year(date)) {
    out.append(_format_time_iso(value));
    return;
  }
  // Nineteen characters are ten for the date, one blank and eight for the clock. The array has no
  // terminator, so it is appended by its end pointer.
  char text[19];
  char* at = put_date(text, date);
  *at++ = ' ';
  at = put_clock(at, hh_mm_ss<microseconds>{value - day});
  out.append(text, at);
}

void append_date(std::string& out, const std::chrono::year_month_day& date) {
  if (!has_four_digit_year(date)) {
    fmt::format_to(std::back_inserter(out), "{:04d}-{:02d}-{:02d}", static_cast<int>(date.year()),
                   static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return;
  }
  char text[10];
  out.append(text, put_date(text, date));
}

void append_iso_time(std::string& out, UtcTime value) {
  using namespace std::chrono;
  const auto day = floor<days>(value);
  const hh_mm_ss<microseconds> clock{value - day};
  append_date(out, year_month_day{day});
  char text[9];
  text[0] = 'T';
  out.append(text, put_clock(text + 1, clock));
  // The fraction appears only when it is not zero and is padded to six digits, so 1500
  // microseconds read .001500.
  if (const auto micros = clock.subseconds().count(); micros != 0) fmt::format_to(std::back_inserter(out), ".{:06d}", micros);
  out.append("+00:00");
}

void append_discovery_reason(std::string& out, const std::optional<UtcTime>& time, std::string_view station,
                             std::string_view status, std::optional<int> opposition_no, bool is_observable,
                             std::optional<double> elongation_deg, std::size_t then) {
  constexpr std::string_view PREFIX = "MPC criterion: ";
  // Text is added to whatever out holds, so callers replacing a reason clear it first. Without a
  // time the other arguments are ignored.
  if (!time) {
    out.append(PREFIX).append("no valid timetag found");
    return;
  }
  const std::string_view shown_station = station.empty() ? std::string_view("unknown station") : station;
  // The 96 leaves room for the fixed wording, and then is the caller's estimate of what it will
  // append afterwards, so the string need not grow in steps. Both affect only memory, not the
  // text.
  out.reserve(out.size() + 96 + status.size() + shown_station.size() + then);
  out.append(PREFIX);
  // This status is tested before observability, so a single-night row gets this wording even at
  // low elongation. This branch and the last one leave a bracket open, which the shared lines at
  // the end fill with the stamp and close.
  if (status == "insufficient_nights") {
    append_opposition_label(out, opposition_no);
    out.append(" has only 1 night observed, station-local (");
  } else if (!is_observable) {
    out.append(status).append(" rejected for ");
    append_opposition_label(out, opposition_no);
    out.append(" (");
    append_reason_stamp(out, *time);
    out.append(") due to low elongation (");
    if (elongation_deg) {
      fmt::format_to(std::back_inserter(out), "{:.1f}", *elongation_deg);
    } else {
      out.append("n/a");
    }
    // The limit is spelled out in this text, while _is_observable compares with
    // MIN_OBSERVABLE_ELONGATION_DEG, so the two must be changed together. The branch returns here
    // because it has already written its stamp and station.
    out.append("° < 30°) by ").append(shown_station);
    return;
  } else {
    out.append(status).append(" as earliest timetag for ");
    append_opposition_label(out, opposition_no);
    out.append(" (");
  }
  append_reason_stamp(out, *time);
  out.append(") by ").append(shown_station);
}

bool is_wrong_code(const WamoMatchRow& row) { return row.source == "found" && !row.wamo_code_is_valid; }

void append_loser_notes(std::string& reason, const WamoMatchRow& row) {
  if (row.is_satellite) reason.append(SATELLITE_LOSER_NOTE);
  if (!row.status_decoded.empty()) reason.append("; ").append(row.status_decoded);
}

std::size_t loser_notes_size(const WamoMatchRow& row) {
  // This mirrors append_loser_notes, with 2 for the "; " before the status. It is only a reserve
  // hint, so a mismatch would cost a reallocation and not damage the text.
  return (row.is_satellite ? SATELLITE_LOSER_NOTE.size() : 0) +
         (row.status_decoded.empty() ? 0 : 2 + row.status_decoded.size());
}

void finish_empty_reasons(std::vector<WamoMatchRow>& rows) {
  for (WamoMatchRow& row : rows) {
    // Reasons already written are kept, so this belongs after the passes that decide winners and
    // losers. Run earlier, it would only write texts that they replace.
    if (!row.reason.empty()) continue;
    if (row.source == "found") {
      const std::optional<UtcTime> time = row.submitted_at ? row.submitted_at : row.observation_datetime;
      row.reason = _build_discovery_reason(time, row.station, "found", row.opposition_no, _is_observable(row),
                                           row.observed_elongation_deg);
    } else {
      row.reason = "MPC criterion: no discovery comparison (no WAMO match)";
    }
  }
}

}  // namespace discovery_detail
}  // namespace vemora
