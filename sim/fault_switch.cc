// SPDX-License-Identifier: BSD-3-Clause
#include "sim/fault_switch.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace vemora::sim {
namespace {

// The longest delay a fault may ask for, ten minutes.
constexpr int MAX_DELAY_MS = 600000;

// Serves both directions: parse_fault looks up the kind by name, fault_kind_name the name by kind.
// The array size must match the number of entries, since a larger size would leave pairs with a
// null name that parse_fault then compares with a string.
constexpr std::array<std::pair<FaultKind, const char*>, 9> KIND_NAMES{{
    {FaultKind::kNone, "none"},
    {FaultKind::kHttpError, "http_error"},
    {FaultKind::kDelay, "delay"},
    {FaultKind::kClose, "close"},
    {FaultKind::kNonJson, "non_json"},
    {FaultKind::kJsonArray, "json_array"},
    {FaultKind::kEmptyBody, "empty_body"},
    {FaultKind::kUnkeyed, "unkeyed"},
    {FaultKind::kDropLines, "drop_lines"},
}};

// A missing key gives the fallback, which is not checked against the range. A key that is present
// must hold an integer from low to high, both included; 5.0 is refused because it is a
// floating-point value.
int int_field(const nlohmann::json& settings, const char* key, int fallback, int low, int high) {
  if (!settings.contains(key)) return fallback;
  const auto& value = settings.at(key);
  if (!value.is_number_integer()) throw std::invalid_argument(std::string("fault field \"") + key + "\" must be an integer");
  // Read as long long so that a number too large for int is still seen as out of range instead of
  // being cut down to a valid one.
  auto number = value.get<long long>();
  if (number < low || number > high) {
    throw std::invalid_argument(std::string("fault field \"") + key + "\" must be between " + std::to_string(low) +
                                " and " + std::to_string(high));
  }
  return static_cast<int>(number);
}

}  // namespace

const char* fault_kind_name(FaultKind kind) {
  for (const auto& [k, name] : KIND_NAMES) {
    if (k == kind) return name;
  }
  return "none";
}

// Builds the fault field by field and throws at the first bad one, so a caller never receives a
// half-filled fault. Only "kind" is required, and keys that are not looked up here are ignored.
Fault parse_fault(const nlohmann::json& settings) {
  if (!settings.is_object()) throw std::invalid_argument("fault must be a JSON object");
  if (!settings.contains("kind") || !settings.at("kind").is_string()) {
    throw std::invalid_argument("fault field \"kind\" must be a string");
  }
  Fault fault;
  const auto kind = settings.at("kind").get<std::string>();
  bool known = false;
  for (const auto& [k, name] : KIND_NAMES) {
    if (kind == name) {
      fault.kind = k;
      known = true;
    }
  }
  if (!known) throw std::invalid_argument("unknown fault kind \"" + kind + "\"");
  if (settings.contains("service")) {
    if (!settings.at("service").is_string()) throw std::invalid_argument("fault field \"service\" must be a string");
    fault.service = settings.at("service").get<std::string>();
  }
  fault.status = int_field(settings, "status", 500, 100, 599);
  fault.delay_ms = int_field(settings, "delay_ms", 0, 0, MAX_DELAY_MS);
  fault.count = int_field(settings, "count", 0, 0, 1000000);
  if (settings.contains("body")) {
    if (!settings.at("body").is_string()) throw std::invalid_argument("fault field \"body\" must be a string");
    fault.body = settings.at("body").get<std::string>();
  }
  if (settings.contains("lines")) {
    const auto& lines = settings.at("lines");
    if (!lines.is_array()) throw std::invalid_argument("fault field \"lines\" must be an array of strings");
    for (const auto& line : lines) {
      if (!line.is_string()) throw std::invalid_argument("fault field \"lines\" must be an array of strings");
      // The set drops repeated lines, and an empty array leaves it empty.
      fault.lines.insert(line.get<std::string>());
    }
  }
  if (settings.contains("indices")) {
    const auto& indices = settings.at("indices");
    if (!indices.is_array()) throw std::invalid_argument("fault field \"indices\" must be an array of integers");
    for (const auto& index : indices) {
      // The JSON parser stores non-negative integers as unsigned, so this test also refuses
      // negative positions.
      if (!index.is_number_unsigned()) throw std::invalid_argument("fault field \"indices\" must be an array of integers");
      fault.indices.insert(index.get<std::size_t>());
    }
  }
  // Checked last because it depends on both the kind and the status. Other kinds may carry any
  // status from 100 to 599.
  if (fault.kind == FaultKind::kHttpError && fault.status < 400) {
    throw std::invalid_argument("fault field \"status\" must be an error status (400 to 599)");
  }
  return fault;
}

nlohmann::json fault_to_json(const Fault& fault) {
  // Each inner list is a pair that starts with a string, so the JSON library builds an object
  // here, not an array; the two sets become arrays.
  nlohmann::json out = {{"kind", fault_kind_name(fault.kind)},
                        {"service", fault.service},
                        {"status", fault.status},
                        {"delay_ms", fault.delay_ms},
                        {"count", fault.count},
                        {"lines", fault.lines},
                        {"indices", fault.indices}};
  // Null stands for a body that was not given, which differs from a body given as an empty string.
  out["body"] = fault.body ? nlohmann::json(*fault.body) : nlohmann::json(nullptr);
  return out;
}

void FaultSwitch::set(Fault fault) {
  std::lock_guard lock(mutex_);
  // A fault of kind none that has a delay is kept, as it still slows the request. Only one without
  // a delay switches the fault off. The served count carries on in either case.
  if (fault.kind == FaultKind::kNone && fault.delay_ms == 0) {
    fault_.reset();
  } else {
    fault_ = std::move(fault);
  }
}

void FaultSwitch::reset() {
  std::lock_guard lock(mutex_);
  fault_.reset();
  served_ = 0;
}

// Returns nothing if no fault is set or it is meant for another service; such calls change neither
// count. Matching, copying and counting down happen under one lock, so two simultaneous requests
// cannot both use up the last one.
std::optional<Fault> FaultSwitch::take(const std::string& service) {
  std::lock_guard lock(mutex_);
  if (!fault_ || (!fault_->service.empty() && fault_->service != service)) return std::nullopt;
  // Copied before the countdown, which may clear the stored fault. With a count of 2, the first
  // call returns a copy showing 2 and leaves 1, and the second returns a copy showing 1 and clears
  // the fault.
  Fault taken = *fault_;
  ++served_;
  // A count of 0 means no limit, so it must not be decremented; such a fault stays until set or
  // reset replaces it.
  if (fault_->count > 0 && --fault_->count == 0) fault_.reset();
  return taken;
}

nlohmann::json FaultSwitch::to_json() const {
  std::lock_guard lock(mutex_);
  nlohmann::json out;
  // For a counted fault the "count" shown here is what remains, not what was first set.
  out["active"] = fault_ ? fault_to_json(*fault_) : nlohmann::json(nullptr);
  out["served"] = served_;
  return out;
}

}  // namespace vemora::sim
