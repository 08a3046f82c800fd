// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string_view>

namespace vemora::net {

enum class RedirectStep {
  kFollow,       // ask the new address the same request, body and method included
  kFollowAsGet,  // ask the new address with GET (a 303 answer to a request without body)
  kStop,         // hand the redirect answer itself to the caller
};

bool is_redirect_status(long status);

// Whether the transport follows a redirect answer from `from_url` to
// `to_url`. A request is never sent again without its body: 301, 302 and
// 303 are followed only for requests without one (their clients commonly
// re-send them as bodiless GETs), 307 and 308 always, since they keep the
// method and body. Redirects go only to http and https addresses and never
// from https down to http, whatever the request.
RedirectStep redirect_step(long status, std::string_view from_url, std::string_view to_url, bool has_body);

}  // namespace vemora::net
