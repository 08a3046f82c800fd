// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <httplib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "sim/service_context.h"

namespace vemora::sim {

inline constexpr const char* MPC_SERVICE = "mpc";
// The alternative MPC host (VEMORA_MPC_ALT_URL) lives under this prefix.
inline constexpr const char* MPC_ALT_PREFIX = "/alt";

// The file at `relative` below `root`, or nothing when it does not exist or
// the path would leave `root` (".." segments, absolute paths).
std::optional<std::string> read_data_file(const std::filesystem::path& root, const std::string& relative);

// Object pages, their /tmp2/ downloads, MPECs at both hosts and the
// observatory list, from the observation store and DIR/mpc (sim/README.md).
void register_mpc_service(httplib::Server& server, ServiceContext& context,
                          const std::optional<std::string>& data_dir);

}  // namespace vemora::sim
