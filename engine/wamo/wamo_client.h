// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/http.h"

namespace vemora {

class WamoApiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The endpoint cannot answer this run at all: its host does not resolve or
// refuses the connection, or it moved elsewhere. A retry, a half batch or a
// single line would meet the same, so the workflow fails the batch at once.
class WamoEndpointError : public WamoApiError {
 public:
  using WamoApiError::WamoApiError;
};

// The request was under way when its stop predicate answered true; it ended
// there without an answer. "WAMO request stopped."
class WamoRequestStopped : public std::runtime_error {
 public:
  WamoRequestStopped() : std::runtime_error("WAMO request stopped.") {}
};

// Asked while a request waits for its answer (net::HttpRequest::cancelled):
// true ends it with WamoRequestStopped. Empty: the request runs its course.
using StopPredicate = std::function<bool()>;

inline const net::HeaderList HTTP_HEADERS = {
    {"User-Agent", "wamo-local/1.0 (+local usage)"},
    {"Accept", "application/json"},
    {"Content-Type", "application/json"},
};

inline constexpr int WAMO_DEFAULT_TIMEOUT_SECONDS = 20;

// The largest answer taken for a request: 1 MiB plus 64 KiB per line (a
// line's answer is well under 1 KiB, several records for one line included),
// and never more than 256 MiB. Past it the request fails with a WamoApiError.
inline constexpr std::size_t WAMO_ANSWER_BASE_BYTES = std::size_t{1} << 20;
inline constexpr std::size_t WAMO_ANSWER_BYTES_PER_LINE = std::size_t{64} << 10;
inline constexpr std::size_t WAMO_ANSWER_MAX_BYTES = std::size_t{256} << 20;
std::size_t wamo_answer_limit(std::size_t lines);

// How long one request may take in all, however the server sends: three
// time-outs, plus one more for every 250 lines (60 s for one line at the
// default 20 s, 140 s for a batch of 1000).
inline constexpr std::size_t WAMO_LINES_PER_EXTRA_TIMEOUT = 250;
std::chrono::milliseconds wamo_request_time_limit(int timeout_seconds, std::size_t lines);

// The default endpoint: VEMORA_WAMO_URL, else the MPC's public address. A
// function, not a constant, so a test or the demo can point it elsewhere.
std::string wamo_api_url();

// The payload object of WAMO's answer for one line (cached as "single").
nlohmann::json query_wamo(std::string_view obs80_line, const std::string& api_url = wamo_api_url(),
                          int timeout = WAMO_DEFAULT_TIMEOUT_SECONDS, const StopPredicate& stop = {});
// One request for all lines; the cache answers first when it can. timeout is
// in whole seconds and bounds each blocking network step.
nlohmann::json query_wamo_batch(const std::vector<std::string>& obs80_lines, const std::string& api_url = wamo_api_url(),
                                int timeout = WAMO_DEFAULT_TIMEOUT_SECONDS, const StopPredicate& stop = {});

// Sends request lines already checked by the caller, through the cache:
// cached answers come back without the network, good answers are stored
// ("single" for one line, else "batch"). Errors as query_wamo_batch.
nlohmann::json _send_wamo_request(const std::vector<std::string>& lines, const std::string& api_url, int timeout,
                                  const StopPredicate& stop = {});

// The request body: a JSON array with ", " between the strings and non-ASCII
// characters written as themselves.
std::string _encode_wamo_request_body(const std::vector<std::string>& lines);
// UTF-8 with every invalid sequence replaced by U+FFFD.
std::string _decode_utf8_replacing(std::string_view bytes);

}  // namespace vemora
