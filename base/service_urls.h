// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace vemora {

// Addresses of outside services. Each is read from its environment variable;
// the public default applies when unset. A service with no public default
// fails with a clear message instead of guessing a host.
enum class Service {
  kWamo,          // VEMORA_WAMO_URL
  kMpc,           // VEMORA_MPC_URL
  kMpcAlt,        // VEMORA_MPC_ALT_URL
  kSbx,           // VEMORA_SBX_URL
  kNeocpMirror,   // VEMORA_NEOCP_MIRROR_URL
  kProjectPluto,  // VEMORA_PROJECT_PLUTO_URL
  kUpdateInfo,    // VEMORA_UPDATE_INFO_URL
  kUpdatePage,    // VEMORA_UPDATE_PAGE_URL
};

class ServiceNotConfigured : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

const char* service_env_name(Service service);
std::optional<std::string> service_default_url(Service service);

// The configured address without a trailing slash, or nothing when unset and
// without a default.
std::optional<std::string> service_url(Service service);

// As service_url, but throws ServiceNotConfigured naming the variable.
std::string require_service_url(Service service);

}  // namespace vemora
