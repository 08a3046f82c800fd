/*
 * Sends observation lines to WAMO and gives back the answer as a JSON object. The lines lose their
 * line ends, are checked, and are looked up in the response cache; only on a miss do they go out
 * as a JSON array in the body of a GET request. The answer's bytes are made valid UTF-8 before
 * they are parsed, and an answer that is an object is stored under the same kind, URL and lines
 * that the lookup used.
 */
#include "engine/wamo_client.h"

#include <chrono>

#include "base/service_urls.h"
#include "engine/obs80.h"
#include "engine/response_cache.h"

namespace vemora {
namespace {

constexpr const char* REFUSAL_TEXT =
    "Refusing to upload non-obs80 input: WAMO uploads require exact 80-character obs80-looking lines.";

// Takes off CR and LF only. Trailing blanks stay, because they count towards the 80 characters
// that the upload check asks for.
std::string strip_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return std::string(line);
}

// Writes the shortest UTF-8 form: U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
void append_code_point(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool is_unicode_space(char32_t cp) {
  return cp == ' ' || (cp >= '\t' && cp <= '\r') || (cp >= 0x1C && cp <= 0x1F) || cp == 0x85 || cp == 0xA0 ||
         cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

// Decodes valid UTF-8 into code points; used on text that is already valid.
std::u32string code_points(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte alone sets the length, which holds only for valid UTF-8. E2 82 AC has length 3
    // and builds 0x2, 0x82, then 0x20AC.
    int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < length && i + k < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out += cp;
    i += length;
  }
  return out;
}

// Trims whole code points, since a space such as U+00A0 takes two bytes and a bytewise trim would
// miss it.
std::string trim_unicode(const std::string& valid_utf8) {
  std::u32string cps = code_points(valid_utf8);
  std::size_t begin = 0;
  std::size_t end = cps.size();
  while (begin < end && is_unicode_space(cps[begin])) ++begin;
  while (end > begin && is_unicode_space(cps[end - 1])) --end;
  std::string out;
  for (std::size_t i = begin; i < end; ++i) append_code_point(out, cps[i]);
  return out;
}

nlohmann::json parse_payload(const std::string& text) {
  // An empty body counts as an empty object; a body of blanks alone still reaches the parser and
  // is refused.
  if (text.empty()) return nlohmann::json::object();
  // Depth is checked on the text, so an answer nested too deeply is refused before any value is
  // built from it.
  if (!_json_nesting_within(text, MAX_JSON_NESTING)) {
    throw WamoApiError("Invalid JSON: nesting deeper than " + std::to_string(MAX_JSON_NESTING) + " levels");
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw WamoApiError(std::string("Invalid JSON: ") + e.what());
  }
}

}  // namespace

std::string wamo_api_url() { return require_service_url(Service::kWamo); }

std::string _decode_utf8_replacing(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const std::string replacement = "\xEF\xBF\xBD";
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < bytes.size()) {
    unsigned char b = at(i);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Each maximal ill-formed subpart becomes one replacement character.
    std::size_t length = 0;
    // The second byte has a narrower range after four lead bytes: E0 and F0 would otherwise allow
    // overlong forms, ED surrogates, and F4 values above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    }
    if (length == 0) {
      out += replacement;
      ++i;
      continue;
    }
    std::size_t k = 1;
    for (; k < length && i + k < bytes.size(); ++k) {
      unsigned char c = at(i + k);
      unsigned char lo = k == 1 ? low : 0x80;
      unsigned char hi = k == 1 ? high : 0xBF;
      if (c < lo || c > hi) break;
    }
    if (k == length) {
      out.append(bytes.substr(i, length));
    } else {
      out += replacement;
    }
    // k counts the accepted bytes and is at least 1, so the loop moves on, and the byte that broke
    // the sequence is read again as a lead. E2 82 41 stops at k = 2 and gives one replacement
    // character, then "A".
    i += k;
  }
  return out;
}

std::string _encode_wamo_request_body(const std::vector<std::string>& lines) {
  std::string body = "[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) body += ", ";
    // The replace handler keeps dump from throwing on invalid UTF-8 in a line; valid non-ASCII
    // text is written unescaped.
    body += nlohmann::json(lines[i]).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  body += "]";
  return body;
}

nlohmann::json query_wamo(std::string_view obs80_line, const std::string& api_url, int timeout) {
  return query_wamo_batch({std::string(obs80_line)}, api_url, timeout);
}

nlohmann::json query_wamo_batch(const std::vector<std::string>& obs80_lines, const std::string& api_url,
                                int timeout) {
  std::vector<std::string> lines;
  lines.reserve(obs80_lines.size());
  for (const auto& line : obs80_lines) lines.push_back(strip_line_end(line));
  // One unfit line refuses the whole batch, before the cache or the network is touched.
  for (const auto& line : lines) {
    if (!is_likely_upload_obs80_line(line)) throw WamoApiError(REFUSAL_TEXT);
  }

  // The count decides the kind, so a batch of one shares its cache entry with query_wamo.
  const char* kind = lines.size() == 1 ? "single" : "batch";
  if (auto cached = load_wamo_cache_payload(kind, api_url, lines)) return std::move(*cached);
  // Tested after the lookup, so a stored answer is served in cache-only mode too.
  if (is_wamo_cache_only()) require_wamo_cache_or_raise(kind, api_url, lines);

  net::HttpRequest request;
  request.method = "GET";
  request.url = api_url;
  request.headers = HTTP_HEADERS;
  request.body = _encode_wamo_request_body(lines);
  // Zero or a negative timeout becomes one second.
  request.timeout = std::chrono::seconds(std::max(1, timeout));

  net::HttpResponse response;
  try {
    response = net::transport().send(request);
  } catch (const net::HttpError& e) {
    // Only a failed connection turns into WamoApiError; other transport errors pass through as
    // HttpError, so callers have to expect both types.
    if (e.kind() == net::HttpError::Kind::kConnect) throw WamoApiError(std::string("Network error: ") + e.what());
    throw;
  }

  // An error body is treated as plain text and never cached: status 503 with " busy " gives "HTTP
  // 503: busy", and a blank body gives just "HTTP 503".
  if (response.status >= 400) {
    std::string detail = trim_unicode(_decode_utf8_replacing(response.body));
    std::string message = "HTTP " + std::to_string(response.status);
    if (!detail.empty()) message += ": " + detail;
    throw WamoApiError(message);
  }

  nlohmann::json payload = parse_payload(_decode_utf8_replacing(response.body));
  // Valid JSON of another type, such as a list, gives an empty object and is not stored, so the
  // next call asks again.
  if (!payload.is_object()) return nlohmann::json::object();
  save_wamo_cache_payload(kind, api_url, lines, payload);
  return payload;
}

}  // namespace vemora
