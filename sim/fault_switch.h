// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace vemora::sim {

enum class FaultKind {
  kNone,
  kHttpError,  // an HTTP error status, with or without a body
  kDelay,      // the normal answer, late (any fault may also carry a delay)
  kClose,      // the connection is closed without an answer
  kNonJson,    // status 200 with a body that is not JSON
  kJsonArray,  // status 200 with a JSON array instead of an object
  kEmptyBody,  // status 200 with zero bytes
  kUnkeyed,    // found items as one flat list instead of {line: [items]}
  kDropLines,  // the keyed answer without the chosen lines
};

struct Fault {
  FaultKind kind = FaultKind::kNone;
  std::string service;           // empty: every served service
  int status = 500;              // kHttpError
  std::optional<std::string> body;
  int delay_ms = 0;
  std::set<std::string> lines;   // kDropLines: by the line as sent
  std::set<std::size_t> indices; // kDropLines: by position in the request
  int count = 0;                 // requests left; 0 until reset
};

// Throws std::invalid_argument with a message naming the bad field.
Fault parse_fault(const nlohmann::json& settings);
nlohmann::json fault_to_json(const Fault& fault);
const char* fault_kind_name(FaultKind kind);

// The fault switched on by the admin endpoint. Services ask for it once per
// request; a counted fault wears off after its requests.
class FaultSwitch {
 public:
  void set(Fault fault);
  void reset();
  // The fault for this request of the service, counting it down.
  std::optional<Fault> take(const std::string& service);
  nlohmann::json to_json() const;

 private:
  mutable std::mutex mutex_;
  std::optional<Fault> fault_;
  std::size_t served_ = 0;
};

}  // namespace vemora::sim
