// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/obs80.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unordered_set>

#include "base/split_pass.h"
#include "base/utf8.h"
#include "engine/formats/elongation_memory.h"
#include "engine/formats/geometry.h"
#include "engine/formats/obs80_scan.h"

namespace vemora {
namespace {

using namespace obs80_detail;

// One token list per thread, reused line after line; one that grew for a
// huge line is given back on the next call.
template <class C>
std::vector<View<C>>& token_buffer() {
  // Callers on one thread share this list for each character type, so a reference must not be used
  // after another call that refills it. The views in it point into the line last read and do not
  // outlive that line.
  thread_local std::vector<View<C>> buffer;
  // Swapping with an empty vector frees the memory, which clear() would not do.
  if (buffer.capacity() > 4096) std::vector<View<C>>().swap(buffer);
  return buffer;
}

// Fills what can be read from the characters of one line. The raw view must stay alive for the
// call; what goes into the record is written out as UTF-8. The ecliptic longitude and the
// elongation come later, from the values set here.
template <class C>
void fill_record(ParsedObs80& p, View<C> raw, bool keep_tokens) {
  std::vector<View<C>>& tokens = token_buffer<C>();
  tokenize(raw, tokens);

  p.raw = to_utf8(raw);
  // The fields below read the local token list, so leaving out the copies changes nothing but
  // p.tokens.
  if (keep_tokens) {
    p.tokens.reserve(tokens.size());
    for (View<C> t : tokens) p.tokens.push_back(to_utf8(t));
  }

  Text<C> query = canonical_query(raw, tokens);
  strip_internal_designation(query);
  p.query_line = to_utf8(std::move(query));

  p.station = to_utf8(station(raw, tokens));
  p.is_satellite = marker_in_first_five(tokens, 'S', false);
  p.observation_datetime = parse_datetime(tokens, raw);

  std::optional<TextPair<C>> texts = fixed_ra_dec(raw);
  bool from_tokens = !texts;
  if (from_tokens) texts = token_ra_dec(tokens);
  std::optional<DegreePair> degrees;
  if (texts) degrees = convert_ra_dec(View<C>(texts->first), View<C>(texts->second));
  // The tokens get a second chance when the fixed columns gave texts that do not convert. If the
  // texts came from the tokens already, trying again would give the same result.
  if (!degrees && !from_tokens) {
    texts = token_ra_dec(tokens);
    if (texts) degrees = convert_ra_dec(View<C>(texts->first), View<C>(texts->second));
  }
  // Texts and degrees are stored separately: texts that do not convert are still kept for the
  // record, with the degrees left unset.
  if (texts) {
    p.ra_text = to_utf8(std::move(texts->first));
    p.dec_text = to_utf8(std::move(texts->second));
  }
  if (degrees) {
    p.ra_deg = degrees->first;
    p.dec_deg = degrees->second;
  }
}

// Lines handed around as text come back here: a pure-ASCII token list is read
// as bytes, anything else as code points.
template <class F>
decltype(auto) with_token_chars(const std::vector<std::string>& tokens, std::string_view line, F&& f) {
  // One non-ASCII token or line sends everything through the code point path, because f takes its
  // tokens and its line in one character type.
  bool ascii = is_ascii(line);
  for (const auto& t : tokens) ascii = ascii && is_ascii(t);
  if (ascii) {
    std::vector<View<char>> views(tokens.begin(), tokens.end());
    return f(views, line);
  }
  std::vector<std::u32string> decoded;
  decoded.reserve(tokens.size());
  for (const auto& t : tokens) decoded.push_back(utf8_decode(t));
  // The views are made once all strings are decoded, since they point into them. The strings end
  // with this function, so f must return values and not views.
  std::vector<View<char32_t>> views(decoded.begin(), decoded.end());
  const std::u32string decoded_line = utf8_decode(line);
  return f(views, View<char32_t>(decoded_line));
}

template <class C>
std::optional<std::pair<std::string, std::string>> texts_to_utf8(const std::optional<TextPair<C>>& texts) {
  if (!texts) return std::nullopt;
  return std::pair{to_utf8(View<C>(texts->first)), to_utf8(View<C>(texts->second))};
}

}  // namespace

namespace {

// Everything of a line that depends on the line alone.
void read_line(ParsedObs80& p, std::string_view line, bool keep_tokens = true) {
  // The break is removed first so that it does not count as part of the line. Non-ASCII text is
  // decoded to code points, so that a character of two bytes takes one column and does not shift
  // the fields after it.
  const std::string_view stripped = strip_crlf(line);
  if (is_ascii(stripped)) {
    fill_record(p, stripped, keep_tokens);
  } else {
    const std::u32string decoded = utf8_decode(stripped);
    fill_record(p, View<char32_t>(decoded), keep_tokens);
  }
  // Needs the position that fill_record has just set, so it must follow it.
  p.object_ecl_lon_deg = _equatorial_to_ecliptic_lon(p.ra_deg, p.dec_deg);
}

// The elongation memory makes this depend on the lines read before.
void add_elongation(ParsedObs80& p, std::string_view object_key) {
  const OppositionContext context =
      _recent_elongation_context(object_key, p.station, p.observation_datetime, p.object_ecl_lon_deg);
  p.observed_elongation_deg = context.elongation_deg;
  p.opposition_index = context.opposition_index;
  p.opposition_time_jd = context.opposition_time_jd;
}

}  // namespace

// The result can depend on lines read earlier, so the order of calls matters. Where that is not
// wanted, from_line_alone computes the context from this line's own time and longitude.
ParsedObs80 ParsedObs80::from_line(std::string_view line) {
  ParsedObs80 p;
  read_line(p, line);
  add_elongation(p, _obs80_object_cache_key(p.raw));
  return p;
}

ParsedObs80 ParsedObs80::from_line_alone(std::string_view line) {
  ParsedObs80 p;
  read_line(p, line);
  const OppositionContext own = _compute_opposition_context(p.observation_datetime, p.object_ecl_lon_deg);
  p.observed_elongation_deg = own.elongation_deg;
  p.opposition_index = own.opposition_index;
  p.opposition_time_jd = own.opposition_time_jd;
  return p;
}

namespace {

// Runs in two passes: the first fills the records in any order, the second adds the elongations
// one after another. Blank lines are left out, so positions in the result differ from those in the
// input: for "", A, "", B kept is {1, 3} and out[1] comes from raw_lines[3].
std::vector<ParsedObs80> parse_lines(const std::vector<std::string>& raw_lines, bool keep_tokens) {
  std::vector<std::size_t> kept;
  kept.reserve(raw_lines.size());
  for (std::size_t i = 0; i < raw_lines.size(); ++i) {
    if (!all_space(strip_crlf(std::string_view(raw_lines[i])))) kept.push_back(i);
  }
  // Lines are read on two threads when there are many; the elongations then
  // follow in input order, as the memory of recent ones requires.
  std::vector<ParsedObs80> out(kept.size());
  // Sized before the pass so that each turn writes to its own slot and the threads need no lock.
  // The keys are made there too, as they need only the raw text.
  std::vector<std::string> object_keys(kept.size());
  split_pass(kept.size(), [&](std::size_t i) {
    read_line(out[i], raw_lines[kept[i]], keep_tokens);
    object_keys[i] = _obs80_object_cache_key(out[i].raw);
  });
  // Must stay a plain loop in input order: add_elongation uses the memory of earlier lines, and
  // running it inside split_pass would make the results depend on thread timing.
  for (std::size_t i = 0; i < out.size(); ++i) add_elongation(out[i], object_keys[i]);
  return out;
}

}  // namespace

std::vector<ParsedObs80> parse_obs80_lines_from_source(const std::vector<std::string>& raw_lines) {
  return parse_lines(raw_lines, true);
}

std::vector<ParsedObs80> parse_obs80_lines_without_tokens(const std::vector<std::string>& raw_lines) {
  return parse_lines(raw_lines, false);
}

namespace {

// Only a bool leaves the lambda, so the shared token buffer can be used without its views
// outliving the line.
bool marker_line(std::string_view line, char upper, bool lower_only) {
  return with_chars(strip_crlf(line), [&](auto chars) {
    auto& tokens = token_buffer<typename decltype(chars)::value_type>();
    tokenize(chars, tokens);
    return marker_in_first_five(tokens, upper, lower_only);
  });
}

}  // namespace

bool is_satellite_line(std::string_view line) { return marker_line(line, 'S', false); }
bool is_lowercase_satellite_line(std::string_view line) { return marker_line(line, 'S', true); }
bool is_xyyyy_observation_line(std::string_view line) { return marker_line(line, 'X', false); }

bool is_rover_observation_line(std::string_view line) {
  return with_chars(strip_crlf(line), [](auto chars) {
    auto& tokens = token_buffer<typename decltype(chars)::value_type>();
    tokenize(chars, tokens);
    return is_rover(chars, tokens);
  });
}

// Drops the lines with a lower-case 's' marker, which in obs80 are the second lines of satellite
// pairs, and copies the others in order. The test reads p.raw again, so it also works for records
// parsed without tokens.
std::vector<ParsedObs80> keep_satellite_first_lines(const std::vector<ParsedObs80>& parsed_lines) {
  std::vector<ParsedObs80> out;
  out.reserve(parsed_lines.size());
  for (const auto& p : parsed_lines) {
    if (!is_lowercase_satellite_line(p.raw)) out.push_back(p);
  }
  return out;
}

// The first of the two steps behind ParsedObs80::query_line. The internal designation is still in
// the result; _strip_obs80_query_internal_designation_field does the second step.
std::string _canonical_query_obs80_line(std::string_view line) {
  return with_chars(strip_crlf(line), [](auto chars) {
    std::vector<decltype(chars)> tokens;
    tokenize(chars, tokens);
    return to_utf8(decltype(chars)(canonical_query(chars, tokens)));
  });
}

std::string _strip_obs80_query_internal_designation_field(std::string_view line) {
  return with_chars(strip_crlf(line), [](auto chars) {
    Text<typename decltype(chars)::value_type> text(chars);
    strip_internal_designation(text);
    return to_utf8(decltype(chars)(text));
  });
}

std::string _extract_station_from_obs80(std::string_view line) {
  return with_chars(strip_crlf(line), [](auto chars) {
    std::vector<decltype(chars)> tokens;
    tokenize(chars, tokens);
    return to_utf8(decltype(chars)(station(chars, tokens)));
  });
}

std::string _normalize_station_code(std::string_view code) {
  return with_chars(code, [](auto chars) { return to_utf8(decltype(chars)(normalize_station(chars))); });
}

std::optional<UtcTime> _parse_obs80_datetime(const std::vector<std::string>& tokens, std::string_view line) {
  return with_token_chars(tokens, strip_crlf(line), [](const auto& views, auto chars) {
    return parse_datetime(views, chars);
  });
}

std::optional<double> _parse_day_with_fraction(std::string_view text) {
  return with_chars(text, [](auto chars) -> std::optional<double> {
    std::string dotted;
    // read_day writes the day into dotted as plain chars, so read_number needs just one form
    // whatever the character type of the input.
    if (!read_day(chars, &dotted)) return std::nullopt;
    return read_number(std::string_view(dotted));
  });
}

// Looks at the fixed columns alone, the source fill_record tries first;
// _extract_ra_dec_text_from_tokens is its fallback.
std::optional<std::pair<std::string, std::string>> _extract_ra_dec_text_from_obs80_line(std::string_view line) {
  return with_chars(strip_crlf(line), [](auto chars) { return texts_to_utf8(fixed_ra_dec(chars)); });
}

std::optional<std::pair<std::string, std::string>> _extract_ra_dec_text_from_tokens(
    const std::vector<std::string>& tokens) {
  // The token reader does not use the line, so an empty one is passed and the tokens alone decide
  // between bytes and code points.
  return with_token_chars(tokens, std::string_view(), [](const auto& views, auto) {
    return texts_to_utf8(token_ra_dec(views));
  });
}

std::optional<std::pair<double, double>> _parse_ra_dec_text(std::string_view ra_text, std::string_view dec_text) {
  // convert_ra_dec gets both texts in one character type, so a single non-ASCII one means that
  // both are decoded.
  if (is_ascii(ra_text) && is_ascii(dec_text)) return convert_ra_dec(ra_text, dec_text);
  const std::u32string ra = utf8_decode(ra_text);
  const std::u32string dec = utf8_decode(dec_text);
  return convert_ra_dec(View<char32_t>(ra), View<char32_t>(dec));
}

bool is_likely_upload_obs80_line(std::string_view line) {
  return with_chars(strip_crlf(line), [](auto chars) {
    // The break is already gone, so it does not count towards the 80. Checking the length first
    // spares tokenizing lines that are refused anyway.
    if (chars.size() != 80) return false;
    auto& tokens = token_buffer<typename decltype(chars)::value_type>();
    tokenize(chars, tokens);
    return is_upload_line(chars, tokens);
  });
}

// Answers the accepted lines and the number refused; blank lines count as neither. Of three good
// lines, a blank and a bad one, the result holds three lines and the count 1.
std::pair<std::vector<std::string>, std::size_t> filter_uploadable_obs80_lines(
    const std::vector<std::string>& raw_lines) {
  // Lines are judged and copied on two threads when there are many, then
  // gathered in input order.
  enum : char { kBlank, kUpload, kRefused };
  // A vector of char and not of bool, because vector<bool> packs several values into one byte and
  // two threads writing neighbouring entries would race.
  std::vector<char> verdicts(raw_lines.size(), kBlank);
  std::vector<std::string> sanitized(raw_lines.size());
  split_pass(raw_lines.size(), [&](std::size_t i) {
    const std::string_view stripped = strip_crlf(std::string_view(raw_lines[i]));
    if (all_space(stripped)) return;
    if (is_likely_upload_obs80_line(stripped)) {
      verdicts[i] = kUpload;
      sanitized[i] = utf8_sanitize(stripped);
    } else {
      verdicts[i] = kRefused;
    }
  });
  std::pair<std::vector<std::string>, std::size_t> result{{}, 0};
  result.first.reserve(static_cast<std::size_t>(std::count(verdicts.begin(), verdicts.end(), kUpload)));
  for (std::size_t i = 0; i < raw_lines.size(); ++i) {
    // Each sanitized line is used once, so it can be moved out.
    if (verdicts[i] == kUpload) result.first.push_back(std::move(sanitized[i]));
    if (verdicts[i] == kRefused) ++result.second;
  }
  return result;
}

// Counts the repeats beyond the first: three lines with the same query form give 2. Lines are
// compared in that form, so two that differ only in the internal designation field are duplicates.
std::size_t count_duplicate_upload_obs80_lines(const std::vector<std::string>& lines) {
  // The query forms are made on two threads when there are many; only the
  // counting runs in order.
  std::vector<std::string> queries(lines.size());
  // Marks the lines that take part, so that skipped ones, whose query stays empty, are not taken
  // for duplicates of one another.
  std::vector<char> present(lines.size(), 0);
  split_pass(lines.size(), [&](std::size_t i) {
    const std::string_view stripped = strip_crlf(std::string_view(lines[i]));
    if (stripped.empty()) return;
    present[i] = 1;
    queries[i] = with_chars(stripped, [](auto chars) {
      using C = typename decltype(chars)::value_type;
      Text<C> text = [&] {
        // A line already in fixed columns is taken as it stands, which saves tokenizing it; others
        // are brought into the canonical form first.
        if (in_fixed_columns(chars)) return Text<C>(chars);
        auto& tokens = token_buffer<C>();
        tokenize(chars, tokens);
        return canonical_query(chars, tokens);
      }();
      strip_internal_designation(text);
      return to_utf8(std::move(text));
    });
  });
  // Holds views into queries, which must not be changed or resized while the set is in use.
  std::unordered_set<std::string_view> seen;
  seen.reserve(lines.size());
  std::size_t duplicates = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (present[i] && !seen.insert(queries[i]).second) ++duplicates;
  }
  return duplicates;
}

