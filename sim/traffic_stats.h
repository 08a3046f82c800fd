// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vemora::sim {

struct ServiceCounters {
  std::size_t requests = 0;
  std::size_t lines = 0;       // identifiers asked about
  std::size_t found = 0;       // identifiers answered as found
  std::size_t not_found = 0;
  std::size_t malformed = 0;
  std::size_t faulted = 0;     // requests answered by a fault
  std::size_t bad_requests = 0;
};

// What the last request to a service carried, so tests can check what a
// client sent (headers, lines) without a recording proxy.
struct RequestRecord {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;
  std::vector<std::string> lines;
};

class TrafficStats {
 public:
  void count_request(const std::string& service, RequestRecord record);
  void add(const std::string& service, const ServiceCounters& delta);
  void reset();
  nlohmann::json to_json() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, ServiceCounters> counters_;
  std::map<std::string, RequestRecord> last_;
};

}  // namespace vemora::sim
