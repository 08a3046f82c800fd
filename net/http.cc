// SPDX-License-Identifier: BSD-3-Clause
#include "net/http.h"

#include <mutex>

#include "base/ascii_text.h"

namespace vemora::net {
namespace {

using ascii::equals_ignoring_case;
using ascii::trim_space_or_tab;

// Keeps one process-wide transport in a mutex-guarded slot, and works out limits, headers and
// charsets for requests and answers. When the slot is empty, transport() fills it with the curl
// transport. A ScopedTransportOverride puts its own transport there and restores the former one
// when it ends, so nested overrides must end in reverse order.
struct TransportSlot {
  std::mutex mutex;
  std::shared_ptr<HttpTransport> current;
};

TransportSlot& slot() {
  static TransportSlot s;
  return s;
}

}  // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (auto it = headers.rbegin(); it != headers.rend(); ++it) {
    if (equals_ignoring_case(it->first, name)) return it->second;
  }
  return std::nullopt;
}

std::string HttpResponse::declared_charset() const {
  auto type = header("Content-Type");
  if (!type) return {};
  std::string_view rest(*type);
  while (!rest.empty()) {
    auto semi = rest.find(';');
    std::string_view part = trim_space_or_tab(rest.substr(0, semi));
    rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
    auto eq = part.find('=');
    // A part without '=' is skipped; this passes over the media type itself, such as text/html.
    if (eq == std::string_view::npos) continue;
    if (!equals_ignoring_case(trim_space_or_tab(part.substr(0, eq)), "charset")) continue;
    std::string_view value = trim_space_or_tab(part.substr(eq + 1));
    // The size test leaves a lone quote alone: it would match itself as both ends, and size() - 2
    // would wrap.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return ascii::lower(trim_space_or_tab(value));
  }
  return {};
}

std::chrono::milliseconds overall_limit(const HttpRequest& request) {
  if (request.total_timeout.count() > 0) return request.total_timeout;
  // With both fields at their defaults this is 20000 ms * 15 = 300000 ms. A zero or negative
  // time-out counts as 1 ms, giving 15 ms.
  return std::max(request.timeout, std::chrono::milliseconds(1)) * DEFAULT_TOTAL_TIMEOUT_FACTOR;
}

HttpTransport& transport() {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  if (!s.current) s.current = make_curl_transport();
  return *s.current;
}

ScopedTransportOverride::ScopedTransportOverride(std::shared_ptr<HttpTransport> transport) {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  // This may be null if no transport was made yet; restoring null lets the next transport() call
  // create one.
  previous_ = std::move(s.current);
  s.current = std::move(transport);
}

ScopedTransportOverride::~ScopedTransportOverride() {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  s.current = std::move(previous_);
}

}  // namespace vemora::net
