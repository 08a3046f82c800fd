// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <httplib.h>

#include "sim/service_context.h"

namespace vemora::sim {

inline constexpr const char* UPDATE_SERVICE = "update";
// What the version file says until a test switches it: this build's own date.
inline constexpr const char* DEFAULT_VERSION_TEXT = "2026-07-12 Vemora 2026.07.12\n";

// The maker's version-information file and download page:
// GET /update/version.txt, GET /update/download, and
// PUT /update/version.txt (body: the new file text) to switch the published version.
void register_update_service(httplib::Server& server, ServiceContext& context);

}  // namespace vemora::sim
