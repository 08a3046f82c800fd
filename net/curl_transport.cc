// SPDX-License-Identifier: BSD-3-Clause
#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string>

#include "base/ascii_text.h"
#include "base/cancellation.h"
#include "net/curl_handles.h"
#include "net/http.h"
#include "net/redirects.h"

namespace vemora::net {
namespace {

void global_init_once() {
  static std::once_flag flag;
  std::call_once(flag, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct ReceiveState {
  HttpResponse* response;
  std::string reason;
  std::size_t max_body_bytes = 0;
  std::size_t max_response_bytes = 0;
  bool body_cut = false;
  bool too_large = false;
  bool out_of_memory = false;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<ReceiveState*>(user);
  const size_t n = size * count;
  std::string& body = state->response->body;
  // An exception must not pass through curl's C frames: memory running out
  // for a huge answer ends this transfer, not the program.
  try {
    if (state->max_response_bytes > 0 && n > state->max_response_bytes - std::min(body.size(), state->max_response_bytes)) {
      state->too_large = true;
      return 0;
    }
    if (state->max_body_bytes > 0) {
      const size_t room = state->max_body_bytes - std::min(body.size(), state->max_body_bytes);
      body.append(data, std::min(n, room));
      if (n >= room) {
        // Ending the transfer here is the request's wish, not a failure.
        state->body_cut = true;
        return n == room ? n : 0;
      }
      return n;
    }
    body.append(data, n);
  } catch (const std::bad_alloc&) {
    state->out_of_memory = true;
    return 0;
  }
  return n;
}

std::string_view strip_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

// Every status line (interim 1xx, each redirect, the final answer) starts a new
// header block, so what remains after the transfer belongs to the final answer.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<ReceiveState*>(user);
  std::string_view line = strip_line_end(std::string_view(data, size * count));
  if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
    state->response->headers.clear();
    state->reason.clear();
    // "HTTP/1.1 503 Service Unavailable": the phrase is everything after the code.
    auto first_space = line.find(' ');
    if (first_space != std::string_view::npos) {
      auto second_space = line.find(' ', first_space + 1);
      if (second_space != std::string_view::npos) {
        state->reason = std::string(ascii::trim_space_or_tab(line.substr(second_space + 1)));
      }
    }
    return size * count;
  }
  auto colon = line.find(':');
  if (colon != std::string_view::npos && colon > 0) {
    state->response->headers.emplace_back(std::string(ascii::trim_space_or_tab(line.substr(0, colon))),
                                          std::string(ascii::trim_space_or_tab(line.substr(colon + 1))));
  }
  return size * count;
}

// The host is not there: its name does not resolve or nothing listens.
bool is_unreachable(CURLcode code) {
  return code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT;
}

bool is_connect_failure(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return true;
    default:
      return false;
  }
}

// A time-out before the connection (and, for HTTPS, the TLS handshake) was
// complete is a failure to connect; after it, the server stopped sending.
bool connection_was_established(CURL* curl) {
  curl_off_t connect_us = 0;
  curl_off_t app_connect_us = 0;
  curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connect_us);
  curl_easy_getinfo(curl, CURLINFO_APPCONNECT_TIME_T, &app_connect_us);
  char* scheme = nullptr;
  curl_easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
  bool tls = scheme && (std::strcmp(scheme, "HTTPS") == 0 || std::strcmp(scheme, "https") == 0);
  return connect_us > 0 && (!tls || app_connect_us > 0);
}

// libcurl's own stall limit averages over a window that also counts the bytes
// we uploaded, so a request with a body waited seconds beyond its time-out for
// the first answer byte. This watch measures silence in both directions itself,
// from the moment the connection stands (connecting has its own limit).
struct SilenceWatch {
  CURL* curl;
  std::chrono::milliseconds limit;
  ReceiveState* state;
  std::chrono::steady_clock::time_point last_activity = std::chrono::steady_clock::now();
  curl_off_t last_down = -1;
  curl_off_t last_up = -1;
  bool connected = false;
  bool expired = false;
};

