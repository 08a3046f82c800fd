// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <httplib.h>

#include "sim/service_context.h"

namespace vemora::sim {

// POST /admin/fault, GET /admin/fault, GET /admin/stats, POST /admin/reset,
// GET /admin/health: how tests steer the simulator and read its traffic.
void register_admin_routes(httplib::Server& server, ServiceContext& context);

}  // namespace vemora::sim
