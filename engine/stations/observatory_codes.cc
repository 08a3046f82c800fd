// SPDX-License-Identifier: BSD-3-Clause
#include "engine/stations/observatory_codes.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/ascii_text.h"
#include "base/atomic_file.h"
#include "base/json_read.h"
#include "base/service_urls.h"
#include "base/time.h"
#include "engine/cache/response_cache.h"
#include "net/charset.h"
#include "net/html_scan.h"
#include "net/html_text.h"
#include "net/http.h"

namespace vemora {
namespace {

using nlohmann::json;

// Length of the whitespace character starting at `pos` (Unicode spaces in
// UTF-8 included, as the list may carry decoded &nbsp;), or 0.
std::size_t space_length(std::string_view s, std::size_t pos) {
  // Offsets past the end read as 0, which no pattern below accepts, so a sequence cut off at the
  // end of the text counts as no space and nothing is read out of bounds.
  auto at = [&](std::size_t k) { return pos + k < s.size() ? static_cast<unsigned char>(s[pos + k]) : 0; };
  unsigned char b = at(0);
  if (b == ' ' || (b >= 0x09 && b <= 0x0D) || (b >= 0x1C && b <= 0x1F)) return 1;
  if (b == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0)) return 2;
  if (b == 0xE1 && at(1) == 0x9A && at(2) == 0x80) return 3;
  if (b == 0xE2 && at(1) == 0x80 && ((at(2) >= 0x80 && at(2) <= 0x8A) || at(2) == 0xA8 || at(2) == 0xA9 || at(2) == 0xAF))
    return 3;
  if (b == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) return 3;
  if (b == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return 3;
  return 0;
}

// Counts the byte at `pos` and the continuation bytes (10xxxxxx) after it, without checking that
// they form valid UTF-8. The result is at least 1 even for a stray byte, so loops that advance by
// it end on any input.
std::size_t char_length(std::string_view s, std::size_t pos) {
  std::size_t n = 1;
  while (pos + n < s.size() && (static_cast<unsigned char>(s[pos + n]) & 0xC0) == 0x80) ++n;
  return n;
}

std::string_view ltrim(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t n = space_length(s, i);
    if (n == 0) break;
    i += n;
  }
  return s.substr(i);
}

std::string_view rtrim(std::string_view s) {
  // Every space sequence is complete and self-delimiting, so matching one at
  // the very end is enough; no forward scan of the line is needed.
  for (;;) {
    std::size_t n = s.size();
    // Each width is tried only at its own distance from the end. For "A" followed by C2 A0 the
    // last byte alone is no space, the last two are, and "A" stays.
    if (n >= 1 && space_length(s, n - 1) == 1) {
      s.remove_suffix(1);
    } else if (n >= 2 && space_length(s, n - 2) == 2) {
      s.remove_suffix(2);
    } else if (n >= 3 && space_length(s, n - 3) == 3) {
      s.remove_suffix(3);
    } else {
      return s;
    }
  }
}

std::string_view trim(std::string_view s) { return rtrim(ltrim(s)); }

// The content of the first <pre> element, or the whole text when there is none.
std::string_view preformatted_block(std::string_view text) {
  net::HtmlScanner scanner(text, true);
  net::HtmlPiece piece;
  // `at` is the offset just past the current piece. For "<pre>AB</pre>" the content starts at 5,
  // the closing tag ends at 13, and 13 - 6 - 5 gives the length 2.
  std::size_t at = 0;
  std::size_t content = std::string_view::npos;
  while (scanner.next(piece)) {
    at += piece.text.size();
    if (piece.kind != net::HtmlPiece::Kind::kTag || !piece.is("pre")) continue;
    // The first opening tag sets the start and the first closing tag after it ends the block. A
    // block that is never closed yields the whole text.
    if (content == std::string_view::npos && !piece.closing) {
      content = at;
    } else if (content != std::string_view::npos && piece.closing) {
      return text.substr(content, at - piece.text.size() - content);
    }
  }
  return text;
}

// Drops script and style elements with their content, comments and every
// other tag.
std::string strip_tags(std::string_view text) {
  return net::replace_html_markup(text, true, [](const net::HtmlPiece&) { return std::string_view(); });
}

// Byte offset of the character with index `n`, or npos when the line is shorter.
std::size_t char_offset(std::string_view s, std::size_t n) {
  // Walks from the start because characters differ in width. An index equal to the character count
  // gives s.size(): "abc" returns 3 for n = 3 and npos for n = 4.
  std::size_t i = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (i >= s.size()) return std::string_view::npos;
    i += char_length(s, i);
  }
  return i <= s.size() ? i : std::string_view::npos;
}

