// SPDX-License-Identifier: BSD-3-Clause
#include "net/http.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace vemora::net {
namespace {

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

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
    if (iequals(it->first, name)) return it->second;
  }
  return std::nullopt;
}

std::string HttpResponse::declared_charset() const {
  auto type = header("Content-Type");
  if (!type) return {};
  std::string_view rest(*type);
  while (!rest.empty()) {
    auto semi = rest.find(';');
    std::string_view part = trim(rest.substr(0, semi));
    rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
    auto eq = part.find('=');
    if (eq == std::string_view::npos || !iequals(trim(part.substr(0, eq)), "charset")) continue;
    std::string_view value = trim(part.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    std::string out(trim(value));
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
  }
  return {};
}

std::chrono::milliseconds overall_limit(const HttpRequest& request) {
  if (request.total_timeout.count() > 0) return request.total_timeout;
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
  previous_ = std::move(s.current);
  s.current = std::move(transport);
}

ScopedTransportOverride::~ScopedTransportOverride() {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  s.current = std::move(previous_);
}

}  // namespace vemora::net