std::string _format_time_iso(const std::optional<UtcTime>& value) {
  if (!value) return {};
  using namespace std::chrono;
  // floor goes towards the past, also before 1970, where plain truncation would go forward: half a
  // second before the epoch becomes 1969-12-31 23:59:59. Fractions of a second are dropped, not
  // rounded.
  const auto secs = floor<seconds>(*value);
  const auto day = floor<days>(secs);
  const year_month_day date{day};
  const hh_mm_ss<seconds> tod{secs - day};
  const int year = static_cast<int>(date.year());
  // The fast path has room for exactly four year digits and no sign; other years take the snprintf
  // path below, with the same layout.
  if (year >= 0 && year <= 9999) {
    // Written digit by digit: the tables print two of these per row, and
    // snprintf was a visible part of writing a large one.
    char text[19] = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0', ' ', '0', '0', ':', '0', '0', ':', '0', '0'};
    // Writes from the right and fills with zeros: put(5, 7, 2) sets '7' at index 6 and '0' at
    // index 5. Digits beyond the width would be lost, so the width must fit the value.
    auto put = [&text](std::size_t at, unsigned value, int width) {
      for (int i = width - 1; i >= 0; --i, value /= 10) text[at + i] = static_cast<char>('0' + value % 10);
    };
    put(0, static_cast<unsigned>(year), 4);
    put(5, static_cast<unsigned>(date.month()), 2);
    put(8, static_cast<unsigned>(date.day()), 2);
    put(11, static_cast<unsigned>(tod.hours().count()), 2);
    put(14, static_cast<unsigned>(tod.minutes().count()), 2);
    put(17, static_cast<unsigned>(tod.seconds().count()), 2);
    // The array has no terminating zero, so its size must be passed.
    return std::string(text, sizeof text);
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", year,
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(tod.hours().count()), static_cast<int>(tod.minutes().count()),
                static_cast<int>(tod.seconds().count()));
  return buf;
}

}  // namespace vemora
