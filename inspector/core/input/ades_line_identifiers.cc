// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/input/ades_line_identifiers.h"

namespace vemora::inspector {

namespace {

// Collects, for each converted line, the identifiers that gave it. Both add, which reads the
// fallback lines of requests, and merge, which reads another index, pass through add_one. It keeps
// the first identifier of each text per line and stores only its text and kind.
void add_one(std::vector<WamoIdentifier>& known, const WamoIdentifier& identifier) {
  for (const WamoIdentifier& other : known)
    if (other.text == identifier.text) return;
  known.push_back({identifier.text, identifier.kind, 0, {}, {}, {}});
}

}  // namespace

void AdesLineIdentifiers::add(const AdesRequests& requests) {
  for (const WamoIdentifier& identifier : requests.identifiers)
    for (const std::string& line : identifier.fallback_lines) add_one(by_line[line], identifier);
}

void AdesLineIdentifiers::merge(const AdesLineIdentifiers& other) {
  for (const auto& [line, identifiers] : other.by_line)
    for (const WamoIdentifier& identifier : identifiers) add_one(by_line[line], identifier);
}

}  // namespace vemora::inspector