int on_progress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
  auto* watch = static_cast<SilenceWatch*>(user);
  // `down` counts the body as it came over the wire, before any inflating.
  const std::size_t bound = watch->state->max_response_bytes;
  if (bound > 0 && down > 0 && static_cast<std::size_t>(down) > bound) {
    watch->state->too_large = true;
    return 1;
  }
  auto now = std::chrono::steady_clock::now();
  if (!watch->connected) {
    if (!connection_was_established(watch->curl)) return 0;
    watch->connected = true;
    watch->last_activity = now;
  }
  if (down != watch->last_down || up != watch->last_up) {
    watch->last_down = down;
    watch->last_up = up;
    watch->last_activity = now;
    return 0;
  }
  if (now - watch->last_activity < watch->limit) return 0;
  watch->expired = true;
  return 1;
}

// How often a running transfer looks at its request's `cancelled` and at its
// thread's cancel flag (base/cancellation.h).
constexpr int CANCEL_POLL_MS = 50;

// One transfer of the easy handle, driven here rather than by
// curl_easy_perform, which waits up to a second between looks at a quiet
// transfer: a cancelled request ends within CANCEL_POLL_MS. The multi
// handle lives for the whole request, so a redirect to the same host reuses
// the connection as curl_easy_perform would.
CURLcode run_transfer(CURLM* multi, CURL* curl, const std::function<bool()>& request_cancelled,
                      bool& was_cancelled) {
  const auto cancelled = [&request_cancelled] {
    return cancellation_requested() || (request_cancelled && request_cancelled());
  };
  if (cancelled()) {
    was_cancelled = true;
    return CURLE_ABORTED_BY_CALLBACK;
  }
  if (curl_multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode result = CURLE_OK;
  while (true) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
    if (running == 0) {
      int left = 0;
      result = CURLE_GOT_NOTHING;
      while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl) result = message->data.result;
      }
      break;
    }
    if (cancelled()) {
      was_cancelled = true;
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    if (curl_multi_poll(multi, nullptr, 0, CANCEL_POLL_MS, nullptr) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
  }
  curl_multi_remove_handle(multi, curl);
  return result;
}

class CurlTransport final : public HttpTransport {
 public:
  CurlTransport() { global_init_once(); }