bool has_chars(std::string_view s, std::size_t n) { return char_offset(s, n) != std::string_view::npos; }

// Splits on whitespace into at most `max_fields`; the last takes the rest.
std::vector<std::string_view> split_fields(std::string_view line, std::size_t max_fields) {
  std::vector<std::string_view> fields;
  std::string_view rest = ltrim(line);
  while (!rest.empty()) {
    // The last permitted field takes the rest unsplit, so a station name made of several words
    // stays whole.
    if (fields.size() + 1 == max_fields) {
      fields.push_back(rtrim(rest));
      break;
    }
    std::size_t i = 0;
    while (i < rest.size() && space_length(rest, i) == 0) i += char_length(rest, i);
    fields.push_back(rest.substr(0, i));
    rest = ltrim(rest.substr(i));
  }
  return fields;
}

// Lower case is refused, so callers raise the code to upper case first.
bool is_station_code(std::string_view code) {
  if (code.size() != 3) return false;
  for (unsigned char c : code) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

// Reads fixed columns counted in characters, not bytes: code in 0-2, longitude in 4-12, name from
// 30. If they give no code or no name, the line is read again as blank-separated fields. A line
// that fits neither way is dropped without an error, so it does not cost the rest of the list.
void parse_line(std::string_view raw_line, ObservatoryMetadata& stations) {
  // Only the right end is trimmed here: removing leading blanks would shift every column.
  std::string_view line = rtrim(raw_line);
  if (line.empty()) return;
  std::string_view left = ltrim(line);
  // Skips the heading. Its first three characters would become "COD", which passes is_station_code
  // and could be stored as a station.
  if (left.substr(0, 5) == "Code ") return;

  std::string code;
  std::string_view longitude_text;
  std::string_view name;
  if (has_chars(line, 3)) code = ascii::upper(trim(line.substr(0, char_offset(line, 3))));
  if (has_chars(line, 13)) {
    std::size_t from = char_offset(line, 4);
    longitude_text = trim(line.substr(from, char_offset(line, 13) - from));
  }
  // Asking for 31 characters ensures that at least one stands at column 30, where the name begins.
  if (has_chars(line, 31)) name = trim(line.substr(char_offset(line, 30)));

  if (code.empty() || name.empty()) {
    // "F51 203.7 0.9 0.3 Haleakala" has 27 characters and so no name column. The fields then give
    // the code F51, the longitude 203.7 and the name; the third and fourth go unused.
    auto fields = split_fields(line, 5);
    if (fields.size() < 5) return;
    code = ascii::upper(fields[0]);
    longitude_text = fields[1];
    name = trim(fields[4]);
  }
  if (!is_station_code(code) || name.empty()) return;
  // An unreadable longitude is stored as absent and does not drop the station. A code listed twice
  // keeps its last line.
  stations[code] = StationMetadata{std::string(name), _normalize_longitude(longitude_text)};
}

// Takes exactly `count` digits, no sign or blank, and moves `pos` only on success. `pos` must not
// exceed s.size(), or the unsigned subtraction would wrap.
std::optional<int> read_digits(std::string_view s, std::size_t& pos, std::size_t count) {
  if (s.size() - pos < count) return std::nullopt;
  int value = 0;
  for (std::size_t k = 0; k < count; ++k) {
    char c = s[pos + k];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  pos += count;
  return value;
}

// ISO 8601 as written by this and earlier versions: a date, optionally a time
// with seconds and fraction, optionally "Z" or an offset. No offset means UTC.
std::optional<UtcTime> parse_iso_utc(std::string_view s) {
  using namespace std::chrono;
  std::size_t pos = 0;
  auto y = read_digits(s, pos, 4);
  if (!y || pos >= s.size() || s[pos++] != '-') return std::nullopt;
  auto mo = read_digits(s, pos, 2);
  if (!mo || pos >= s.size() || s[pos++] != '-') return std::nullopt;
  auto d = read_digits(s, pos, 2);
  if (!d) return std::nullopt;
  year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
  // Two digits alone would allow 2023-02-30; ok() refuses days the month does not have.
  if (!date.ok()) return std::nullopt;
  microseconds time_of_day{0};
  minutes offset{0};
  // A date with nothing after it stands for midnight UTC.
  if (pos < s.size()) {
    if (s[pos] != 'T' && s[pos] != ' ') return std::nullopt;
    ++pos;
    auto h = read_digits(s, pos, 2);
    if (!h || *h > 23 || pos >= s.size() || s[pos++] != ':') return std::nullopt;
    auto mi = read_digits(s, pos, 2);
    if (!mi || *mi > 59) return std::nullopt;
    int sec = 0;
    long long micros = 0;
    if (pos < s.size() && s[pos] == ':') {
      ++pos;
      auto se = read_digits(s, pos, 2);
      if (!se || *se > 59) return std::nullopt;
      sec = *se;
      if (pos < s.size() && s[pos] == '.') {
        ++pos;
        std::size_t digits = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
          // Digits after the sixth are read but dropped, so the fraction is truncated, not
          // rounded. ".5" gives 5 here, and the loop below multiplies it five times to 500000.
          if (digits < 6) micros = micros * 10 + (s[pos] - '0');
          ++digits;
          ++pos;
        }
        if (digits == 0) return std::nullopt;
        for (; digits < 6; ++digits) micros *= 10;
      }
    }
    time_of_day = hours{*h} + minutes{*mi} + seconds{sec} + microseconds{micros};
    if (pos < s.size()) {
      // "Z" counts only as the last character; with anything after it the text is refused.
      if (s[pos] == 'Z' && pos + 1 == s.size()) {
        ++pos;
      } else if (s[pos] == '+' || s[pos] == '-') {
        int sign = s[pos++] == '-' ? -1 : 1;
        auto oh = read_digits(s, pos, 2);
        if (!oh || *oh > 23 || pos >= s.size() || s[pos++] != ':') return std::nullopt;
        auto om = read_digits(s, pos, 2);
        if (!om || *om > 59 || pos != s.size()) return std::nullopt;
        offset = sign * (hours{*oh} + minutes{*om});
      } else {
        return std::nullopt;
      }
    }
  }
  // The offset is subtracted to reach UTC: 12:00+02:00 becomes 10:00 and 12:00-02:00 becomes
  // 14:00.
  return UtcTime{sys_days{date}} + time_of_day - offset;
}

// floor, unlike a cast that truncates toward zero, keeps times before 1970 in the right second and
// day. parse_iso_utc reads this form back.
std::string format_iso_seconds(UtcTime t) {
  using namespace std::chrono;
  auto secs = floor<seconds>(t);
  auto day_start = floor<days>(secs);
  year_month_day date{day_start};
  hh_mm_ss<seconds> tod{secs - day_start};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}+00:00", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), tod.hours().count(),
                     tod.minutes().count(), tod.seconds().count());
}

