// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "sim/observation_record.h"

namespace vemora::sim {

// Running numbers behind the identifiers, shared by every file of a data
// folder so that ids stay unique and depend only on the load order.
struct IdCounters {
  std::uint64_t submissions = 1000000;
  std::uint64_t observations = 1;
};

// Plausible, deterministic submission data for plain obs80 lines. Lines of
// one object, station and UTC date form one submission, sent a few hours to
// days after its last observation; the discovery tracklet (the one holding the
// first line marked "*") goes out within about two hours, and earlier
// tracklets of that object are precoveries, sent days after the discovery.
// Lines without an observation time or station get no record.
std::vector<ObservationRecord> derive_submissions(const std::vector<std::string>& lines, IdCounters& counters);

// "YYYY-MM-DDTHH:MM:SS.mmm" in UTC.
std::string format_submission_stamp(UtcTime time);
// Eight base-62 digits, as in the counter part of real submission ids.
std::string base62_fixed(std::uint64_t value, std::size_t width);

}  // namespace vemora::sim
