// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/formats/identifiers.h"
#include "engine/run/ades_identifiers.h"

namespace vemora::inspector {

// The records of loaded ADES files that WAMO knows by their own identifiers:
// each converted line the input shows, with the obsID or "trkSub stn" of the
// records that gave it. A line of the input that is one of these is asked by
// its identifiers, so what the user edits or removes is not asked.
struct AdesLineIdentifiers {
  std::unordered_map<std::string, std::vector<WamoIdentifier>> by_line;

  bool empty() const { return by_line.empty(); }
  // Every converted line of `requests` that came with an identifier.
  void add(const AdesRequests& requests);
  void merge(const AdesLineIdentifiers& other);
};

}  // namespace vemora::inspector
