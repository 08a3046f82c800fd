// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "sim/object_page.h"
#include "sim/service_context.h"

namespace vemora::sim {

inline constexpr const char* SBX_SERVICE = "sbx";

// The component update SBX's object page asks for: the object's title, an
// oppositions grid whose discovery opposition is marked "*", and an
// observations grid with the credited observation flagged "_discovery".
// Unknown objects get empty grids and a "No observations found" text.
nlohmann::json sbx_answer(const ServiceContext& context, const StationNames& names, const std::string& identifier);

// POST /_dash-update-component and GET /object/<name>.
void register_sbx_service(httplib::Server& server, ServiceContext& context,
                          const std::optional<std::string>& data_dir);

}  // namespace vemora::sim
