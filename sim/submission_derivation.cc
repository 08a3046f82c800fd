// SPDX-License-Identifier: BSD-3-Clause
#include "sim/submission_derivation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>

#include "base/ascii_text.h"
#include "engine/formats/obs80.h"
#include "sim/designation.h"

namespace vemora::sim {
namespace {

using std::chrono::days;
using std::chrono::milliseconds;
using std::chrono::minutes;

// Invents repeatable submission data for plain observation lines. derive_submissions groups lines
// into tracklets by object, station and date, finds each object's discovery tracklet, gives every
// tracklet a submission time, and then numbers them in order of that time. Hashes of the text
// stand in for randomness, and the caller's counters carry on from one call to the next, so the
// same lines loaded in the same order get the same ids.
constexpr std::string_view BASE62 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Depends on the bytes of the text alone, which std::hash does not promise across library
// implementations. The multiplication wraps modulo 2^64, as unsigned arithmetic allows.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

struct Observation {
  // Position in the input, kept so that the records can be put back in line order at the end.
  std::size_t line_index;
  std::string line;
  std::string station;
  UtcTime time;
};

struct Tracklet {
  std::string object;
  // Object, station and date joined by "|"; it identifies the group and also seeds its jitter.
  std::string key;
  std::vector<Observation> members;
  bool discovery = false;
  // Needs at least one member, and gives the earliest time only once the members have been sorted;
  // the same holds for last().
  UtcTime first() const { return members.front().time; }
  UtcTime last() const { return members.back().time; }
  UtcTime submitted{};
};

// Counts 40 per day since 2000-01-01 on top of 100000, so 2000-01-11 gives 100400, padded to nine
// places after "MPS". Earlier dates count as day zero.
std::string mps_reference(UtcTime submitted) {
  auto since = std::chrono::floor<days>(submitted) - std::chrono::sys_days(std::chrono::year(2000) / 1 / 1);
  long number = 100000 + std::max<long>(0, static_cast<long>(since.count())) * 40;
  char text[16];
  std::snprintf(text, sizeof(text), "MPS%9ld", number);
  return text;
}

}  // namespace

// Fills digits from the right and pads with "0": 1000000 at width 8 becomes "00004C92". A value
// too large for the width loses its leading digits.
std::string base62_fixed(std::uint64_t value, std::size_t width) {
  std::string out(width, '0');
  for (std::size_t i = width; i-- > 0 && value > 0;) {
    out[i] = BASE62[value % 62];
    value /= 62;
  }
  return out;
}

std::string format_submission_stamp(UtcTime time) {
  // floor rounds towards the past, so the time of day stays non-negative even for dates before
  // 1970.
  auto day = std::chrono::floor<days>(time);
  std::chrono::year_month_day ymd(day);
  std::chrono::hh_mm_ss<milliseconds> clock(std::chrono::floor<milliseconds>(time - day));
  char text[64];
  std::snprintf(text, sizeof(text), "%04d-%02u-%02uT%02ld:%02ld:%02lld.%03lld", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                static_cast<long long>(clock.seconds().count()), static_cast<long long>(clock.subseconds().count()));
  return text;
}

std::vector<ObservationRecord> derive_submissions(const std::vector<std::string>& lines, IdCounters& counters) {
  std::map<std::string, std::size_t> tracklet_of_key;
  std::vector<Tracklet> tracklets;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto parsed = ParsedObs80::from_line(lines[i]);
    // A skipped line gets no record, so the result can be shorter than the input.
    if (!parsed.observation_datetime || parsed.station.size() != 3) continue;
    std::string object(
        ascii::trim_any_of(std::string_view(parsed.raw).substr(0, std::min<std::size_t>(12, parsed.raw.size())), " "));
    auto date = std::chrono::year_month_day(std::chrono::floor<days>(*parsed.observation_datetime));
    char date_text[16];
    std::snprintf(date_text, sizeof(date_text), "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    std::string key = object + "|" + parsed.station + "|" + date_text;
    // For a new key the stored index is the current size, which is the place the push_back below
    // fills; for a known key emplace changes nothing and returns the existing index.
    auto [it, inserted] = tracklet_of_key.emplace(key, tracklets.size());
    if (inserted) tracklets.push_back(Tracklet{object, key, {}});
    tracklets[it->second].members.push_back(Observation{i, parsed.raw, parsed.station, *parsed.observation_datetime});
  }
  for (auto& t : tracklets) {
    std::stable_sort(t.members.begin(), t.members.end(),
                     [](const Observation& a, const Observation& b) { return a.time < b.time; });
  }

  // The discovery tracklet of each object: the one with its earliest "*" line.
  std::map<std::string, std::size_t> discovery_of_object;
  std::map<std::string, UtcTime> discovery_time;
  for (std::size_t t = 0; t < tracklets.size(); ++t) {
    for (const auto& obs : tracklets[t].members) {
      // The discovery mark stands in column 13, index 12, just after the twelve columns read as
      // the object.
      if (obs.line.size() < 13 || obs.line[12] != '*') continue;
      auto it = discovery_time.find(tracklets[t].object);
      // The strict comparison keeps the tracklet seen first when two marked lines have the same
      // time.
      if (it == discovery_time.end() || obs.time < it->second) {
        discovery_time[tracklets[t].object] = obs.time;
        discovery_of_object[tracklets[t].object] = t;
      }
    }
  }
  for (const auto& [object, t] : discovery_of_object) tracklets[t].discovery = true;

  // Gives a fixed offset from 0 up to just below span_ms for each key, so submissions spread out
  // yet repeat on every run.
  auto jitter = [](const Tracklet& t, std::uint64_t span_ms) {
    return milliseconds(static_cast<long long>(fnv1a(t.key) % span_ms));
  };
  // Discovery tracklets must get their times in this first pass, because the second pass bases the
  // precoveries on them. A discovery goes out 40 to just under 120 minutes after its last
  // observation; tracklets of objects without a discovery take 2 to just under 72 hours.
  for (auto& t : tracklets) {
    if (t.discovery) {
      t.submitted = t.last() + minutes(40) + jitter(t, 80ull * 60 * 1000);
    } else if (!discovery_of_object.count(t.object)) {
      t.submitted = t.last() + minutes(120) + jitter(t, 70ull * 3600 * 1000);
    }
  }
  for (auto& t : tracklets) {
    if (t.discovery || !discovery_of_object.count(t.object)) continue;
    const Tracklet& found = tracklets[discovery_of_object[t.object]];
    // A tracklet that starts before the discovery one is a precovery, sent 1 to just under 10 days
    // after the discovery was submitted. The others follow the ordinary 2 to 72 hour rule.
    if (t.first() < found.first()) {
      t.submitted = found.submitted + days(1) + jitter(t, 9ull * 86400 * 1000);
    } else {
      t.submitted = t.last() + minutes(120) + jitter(t, 70ull * 3600 * 1000);
    }
  }

  // Sorts indices rather than the tracklets, since discovery_of_object refers to them by position.
  // Handing out counters in this order makes a later submission carry a higher number within one
  // call.
  std::vector<std::size_t> order(tracklets.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return tracklets[a].submitted < tracklets[b].submitted; });