  HttpResponse send(const HttpRequest& request) override {
    CurlEasy easy;
    CurlMulti multi;
    if (!easy || !multi) throw HttpError(HttpError::Kind::kOther, "Could not create an HTTP handle");
    CURL* curl = easy.get();

    CurlSlist header_list;
    for (const auto& [name, value] : request.headers) {
      std::string line = name + ": " + value;
      if (value.empty()) line = name + ";";  // curl sends "Name:" only for this form
      if (!header_list.append(line.c_str())) throw HttpError(HttpError::Kind::kOther, "Out of memory for headers");
    }
    const bool has_body = !request.body.empty();
    // Large bodies would otherwise wait for a "100 Continue" that many servers never send.
    if (has_body && !header_list.append("Expect:")) throw HttpError(HttpError::Kind::kOther, "Out of memory for headers");

    const long timeout_ms = std::max<long>(1, static_cast<long>(request.timeout.count()));
    const long stall_seconds = std::max<long>(1, (timeout_ms + 999) / 1000);
    const std::chrono::milliseconds limit = overall_limit(request);
    const auto deadline = std::chrono::steady_clock::now() + limit;

    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, request.allow_ftp ? "http,https,ftp" : "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stall_seconds);
    // Redirects are followed below, by our rule, not by curl's.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    if (request.max_response_bytes > 0) {
      curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_response_bytes));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, header_list.get());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    std::string url = request.url;
    std::string method = request.method.empty() ? std::string("GET") : request.method;
    bool send_body = has_body;
    for (int redirects = 0;; ++redirects) {
      HttpResponse response =
          perform(multi.get(), curl, request, url, method, send_body, timeout_ms, limit, deadline);
      if (!is_redirect_status(response.status) || response.redirect_url.empty()) {
        response.redirect_url.clear();
        return response;
      }
      const RedirectStep step = redirect_step(response.status, url, response.redirect_url, send_body);
      if (step == RedirectStep::kStop || request.max_redirects <= 0) return response;
      if (redirects >= request.max_redirects) {
        throw HttpError(HttpError::Kind::kOther,
                        "Maximum (" + std::to_string(request.max_redirects) + ") redirects followed");
      }
      url = response.redirect_url;
      if (step == RedirectStep::kFollowAsGet && method != "HEAD") method = "GET";
    }
  }

 private:
  // One exchange with one address. A redirect answer comes back with
  // redirect_url set; the caller decides whether to follow it.
  static HttpResponse perform(CURLM* multi, CURL* curl, const HttpRequest& request, const std::string& url,
                              const std::string& method, bool send_body, long timeout_ms,
                              std::chrono::milliseconds limit, std::chrono::steady_clock::time_point deadline) {
    HttpResponse response;
    ReceiveState state{&response, {}, request.max_body_bytes, request.max_response_bytes};
    char error_text[CURL_ERROR_SIZE] = {0};
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) throw overall_limit_passed(limit);
    const long remaining_ms = std::max<long>(
        1, static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count()));

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout_ms, remaining_ms));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, remaining_ms);
    SilenceWatch watch{curl, std::chrono::milliseconds(timeout_ms), &state};
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    if (method == "HEAD") {
      curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (send_body) {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
      // With a body curl would say POST; the custom method keeps e.g. a GET with a body.
      if (method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method != "GET") {
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    bool cancelled = false;
    CURLcode code = run_transfer(multi, curl, request.cancelled, cancelled);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (cancelled) throw HttpError(HttpError::Kind::kCancelled, "Transfer cancelled");
    if (state.too_large || code == CURLE_FILESIZE_EXCEEDED) {
      throw HttpError(HttpError::Kind::kTooLarge,
                      "Answer larger than " + std::to_string(request.max_response_bytes) + " bytes");
    }
    if (state.out_of_memory) throw HttpError(HttpError::Kind::kOther, "Out of memory for the answer");
    if (code == CURLE_ABORTED_BY_CALLBACK && watch.expired) {
      throw HttpError(HttpError::Kind::kTimeout, "Operation too slow. Nothing transferred in the last " +
                                                     std::to_string(timeout_ms) + " milliseconds");
    }
    if (code == CURLE_WRITE_ERROR && state.body_cut) code = CURLE_OK;
    if (code != CURLE_OK) {
      std::string message = error_text[0] ? std::string(error_text) : std::string(curl_easy_strerror(code));
      HttpError::Kind kind = HttpError::Kind::kOther;
      if (is_connect_failure(code)) {
        kind = HttpError::Kind::kConnect;
      } else if (code == CURLE_OPERATION_TIMEDOUT) {
        // curl's clock may end the transfer a hair before ours reaches the deadline.
        if (std::chrono::steady_clock::now() + std::chrono::milliseconds(20) >= deadline) {
          throw overall_limit_passed(limit);
        }
        kind = connection_was_established(curl) ? HttpError::Kind::kTimeout : HttpError::Kind::kConnect;
      }
      throw HttpError(kind, message, is_unreachable(code));
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    char* effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    if (effective) response.effective_url = effective;
    // curl ends a failed FTP transfer with an error of its own; a finished one
    // reads as HTTP's 200 so callers need not know FTP's reply codes.
    char* scheme = nullptr;
    curl_easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
    if (scheme && strcasecmp(scheme, "ftp") == 0) {
      response.status = 200;
      response.reason = "OK";
      return response;
    }
    char* location = nullptr;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
    if (location) response.redirect_url = location;
    response.reason = std::move(state.reason);
    return response;
  }

  static HttpError overall_limit_passed(std::chrono::milliseconds limit) {
    return HttpError(HttpError::Kind::kTimeout,
                     "Answer not complete within the overall limit of " + std::to_string(limit.count()) + " milliseconds");
  }
};

}  // namespace

std::shared_ptr<HttpTransport> make_curl_transport() { return std::make_shared<CurlTransport>(); }

}  // namespace vemora::net
