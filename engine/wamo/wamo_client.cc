// SPDX-License-Identifier: BSD-3-Clause
#include "engine/wamo/wamo_client.h"

#include <chrono>

#include "base/json_read.h"
#include "base/service_urls.h"
#include "base/utf8.h"
#include "engine/formats/obs80.h"
#include "engine/cache/response_cache.h"

namespace vemora {
namespace {

// Sends observation lines to WAMO as one JSON array and returns the answer as a JSON object,
// asking the response cache before the network. The two query functions strip line ends and refuse
// lines that do not look like obs80 before any lookup; _send_wamo_request leaves that check to its
// caller. Size and time limits grow with the number of lines. A failed request ends in
// WamoApiError or its endpoint subclass, but a stop and a stall after connecting keep types of
// their own.
constexpr const char* REFUSAL_TEXT =
    "Refusing to upload non-obs80 input: WAMO uploads require exact 80-character obs80-looking lines.";

// Trailing blanks stay, because they count towards the 80 columns; "\r\n" loses both its
// characters.
std::string strip_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return std::string(line);
}

nlohmann::json parse_payload(const std::string& text) {
  // An empty body becomes an empty object, so a 2xx reply without content is no error and is
  // handed to the cache like any other answer.
  if (text.empty()) return nlohmann::json::object();
  try {
    return read_json(text);
  } catch (const JsonReadError& e) {
    throw WamoApiError(std::string("Invalid JSON: ") + e.what());
  }
}

}  // namespace

std::string wamo_api_url() { return require_service_url(Service::kWamo); }

std::size_t wamo_answer_limit(std::size_t lines) {
  // Comparing with the room first keeps the multiplication below from overflowing. The room is 255
  // MiB / 64 KiB = 4080 lines, from which point on the cap applies.
  const std::size_t room = (WAMO_ANSWER_MAX_BYTES - WAMO_ANSWER_BASE_BYTES) / WAMO_ANSWER_BYTES_PER_LINE;
  if (lines >= room) return WAMO_ANSWER_MAX_BYTES;
  return WAMO_ANSWER_BASE_BYTES + lines * WAMO_ANSWER_BYTES_PER_LINE;
}

std::chrono::milliseconds wamo_request_time_limit(int timeout_seconds, std::size_t lines) {
  // The division drops the remainder: 249 lines still get three time-outs, 250 get four.
  const auto timeouts = static_cast<long long>(3 + lines / WAMO_LINES_PER_EXTRA_TIMEOUT);
  return std::chrono::seconds(std::max(1, timeout_seconds)) * timeouts;
}

std::string _decode_utf8_replacing(std::string_view bytes) { return utf8_decode_lossy(bytes); }

std::string _encode_wamo_request_body(const std::vector<std::string>& lines) {
  std::string body = "[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) body += ", ";
    // The replace handler writes U+FFFD for invalid UTF-8, where the default one would throw.
    body += nlohmann::json(lines[i]).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  body += "]";
  return body;
}

nlohmann::json query_wamo(std::string_view obs80_line, const std::string& api_url, int timeout,
                          const StopPredicate& stop) {
  return query_wamo_batch({std::string(obs80_line)}, api_url, timeout, stop);
}

nlohmann::json query_wamo_batch(const std::vector<std::string>& obs80_lines, const std::string& api_url,
                                int timeout, const StopPredicate& stop) {
  std::vector<std::string> lines;
  lines.reserve(obs80_lines.size());
  for (const auto& line : obs80_lines) lines.push_back(strip_line_end(line));
  // The whole list is checked before anything is sent, so one bad line refuses the batch.
  for (const auto& line : lines) {
    if (!is_likely_upload_obs80_line(line)) throw WamoApiError(REFUSAL_TEXT);
  }
  return _send_wamo_request(lines, api_url, timeout, stop);
}

nlohmann::json _send_wamo_request(const std::vector<std::string>& lines, const std::string& api_url, int timeout,
                                  const StopPredicate& stop) {
  // The kind follows the count, not the function called: a batch of one line is looked up and
  // stored as "single", just as query_wamo does it.
  const char* kind = lines.size() == 1 ? "single" : "batch";
  if (auto cached = load_wamo_cache_payload(kind, api_url, lines)) return std::move(*cached);
  // After a miss, a cache-only run depends on this call throwing; if it returned, the request
  // below would go out.
  if (is_wamo_cache_only()) require_wamo_cache_or_raise(kind, api_url, lines);

  net::HttpRequest request;
  request.method = "GET";
  request.url = api_url;
  request.headers = HTTP_HEADERS;
  request.body = _encode_wamo_request_body(lines);
  request.timeout = std::chrono::seconds(std::max(1, timeout));
  request.max_response_bytes = wamo_answer_limit(lines.size());
  request.total_timeout = wamo_request_time_limit(timeout, lines.size());
  request.cancelled = stop;

  net::HttpResponse response;
  try {
    response = net::transport().send(request);
  } catch (const net::HttpError& e) {
    if (e.kind() == net::HttpError::Kind::kCancelled) throw WamoRequestStopped();
    if (e.kind() == net::HttpError::Kind::kTooLarge) {
      throw WamoApiError("WAMO answer larger than " + std::to_string(request.max_response_bytes) + " bytes for " +
                         std::to_string(lines.size()) + " line(s)");
    }
    if (e.host_unreachable()) throw WamoEndpointError(std::string("Network error: ") + e.what());
    // No answer at all (refused, reset, closed without a reply) is a network
    // failure; only a stall after connecting passes on as the transport's error.
    if (e.kind() != net::HttpError::Kind::kTimeout) throw WamoApiError(std::string("Network error: ") + e.what());
    throw;
  }

  // A redirect the transport would not follow (it would have sent the lines
  // again without them, or gone from https to http): the answer is not
  // WAMO's, and the endpoint to ask is the one it names.
  if (!response.redirect_url.empty()) {
    throw WamoEndpointError("WAMO endpoint moved to " + response.redirect_url + ": set --api-url");
  }
  if (response.status < 200 || response.status >= 300) {
    std::string detail = utf8_trim(_decode_utf8_replacing(response.body));
    std::string message = "HTTP " + std::to_string(response.status);
    if (!detail.empty()) message += ": " + detail;
    throw WamoApiError(message);
  }

  nlohmann::json payload = parse_payload(_decode_utf8_replacing(response.body));
  // Valid JSON that is not an object, such as a list, gives the caller an empty object and is not
  // stored, so it cannot answer a later run from the cache.
  if (!payload.is_object()) return nlohmann::json::object();
  save_wamo_cache_payload(kind, api_url, lines, payload);
  return payload;
}

}  // namespace vemora
