// SPDX-License-Identifier: BSD-3-Clause
#include "base/service_urls.h"

#include <cstdlib>

namespace vemora {

// Resolves a service to the address to call, in layers: a non-empty environment variable wins,
// then the built-in default, then nothing. service_url joins the two lookups and trims the result,
// and require_service_url builds on it, turning a missing address into an exception that names the
// variable to set.
const char* service_env_name(Service service) {
  switch (service) {
    case Service::kWamo: return "VEMORA_WAMO_URL";
    case Service::kMpc: return "VEMORA_MPC_URL";
    case Service::kMpcAlt: return "VEMORA_MPC_ALT_URL";
    case Service::kSbx: return "VEMORA_SBX_URL";
    case Service::kNeocpMirror: return "VEMORA_NEOCP_MIRROR_URL";
    case Service::kProjectPluto: return "VEMORA_PROJECT_PLUTO_URL";
    case Service::kUpdateInfo: return "VEMORA_UPDATE_INFO_URL";
    case Service::kUpdatePage: return "VEMORA_UPDATE_PAGE_URL";
  }
  return "";
}

std::optional<std::string> service_default_url(Service service) {
  switch (service) {
    case Service::kWamo: return "https://data.minorplanetcenter.net/api/wamo";
    case Service::kMpc: return "https://www.minorplanetcenter.net";
    case Service::kMpcAlt: return "https://minorplanetcenter.net";
    case Service::kProjectPluto: return "https://www.projectpluto.com";
    // The services not listed above have no public address, so they work only once their variable
    // is set.
    default: return std::nullopt;
  }
}

std::optional<std::string> service_url(Service service) {
  std::optional<std::string> url;
  const char* env = std::getenv(service_env_name(service));
  // A variable set to an empty string counts as unset, so the default still applies.
  if (env && *env) {
    url = env;
  } else {
    url = service_default_url(service);
  }
  if (url) {
    while (!url->empty() && url->back() == '/') url->pop_back();
  }
  return url;
}

std::string require_service_url(Service service) {
  auto url = service_url(service);
  // Both tests are needed: a variable holding only "/" is trimmed to an empty string, which is
  // still a present optional.
  if (!url || url->empty()) {
    throw ServiceNotConfigured(std::string("The address of this service is not configured: set ") +
                               service_env_name(service) + ".");
  }
  return *url;
}

}  // namespace vemora