UtcTime now_whole_seconds() { return std::chrono::floor<std::chrono::seconds>(utc_now()); }

// A file that is absent, unreadable or malformed gives nullopt, so the callers treat all three as
// having no cache.
std::optional<json> read_json_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  std::string_view view(bytes);
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  json doc = read_json_or_discarded(view);
  if (doc.is_discarded()) return std::nullopt;
  return doc;
}

// A number is kept in its JSON spelling. Other kinds give an empty text, which makes
// _load_metadata_cache skip the entry when it was to be the name.
std::string json_text(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return {};
}

// Numbers and texts get the same range check; null, which write_cache stores for an absent
// longitude, comes back as absent.
std::optional<double> json_longitude(const json& value) {
  if (value.is_number()) return _normalize_longitude(value.get<double>());
  if (value.is_string()) return _normalize_longitude(value.get<std::string>());
  return std::nullopt;
}

bool has_core_longitudes(const ObservatoryMetadata& stations) {
  for (auto code : CORE_CODES) {
    auto it = stations.find(code);
    if (it == stations.end() || !it->second.longitude_deg) return false;
  }
  return true;
}

// A reader never sees a half-written file: the content goes to a temporary
// file beside the cache and replaces it in one rename.
void write_cache(const std::filesystem::path& path, const ObservatoryMetadata& stations, const std::string& url) {
  json doc = json::object();
  // _cache_is_fresh measures the age from this stamp, not from the file's own time.
  doc["fetched_at"] = format_iso_seconds(now_whole_seconds());
  doc["source_url"] = url;
  json entries = json::object();
  for (const auto& [code, meta] : stations) {
    entries[code] = json{{"longitude_deg", meta.longitude_deg ? json(*meta.longitude_deg) : json(nullptr)},
                         {"name", meta.name}};
  }
  doc["stations"] = std::move(entries);
  // The replace handler puts U+FFFD for invalid UTF-8 in a name. The default handler would throw,
  // and no cache would be written.
  std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace);

  std::error_code ec;
  // An error here is not acted on; the write below is tried regardless.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  write_file_atomically(path, text);
}

