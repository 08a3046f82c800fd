// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/fault_switch.h"
#include "sim/numbered_objects.h"
#include "sim/observation_store.h"
#include "sim/service_context.h"

namespace vemora::sim {

inline constexpr const char* WAMO_SERVICE = "wamo";
inline constexpr const char* WAMO_PATH = "/api/wamo";

// WAMO's answer to one list of identifiers, before any fault shapes it.
struct WamoAnswer {
  struct Entry {
    std::size_t index = 0;       // position in the request
    std::string identifier;      // as sent
    std::string kind;            // "found", "not_found" or "malformed"
    nlohmann::json items;        // found: the observation records
    std::string message;         // malformed: WAMO's note
  };
  std::vector<Entry> entries;
  bool text_mode = false;        // the request held the element "string"
  std::size_t found = 0;
  std::size_t not_found = 0;
  std::size_t malformed = 0;
};

// Lines of numbered objects the store does not hold are looked up among the
// records the catalog makes up for their number.
WamoAnswer answer_wamo(const ObservationStore& store, const std::vector<std::string>& identifiers,
                       const NumberedCatalog* numbered = nullptr);

// The longest WAMO delay of the numbered objects the identifiers name.
int numbered_wamo_delay_ms(const NumberedCatalog& numbered, const std::vector<std::string>& identifiers);

// The JSON payload, shaped by an unkeyed or drop-lines fault when given.
nlohmann::json wamo_payload(WamoAnswer answer, const Fault* fault = nullptr);
// The plain-text answer of the "string" option.
std::string wamo_text(const WamoAnswer& answer);

std::string malformed_message(const std::string& identifier);

void register_wamo_service(httplib::Server& server, ServiceContext& context);

}  // namespace vemora::sim
