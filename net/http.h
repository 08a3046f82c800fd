// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <cstddef>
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
  // Bounds connecting and each wait for data, not the whole transfer: a large
  // answer that keeps arriving is never cut off.
  std::chrono::milliseconds timeout{20000};
  int max_redirects = 10;
  // Plain downloads of observation files may come from FTP servers; service
  // calls never do. Redirects stay on HTTP(S) either way.
  bool allow_ftp = false;
  // For small texts from hosts we do not control: 0 means no limit. The body
  // is cut at max_body_bytes and the transfer ends there without an error;
  // total_timeout bounds the whole transfer, so a trickling answer ends too.
  std::size_t max_body_bytes = 0;
  std::chrono::milliseconds total_timeout{0};
};

struct HttpResponse {
  long status = 0;
  std::string reason;        // reason phrase of the final status line
  HeaderList headers;        // of the final response, names as received
  std::string body;          // raw bytes
  std::string effective_url; // after redirects

  // Case-insensitive header lookup; the last occurrence wins.
  std::optional<std::string> header(std::string_view name) const;
  // The charset parameter of Content-Type, lower-cased; empty when none.
  std::string declared_charset() const;
};

// A failure below HTTP: the request never got an answer.
class HttpError : public std::runtime_error {
 public:
  enum class Kind {
    kConnect,  // name resolution, refusal, TLS failure, time-out while connecting
    kTimeout,  // no data for longer than the time-out after connecting
    kOther,
  };
  HttpError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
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