// One GET of the list, any status but 2xx an error, the body decoded by the
// character set the answer names.
std::string fetch_list_text(const std::string& url, std::chrono::milliseconds timeout) {
  net::HttpRequest request;
  request.url = url;
  request.timeout = timeout;
  request.max_response_bytes = OBSERVATORY_LIST_MAX_BYTES;
  const net::HttpResponse response = net::transport().send(request);
  if (response.status < 200 || response.status > 299) {
    const std::string where = response.effective_url.empty() ? url : response.effective_url;
    throw std::runtime_error("MPC site answered HTTP " + std::to_string(response.status) + " for " + where);
  }
  return net::decode_text(response.body, response.declared_charset());
}

}  // namespace

std::string obs_codes_url() { return require_service_url(Service::kMpc) + std::string(MPC_OBS_CODES_PATH); }

std::filesystem::path get_station_cache_path() {
  return get_wamo_cache_db_path().parent_path() / STATION_CACHE_FILE_NAME;
}

std::optional<double> _normalize_longitude(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // fmod instead of repeated subtraction: a huge value must not loop for ages.
  double v = std::fmod(value, 360.0);
  // fmod leaves a value strictly between -360 and 360, so one step is enough. 203.7 becomes
  // -156.3, 180 stays, and -180 becomes 180, so that this meridian has a single form.
  if (v > 180.0) v -= 360.0;
  if (v <= -180.0) v += 360.0;
  return v;
}

std::optional<double> _normalize_longitude(std::string_view text) {
  std::string_view t = trim(text);
  // std::from_chars takes no leading plus, so it is removed first. A second sign must be refused
  // here, or "+-5" would be read as -5.
  if (!t.empty() && t.front() == '+') {
    t.remove_prefix(1);
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) return std::nullopt;
  }
  if (t.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The whole text has to be consumed, so "12.5x" is refused. "inf" and "nan" can pass this line
  // and are refused by the overload for double.
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return _normalize_longitude(value);
}

ObservatoryMetadata parse_observatory_metadata(std::string_view text) {
  ObservatoryMetadata stations;
  if (text.empty()) return stations;
  // Tags are removed before entities are decoded; the other way round, a decoded "&lt;" could be
  // taken for the start of a tag. `plain` owns the bytes that `rest` and each line point into.
  std::string plain = net::decode_html_entities(strip_tags(preformatted_block(text)));
  std::string_view rest(plain);
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r') ++end;
    if (end == rest.size()) end = std::string_view::npos;
    std::string_view line = rest.substr(0, end);
    parse_line(line, stations);
    if (end == std::string_view::npos) break;
    std::size_t next = end + 1;
    // CR LF counts as one break; a lone CR or LF ends a line as well.
    if (rest[end] == '\r' && next < rest.size() && rest[next] == '\n') ++next;
    rest.remove_prefix(next);
  }
  return stations;
}

