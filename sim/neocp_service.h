// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <httplib.h>

#include <optional>
#include <string>

#include "sim/service_context.h"

namespace vemora::sim {

inline constexpr const char* NEOCP_SERVICE = "neocp";
// Project Pluto (VEMORA_PROJECT_PLUTO_URL) and the NEOCP mirror
// (VEMORA_NEOCP_MIRROR_URL) live under these prefixes.
inline constexpr const char* PROJECT_PLUTO_PREFIX = "/projectpluto";
inline constexpr const char* NEOCP_MIRROR_PREFIX = "/neocp-mirror";

// The MPC observation script, Project Pluto's NEOCP pages and the two mirror
// files (with ETag, Last-Modified and 304 answers), from DIR/neocp.
void register_neocp_service(httplib::Server& server, ServiceContext& context,
                            const std::optional<std::string>& data_dir);

// The quoted ETag the mirror gives a file's content.
std::string neocp_etag(const std::string& content);

}  // namespace vemora::sim
