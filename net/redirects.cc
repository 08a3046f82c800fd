// SPDX-License-Identifier: BSD-3-Clause
#include "net/redirects.h"

namespace vemora::net {
namespace {

// Decides from the status, the two addresses and the presence of a body whether a redirect is
// followed. The address checks come before the status is weighed, so even a 307 from https to http
// stops.
bool starts_with_ci(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    // Only text is folded to lower case, so callers must pass the prefix in lower case.
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool is_redirect_status(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

RedirectStep redirect_step(long status, std::string_view from_url, std::string_view to_url, bool has_body) {
  if (!is_redirect_status(status) || to_url.empty()) return RedirectStep::kStop;
  const bool to_https = starts_with_ci(to_url, "https://");
  if (!to_https && !starts_with_ci(to_url, "http://")) return RedirectStep::kStop;
  if (starts_with_ci(from_url, "https://") && !to_https) return RedirectStep::kStop;
  if (status == 307 || status == 308) return RedirectStep::kFollow;
  // Only 301, 302 and 303 get this far; 307 and 308 have already returned.
  if (has_body) return RedirectStep::kStop;
  return status == 303 ? RedirectStep::kFollowAsGet : RedirectStep::kFollow;
}

}  // namespace vemora::net
