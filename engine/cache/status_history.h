// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Where each observation stood each time WAMO's answer about it changed, kept
// in the cache's database beside the answers: the answers say only what is
// true now, the history says since when and what it was before.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"

namespace vemora {

// What an answer said about one observation.
struct StatusRecord {
  UtcTime seen_at{};          // when it was first seen; whole seconds
  std::string status;         // WAMO's status letter
  std::string category;       // the row's status category
  std::string identified_as;  // the designation it was identified as
  std::string reference;      // the publication reference

  bool operator==(const StatusRecord&) const = default;
};

// Whether an answer tells something the last record did not. The time never
// counts: an unchanged status is recorded once, however often it is seen.
bool status_record_differs(const StatusRecord& last, const StatusRecord& seen);

// One answer about one observation, named as it was asked (an obs80 line, an
// obsID...). The fallback names what else it may have been recorded under
// before: a line's not-found answer before WAMO knew its obsID.
struct StatusSighting {
  std::string subject;
  std::string fallback_subject;  // empty: none
  StatusRecord record;
};

// Records of one subject kept at most; older ones make room. A status that
// flips back and forth cannot grow the table without bound.
inline constexpr std::size_t STATUS_HISTORY_PER_SUBJECT = 16;

// For each sighting, the last record of its subject (else of its fallback)
// as it stood before this call; and records each sighting that differs from
// that or has none, once per subject. All in one transaction of the cache's
// database; answers are kept apart per endpoint address like the cache's.
// With the cache disabled or unusable nothing is recorded and every answer
// is none: the history never makes a run fail.
std::vector<std::optional<StatusRecord>> record_status_sightings(std::string_view api_url,
                                                                 const std::vector<StatusSighting>& sightings);

// The records of a subject, oldest first; for tests and front ends that show
// a line's past. Empty when there are none or the cache cannot be read.
std::vector<StatusRecord> status_history_of(std::string_view api_url, std::string_view subject);

}  // namespace vemora