ObservatoryCodes parse_observatory_codes(std::string_view text) {
  ObservatoryCodes codes;
  for (auto& [code, meta] : parse_observatory_metadata(text)) codes.emplace(code, meta.name);
  return codes;
}

// Judges by age alone: exactly 30 days still counts as fresh, and a file or stamp that cannot be
// read does not. Whether the stations are usable is left to the caller.
bool _cache_is_fresh(const std::filesystem::path& path) {
  auto doc = read_json_file(path);
  if (!doc || !doc->is_object()) return false;
  auto it = doc->find("fetched_at");
  if (it == doc->end() || !it->is_string()) return false;
  auto fetched = parse_iso_utc(it->get<std::string>());
  if (!fetched) return false;
  return now_whole_seconds() - *fetched <= std::chrono::duration_cast<std::chrono::microseconds>(MAX_CACHE_AGE);
}

// Does not look at the age, so it serves both the fresh cache and the stale fallback. Keys are
// trimmed and raised to upper case, and entries without a code or a name are skipped.
ObservatoryMetadata _load_metadata_cache(const std::filesystem::path& path) {
  ObservatoryMetadata stations;
  auto doc = read_json_file(path);
  if (!doc || !doc->is_object()) return stations;
  auto it = doc->find("stations");
  if (it == doc->end() || !it->is_object()) return stations;
  for (const auto& [key, value] : it->items()) {
    std::string code = ascii::upper(trim(key));
    std::string name;
    std::optional<double> longitude;
    // In the current form each value is an object; in the older one it is the name itself, which
    // leaves the longitude absent.
    if (value.is_object()) {
      if (auto n = value.find("name"); n != value.end()) name = std::string(trim(json_text(*n)));
      if (auto l = value.find("longitude_deg"); l != value.end()) longitude = json_longitude(*l);
    } else {
      name = std::string(trim(json_text(value)));
    }
    if (code.empty() || name.empty()) continue;
    stations[code] = StationMetadata{std::move(name), longitude};
  }
  return stations;
}

ObservatoryMetadata get_observatory_metadata(bool refresh, std::chrono::milliseconds timeout) {
  // Declared outside both try blocks so that either handler can return whatever was loaded by
  // then, or the empty map.
  ObservatoryMetadata stale;
  try {
    const std::filesystem::path path = get_station_cache_path();
    // `refresh` skips only this shortcut; the old cache stays the fallback. A cache young enough
    // but lacking a core longitude also goes on to the fetch, and is still returned if that fails.
    if (!refresh && _cache_is_fresh(path)) {
      auto cached = _load_metadata_cache(path);
      if (!cached.empty() && has_core_longitudes(cached)) return cached;
    }
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) stale = _load_metadata_cache(path);

    try {
      return fetch_observatory_metadata(timeout);
    } catch (const std::exception&) {
      return stale;
    }
  } catch (const std::exception&) {
    return stale;
  }
}

ObservatoryMetadata fetch_observatory_metadata(std::chrono::milliseconds timeout) {
  const std::string url = obs_codes_url();
  ObservatoryMetadata fetched = parse_observatory_metadata(fetch_list_text(url, timeout));
  // Thrown before write_cache, so a page that yields no station cannot replace a usable cache.
  if (fetched.empty()) throw std::runtime_error("The observatory list at " + url + " names no station.");
  try {
    write_cache(get_station_cache_path(), fetched, url);
  } catch (const std::exception&) {
    // The fetched list is still good; the next start fetches again.
  }
  return fetched;
}

ObservatoryCodes get_observatory_codes(bool refresh, std::chrono::milliseconds timeout) {
  ObservatoryCodes codes;
  // The loop runs over a map returned by value, so the names can be moved out of it.
  for (auto& [code, meta] : get_observatory_metadata(refresh, timeout)) {
    if (!meta.name.empty()) codes.emplace(code, std::move(meta.name));
  }
  return codes;
}

}  // namespace vemora
