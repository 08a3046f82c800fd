// SPDX-License-Identifier: BSD-3-Clause
#include "sim/traffic_stats.h"

#include <utility>

namespace vemora::sim {

// Counts traffic per service and remembers the last request to each, for to_json to report. One
// mutex guards both maps, because httplib runs handlers on several threads. Handlers call
// count_request once per request and pass the outcome to add separately.
void TrafficStats::count_request(const std::string& service, RequestRecord record) {
  std::lock_guard lock(mutex_);
  ++counters_[service].requests;
  last_[service] = std::move(record);
}

void TrafficStats::add(const std::string& service, const ServiceCounters& delta) {
  std::lock_guard lock(mutex_);
  // Creates zeroed counters on first use. delta.requests is left out on purpose: count_request has
  // already counted the request.
  auto& c = counters_[service];
  c.lines += delta.lines;
  c.found += delta.found;
  c.not_found += delta.not_found;
  c.malformed += delta.malformed;
  c.faulted += delta.faulted;
  c.bad_requests += delta.bad_requests;
}

void TrafficStats::reset() {
  std::lock_guard lock(mutex_);
  counters_.clear();
  last_.clear();
}

nlohmann::json TrafficStats::to_json() const {
  // Held for the whole snapshot, so the total matches the sum of the listed services.
  std::lock_guard lock(mutex_);
  nlohmann::json services = nlohmann::json::object();
  std::size_t total = 0;
  for (const auto& [name, c] : counters_) {
    nlohmann::json entry = {{"requests", c.requests}, {"lines", c.lines},         {"found", c.found},
                            {"not_found", c.not_found}, {"malformed", c.malformed}, {"faulted", c.faulted},
                            {"bad_requests", c.bad_requests}};
    // A service known only through add has counters but no last request.
    if (auto it = last_.find(name); it != last_.end()) {
      entry["last_request"] = {{"method", it->second.method},
                               {"path", it->second.path},
                               {"headers", it->second.headers},
                               {"lines", it->second.lines}};
    }
    services[name] = std::move(entry);
    total += c.requests;
  }
  return {{"requests", total}, {"services", std::move(services)}};
}

}  // namespace vemora::sim
