// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sources/mpc_discovery.h"
#include "sources/mpc_station.h"

namespace vemora {

inline constexpr std::string_view SBX_OBJECT_PATH = "/object/";
inline constexpr std::string_view SBX_DASH_UPDATE_PATH = "/_dash-update-component";
// The largest answer taken, compressed and inflated: one object's answer is
// some kilobytes. Past it the request fails with an error text.
inline constexpr std::size_t SBX_ANSWER_MAX_BYTES = std::size_t{16} << 20;

// Addresses under the configured SBX base (Service::kSbx, no default); both
// throw ServiceNotConfigured when it is unset.
std::string sbx_object_url(std::string_view object);
std::string sbx_dash_update_url();

// The component-update request body for one object, compact JSON.
std::string sbx_request_body(std::string_view identifier);

// The credit line read from the table rows of an answer, or empty.
std::string sbx_discovery_credit_from_rows(const nlohmann::json& answer, std::string_view identifier);

struct SbxResult {
  std::string credit;
  std::string error;
};

// Never throws: a failed request, status or answer comes back as the error text.
SbxResult fetch_sbx_discovery(std::string_view object_identifier,
                              std::chrono::milliseconds timeout = std::chrono::seconds(20));

std::string sbx_object_from_page_or_wamo(std::string_view obj, const MpcDiscovery& mpc, const WamoWinner& winner);

}  // namespace vemora