  std::vector<std::pair<std::size_t, ObservationRecord>> made;
  for (std::size_t t : order) {
    const auto& tracklet = tracklets[t];
    const std::string counter = base62_fixed(counters.submissions++, 8);
    const std::string submission_id = format_submission_stamp(tracklet.submitted) + "_" + counter;
    for (const auto& obs : tracklet.members) {
      ObservationRecord record;
      record.obs80 = obs.line;
      record.archived_obs80 = obs.line;
      record.station = obs.station;
      record.submission_id = submission_id;
      record.submission_block_id = submission_id + "_01";
      // Adds up to 6 + 2 + 8 + 2 + 7 = 25 characters, the length is_obsid in the WAMO service
      // requires. The final part comes from a counter that goes up with each observation, so it
      // tells apart records of one submission.
      record.obsid = base62_fixed(fnv1a(obs.station), 6) + "01" + counter + "01" +
                     base62_fixed(counters.observations++, 7);
      record.iau_desig = identification_from_obs80(obs.line);
      record.ref = mps_reference(tracklet.submitted + days(30));
      record.status = "P";
      made.emplace_back(obs.line_index, std::move(record));
    }
  }
  // Numbering followed submission time; this restores the order of the input lines.
  std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ObservationRecord> records;
  records.reserve(made.size());
  for (auto& [index, record] : made) records.push_back(std::move(record));
  return records;
}

}  // namespace vemora::sim
