// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/wamo/wamo_client.h"

namespace vemora {

// One request for identifiers of the kinds other than obs80 lines (obsIDs,
// "trkSub station", submission and block IDs), cached like line requests.
// Anything that is no such identifier is refused before the cache or the
// network is asked, as query_wamo_batch refuses what is no obs80 line.
nlohmann::json query_wamo_identifiers(const std::vector<std::string>& identifiers,
                                      const std::string& api_url = wamo_api_url(),
                                      int timeout = WAMO_DEFAULT_TIMEOUT_SECONDS, const StopPredicate& stop = {});

}  // namespace vemora
