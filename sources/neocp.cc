// SPDX-License-Identifier: BSD-3-Clause
#include "sources/neocp.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "base/ascii_text.h"
#include "base/json_read.h"
#include "base/program_root.h"
#include "base/service_urls.h"
#include "base/time.h"
#include "net/http.h"
#include "sources/mpc_site.h"
#include "sources/neocp_index.h"

namespace vemora {
namespace fs = std::filesystem;
namespace {

using ascii::is_alnum;
using ascii::is_alpha;
using ascii::is_digit;
using ascii::is_space;

// Gathers the observation lines of one NEOCP/PCP object from four web sources and keeps copies on
// disk for when those fail. Each source goes through a conditional download that falls back to its
// cached text; its lines are then picked out by name, directly for a page of one object and
// through a token index for the large lists. What the sources give is merged, filtered and saved
// per object, and that saved copy is read only when the merge leaves nothing. Failures of a source
// stay silent, while a failed write of the object cache reaches the caller.
std::string collapse_upper(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (is_space(c)) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += ascii::to_upper(c);
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Same blank handling as collapse_upper, but case is kept, since the result is shown to the user
// and goes into request addresses. "  P21  abC " becomes "P21 abC".
std::string normalize_name(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (is_space(c)) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The length test comes first, so neither the iterators nor substr can run past the end of a short
// string.
bool is_year_19_20(std::string_view s, std::size_t i) {
  return i + 4 <= s.size() && std::all_of(s.begin() + i, s.begin() + i + 4, is_digit) &&
         (s.substr(i, 2) == "19" || s.substr(i, 2) == "20");
}

// One bracket is dropped at either end before the digits are tested: "(433)" leaves "433" and
// passes. Eight digits or more are not taken as a number.
bool is_number(std::string_view s) {
  if (!s.empty() && s.front() == '(') s.remove_prefix(1);
  if (!s.empty() && s.back() == ')') s.remove_suffix(1);
  return !s.empty() && s.size() <= 7 && std::all_of(s.begin(), s.end(), is_digit);
}

// Accepts the packed form, such as "K24A01B", and the spelled-out one, such as "2024 AB12".
// Letters must already be capitals for the packed form, as only J and K are tested.
bool is_provisional(std::string_view s) {
  if (s.size() == 7 && (s[0] == 'J' || s[0] == 'K') && is_digit(s[1]) && is_digit(s[2]) && is_alpha(s[3]) &&
      is_digit(s[4]) && is_digit(s[5]) && is_alnum(s[6]))
    return true;
  if (!is_year_19_20(s, 0) || s.size() < 7 || s[4] != ' ') return false;
  // The loops read one character more than is allowed, three letters or four digits, so that an
  // overlong run is seen and refused. For "2024 AB12" they count 2 letters and 2 digits and stop
  // at the end; "2024 AB1234" counts 4 digits and fails.
  std::size_t i = 5, letters = 0, digits = 0;
  while (i < s.size() && is_alpha(s[i]) && letters < 3) ++i, ++letters;
  if (letters < 1 || letters > 2) return false;
  while (i < s.size() && is_digit(s[i]) && digits < 4) ++i, ++digits;
  if (digits > 3) return false;
  // A single trailing letter may follow; anything after it leaves i short of the end and the name
  // is refused.
  if (i < s.size() && is_alpha(s[i])) ++i;
  return i == s.size();
}

// Besides the letter-and-slash prefix, a year, a blank, one letter and then a digit count as a
// comet: "2024 A1" passes, "2024 AB1" does not, because B stands where the digit must be.
bool is_comet(std::string_view s) {
  if (s.size() >= 2 && std::string_view("CPDXAI").find(s[0]) != std::string_view::npos && s[1] == '/') return true;
  std::size_t i = 0;
  if (!is_year_19_20(s, i)) return false;
  i += 4;
  if (i >= s.size() || s[i] != ' ') return false;
  ++i;
  return i + 1 < s.size() && is_alpha(s[i]) && is_digit(s[i + 1]);
}

fs::path cache_file(const std::string& cache_name, const char* suffix) {
  fs::path path = neocp_cache_dir() / cache_name;
  path.replace_extension(suffix);
  return path;
}

// A file that cannot be opened gives empty text, not an error. The byte order mark is cut off
// before decoding so that it does not stick to the first line.
std::string read_text_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return decode_text(text, "utf-8");
}

// Missing, damaged or non-object JSON comes back as an empty object, so callers can use find()
// without checking first.
nlohmann::json read_json_file(const fs::path& path) {
  auto json = read_json_or_discarded(read_text_file(path));
  return json.is_object() ? json : nlohmann::json::object();
}

// Writes beside the target and renames over it, so a write that fails midway leaves the previous
// file in place. The inner block closes the stream before the rename.
bool write_file(const fs::path& path, const std::string& text) {
  const fs::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  return !ec;
}

// Bytes that are not valid UTF-8 are replaced; the default handler would throw and lose the whole
// document.
std::string json_text(const nlohmann::json& json) {
  return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::int64_t unix_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(utc_now().time_since_epoch()).count();
}

// A missing key and a value of another type both give an empty string, which fetch_conditional
// takes as "send no such header".
std::string string_field(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The new text, or nothing for 304 Not Modified. Throws for other failures.
std::optional<std::string> fetch_conditional(const std::string& url, const fs::path& meta_path,
                                             std::chrono::milliseconds timeout) {
  const nlohmann::json meta = read_json_file(meta_path);
  net::HttpRequest request;
  request.url = url;
  request.timeout = timeout;
  request.max_response_bytes = NEOCP_SOURCE_MAX_BYTES;
  request.headers.emplace_back("User-Agent", std::string(USER_AGENT));
  if (auto etag = string_field(meta, "etag"); !etag.empty()) request.headers.emplace_back("If-None-Match", etag);
  if (auto modified = string_field(meta, "last_modified"); !modified.empty())
    request.headers.emplace_back("If-Modified-Since", modified);
  net::HttpResponse response = net::transport().send(request);
  // Must come before the range test below, which would treat 304 as a failure. The stored
  // validators stay as they are.
  if (response.status == 304) return std::nullopt;
  if (response.status < 200 || response.status > 299) {
    throw MpcPageError(response.status, "HTTP " + std::to_string(response.status) + " for " + url);
  }
  std::string text = decode_text(response.body, response.declared_charset());
  nlohmann::json new_meta = {{"url", url},
                             {"etag", response.header("ETag").value_or("")},
                             {"last_modified", response.header("Last-Modified").value_or("")},
                             {"downloaded_at", unix_seconds()}};
  write_file(meta_path, json_text(new_meta));
  return text;
}

struct SourceText {
  std::string text;
  bool from_cache = false;
  bool fresh = false;
};

// Tries the network, then the file on disk, then gives empty text. Both flags describe the path
// taken: a new download is fresh, while a 304 or a failure yields the cached copy with from_cache
// set.
SourceText cached_text_source(const std::string& cache_name, const std::optional<std::string>& url,
                              std::chrono::milliseconds timeout) {
  const fs::path text_path = cache_file(cache_name, ".txt");
  try {
    // Thrown only to reach the catch below, so a service without an address takes the same way to
    // the cached copy as one that does not answer.
    if (!url) throw ServiceNotConfigured("no address");
    fs::create_directories(neocp_cache_dir());
    if (auto text = fetch_conditional(*url, cache_file(cache_name, ".meta.json"), timeout)) {
      write_file(text_path, *text);
      return {std::move(*text), false, true};
    }
  } catch (const std::exception&) {
  }
  std::error_code ec;
  if (fs::is_regular_file(text_path, ec)) return {read_text_file(text_path), true, false};
  return {};
}

std::optional<std::string> source_url(Service service, const std::string& path) {
  auto base = service_url(service);
  if (!base) return std::nullopt;
  return *base + path;
}

struct SourceLines {
  std::vector<std::string> lines;
  bool from_cache = false;
};

SourceLines per_object_source(const std::string& cache_name, const std::optional<std::string>& url,
                              const std::string& key, std::chrono::milliseconds timeout) {
  SourceText source = cached_text_source(cache_name, url, timeout);
  return {_dedupe_lines(_extract_obs80_lines(source.text, key)), source.from_cache};
}

// For lists holding many objects: the index leads straight to the lines starting with the name,
// sparing a scan of the whole text for each lookup.
SourceLines large_source(const std::string& cache_name, const std::optional<std::string>& url, const std::string& key,
                         std::chrono::milliseconds timeout) {
  SourceText source = cached_text_source(cache_name, url, timeout);
  if (source.text.empty()) return {};
  const fs::path index_path = neocp_cache_dir() / (cache_name + ".idx.json.gz");
  FirstTokenIndex index;
  try {
    index = FirstTokenIndex::load(index_path);
  } catch (const NeocpIndexTooLarge&) {
    // No index of ours is that large: it is damaged, and rebuilt below.
  }
  // The index holds byte offsets into this very text, so a new download makes the old one useless
  // even if it loads well. An empty index stands for a missing, damaged or outdated file.
  if (index.empty() || source.fresh) {
    index = FirstTokenIndex::build(source.text);
    if (!index.save(index_path)) return {};
  }
  return {_dedupe_lines(_filter_lines_for_name(_extract_with_index(source.text, index, key), key)), source.from_cache};
}

fs::path object_cache_path(const std::string& name) { return neocp_cache_dir() / "objects" / (_safe_name(name) + ".json"); }

void save_object_cache(const std::string& name, const std::vector<std::string>& lines,
                       const std::vector<std::string>& sources) {
  // An empty result must not overwrite lines saved by an earlier run, which are the last fallback.
  if (lines.empty()) return;
  const fs::path path = object_cache_path(name);
  fs::create_directories(path.parent_path());
  // The set drops repeated labels and also sorts them, so the saved order is alphabetical and not
  // the order of the sources.
  std::set<std::string> distinct(sources.begin(), sources.end());
  nlohmann::json doc = {{"cache_version", NEOCP_CACHE_VERSION},
                        {"name", name},
                        {"updated_at", unix_seconds()},
                        {"sources", std::vector<std::string>(distinct.begin(), distinct.end())},
                        {"lines", lines}};
  if (!write_file(path, json_text(doc))) {
    throw fs::filesystem_error("cannot write the NEOCP object cache", path,
                               std::make_error_code(std::errc::io_error));
  }
}

}  // namespace

fs::path neocp_cache_dir() { return program_root() / "cache" / "neocp_pcpp"; }

// Different names can end up the same, as "A B" and "A_B" do, so a file found under this name
// still needs its lines checked against the object.
std::string _safe_name(std::string_view name) {
  std::string_view trimmed = name;
  while (!trimmed.empty() && is_space(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && is_space(trimmed.back())) trimmed.remove_suffix(1);
  std::string out;
  for (char c : trimmed) {
    if (is_alnum(c) || c == '_' || c == '.' || c == '-') {
      out += c;
    } else if (out.empty() || out.back() != '\x01') {
      // The control character marks a replaced run and cannot be confused with an underscore from
      // the name itself. "a_ b" thus becomes "a__b"; writing "_" at once would merge the two.
      out += '\x01';
    }
  }
  std::replace(out.begin(), out.end(), '\x01', '_');
  if (out.size() > 80) out.resize(80);
  if (out.empty()) out = "object";
  return out;
}

// Decides by exclusion: whatever is not empty, a number, a provisional designation, a comet or an
// MPEC reference counts as a candidate.
bool looks_like_neocp_pcpp_candidate(std::string_view value) {
  std::string_view text = value;
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  if (text.empty() || is_number(text)) return false;
  // The checks below expect capitals and single blanks, so "k24a01b" and "2024  ab12" are
  // recognised only after this step.
  const std::string upper = collapse_upper(text);
  if (is_provisional(upper)) return false;
  std::string_view comet = upper;
  if (comet.size() > 2 && std::string_view("CPDXAI").find(comet[0]) != std::string_view::npos && comet[1] == '/')
    return false;
  if (is_comet(comet)) return false;
  return upper.rfind("MPEC", 0) != 0;
}

NeocpLoadResult load_neocp_pcpp_lines(std::string_view raw_name, std::chrono::milliseconds timeout) {
  NeocpLoadResult result;
  result.name = normalize_name(raw_name);
  // Checked before any request, so a blank name costs no network traffic and creates no files.
  if (result.name.empty()) throw NeocpNotFound("NEOCP/PCP name is empty");
  const std::string key = _name_key(result.name);
  const std::string encoded = percent_encode(result.name);
  const std::string safe = _safe_name(result.name);

  std::vector<std::string> collected;
  bool any_cached = false;
  // A source is credited only if it gave lines for this object. The same holds for the cache flag:
  // a cached copy without a matching line does not mark the result as cached.
  auto take = [&](std::string_view label, SourceLines found) {
    auto lines = _filter_lines_for_name(found.lines, key);
    if (lines.empty()) return;
    collected.insert(collected.end(), lines.begin(), lines.end());
    result.sources.emplace_back(label);
    any_cached = any_cached || found.from_cache;
  };
  // Turns an exception from one source into an empty list, so that the remaining sources are still
  // asked.
  auto guarded = [&](auto&& load) -> SourceLines {
    try {
      return load();
    } catch (const std::exception&) {
      return {};
    }
  };
  take(SOURCE_MPC_SHOWOBSORBS, guarded([&] {
         return per_object_source("mpc_showobsorbs_" + safe,
                                  source_url(Service::kMpc, mpc_observation_script_path(result.name)), key, timeout);
       }));
  take(SOURCE_KORVEL_OBS_ALL,
       guarded([&] { return large_source("obs_all", source_url(Service::kNeocpMirror, "/obs.all"), key, timeout); }));
  take(SOURCE_PROJECT_PLUTO, guarded([&] {
         return per_object_source("projectpluto_" + safe,
                                  source_url(Service::kProjectPluto, "/neocp2/mpecs/" + encoded + ".htm"), key, timeout);
       }));
  take(SOURCE_KORVEL_POSITIONS, guarded([&] {
         return large_source("positions", source_url(Service::kNeocpMirror, "/positions.txt"), key, timeout);
       }));

  // Runs on the merged list, so lines that passed the name filter in take() can still fall away
  // here and leave nothing.
  result.lines = _uploadable_lines(_filter_lines_for_name(collected, key));
  if (!result.lines.empty()) {
    save_object_cache(result.name, _uploadable_lines(_filter_lines_for_name(result.lines, key)), result.sources);
    result.from_cache = any_cached;
    return result;
  }
  // Reached only when the sources gave no usable line. The stored lines go through the same
  // filters as downloaded ones, as the file may be damaged or belong to a name with the same safe
  // form.
  const nlohmann::json cached = read_json_file(object_cache_path(result.name));
  std::vector<std::string> cached_lines;
  if (auto it = cached.find("lines"); it != cached.end() && it->is_array()) {
    for (const auto& line : *it) {
      if (line.is_string()) cached_lines.push_back(line.get<std::string>());
    }
  }
  result.lines = _uploadable_lines(_filter_lines_for_name(cached_lines, key));
  if (!result.lines.empty()) {
    // Labels may already be here from sources whose lines were all dropped as not uploadable; the
    // result must name those behind the cached lines instead.
    result.sources.clear();
    if (auto it = cached.find("sources"); it != cached.end() && it->is_array()) {
      for (const auto& label : *it) {
        if (label.is_string()) result.sources.push_back(label.get<std::string>());
      }
    }
    result.from_cache = true;
    return result;
  }
  throw NeocpNotFound("No NEOCP/PCP observations found for " + result.name);
}

}  // namespace vemora
