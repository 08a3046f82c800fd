// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vemora::net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";  // WAMO wants a GET that carries a body
  std::string url;
  HeaderList headers;
  std::string body;
  // Bounds connecting and each wait for data: silence in both directions for
  // this long ends the request.
  std::chrono::milliseconds timeout{20000};
  // Redirects are followed by the rule of redirect_step (net/redirects.h):
  // never re-sent without the body, never from https to http. A redirect
  // that is not followed comes back as the answer, with redirect_url set.
  int max_redirects = 10;
  // Plain downloads of observation files may come from FTP servers; service
  // calls never do. Redirects stay on HTTP(S) either way.
  bool allow_ftp = false;
  // For small texts from hosts we do not control: 0 means no limit. The body
  // is cut at max_body_bytes and the transfer ends there without an error.
  std::size_t max_body_bytes = 0;
  // A bound on the answer: 0 means none. An answer whose body grows past it,
  // counted both as received (compressed) and as handed over (inflated),
  // ends with HttpError kTooLarge; so does one that announces a larger size.
  std::size_t max_response_bytes = 0;
  // The whole request (connecting, every redirect, the whole answer) ends
  // at the latest after this long with HttpError kTimeout, so a server that
  // keeps dripping cannot stretch it. 0: DEFAULT_TOTAL_TIMEOUT_FACTOR times
  // the time-out.
  std::chrono::milliseconds total_timeout{0};
  // Asked while the request runs, some twenty times a second: once it
  // answers true the request ends with HttpError kCancelled, whatever it
  // was waiting for. Empty: never. Called on the sending thread. The
  // sending thread's cancel flag (base/cancellation.h) ends it the same way.
  std::function<bool()> cancelled{};
};

// A request that sets no overall limit gets this many of its time-outs.
inline constexpr int DEFAULT_TOTAL_TIMEOUT_FACTOR = 15;
std::chrono::milliseconds overall_limit(const HttpRequest& request);

struct HttpResponse {
  long status = 0;
  std::string reason;        // reason phrase of the final status line
  HeaderList headers;        // of the final response, names as received
  std::string body;          // raw bytes
  std::string effective_url; // after redirects
  // Where a redirect answer that was not followed points, as an absolute
  // address; empty for every other answer.
  std::string redirect_url{};

  // Case-insensitive header lookup; the last occurrence wins.
  std::optional<std::string> header(std::string_view name) const;
  // The charset parameter of Content-Type, lower-cased; empty when none.
  std::string declared_charset() const;
};

// A failure below HTTP: the request never got an answer.
class HttpError : public std::runtime_error {
 public:
  enum class Kind {
    kConnect,   // name resolution, refusal, TLS failure, time-out while connecting
    kTimeout,   // no data for longer than the time-out after connecting, or the overall limit passed
    kTooLarge,  // the answer grew past max_response_bytes
    kCancelled, // the request's `cancelled` answered true, or its thread's cancel flag was set
    kOther,
  };
  HttpError(Kind kind, const std::string& message, bool host_unreachable = false)
      : std::runtime_error(message), kind_(kind), host_unreachable_(host_unreachable) {}
  Kind kind() const { return kind_; }
  // The host is not there at all (its name does not resolve, or it refuses
  // the connection): asking again at once would meet the same.
  bool host_unreachable() const { return host_unreachable_; }

 private:
  Kind kind_;
  bool host_unreachable_;
};

// The one seam through which every outside request goes. Tests install a fake
// that records requests, which proves that a cached answer made none.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Returns any HTTP status (error statuses included); throws HttpError only
  // when no answer came.
  virtual HttpResponse send(const HttpRequest& request) = 0;
};

// The process-wide transport: libcurl unless a test installed another one.
HttpTransport& transport();
std::shared_ptr<HttpTransport> make_curl_transport();

class ScopedTransportOverride {
 public:
  explicit ScopedTransportOverride(std::shared_ptr<HttpTransport> transport);
  ~ScopedTransportOverride();
  ScopedTransportOverride(const ScopedTransportOverride&) = delete;
  ScopedTransportOverride& operator=(const ScopedTransportOverride&) = delete;

 private:
  std::shared_ptr<HttpTransport> previous_;
};

}  // namespace vemora::net
