// SPDX-License-Identifier: BSD-3-Clause
#include "engine/wamo/identifier_client.h"

#include "engine/formats/identifiers.h"

namespace vemora {

// Checks the whole list before sending: one identifier of no known kind, or one obs80 line, throws
// WamoApiError and nothing of the list reaches _send_wamo_request, which otherwise gets it
// unchanged. An empty list passes the check.
nlohmann::json query_wamo_identifiers(const std::vector<std::string>& identifiers, const std::string& api_url,
                                      int timeout, const StopPredicate& stop) {
  for (const auto& identifier : identifiers) {
    const std::string_view kind = classify_identifier(identifier);
    if (kind.empty() || kind == IDENTIFIER_OBS80) {
      throw WamoApiError(
          "Refusing to upload input that is no WAMO identifier: obsIDs, \"trkSub station\", submission IDs and "
          "submission block IDs only.");
    }
  }
  return _send_wamo_request(identifiers, api_url, timeout, stop);
}

}  // namespace vemora
