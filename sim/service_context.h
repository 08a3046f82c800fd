// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "sim/fault_switch.h"
#include "sim/numbered_objects.h"
#include "sim/observation_store.h"
#include "sim/status_clock.h"
#include "sim/traffic_stats.h"

namespace vemora::sim {

// What every served service shares: the data, the fault switch and the counters.
struct ServiceContext {
  const ObservationStore& store;
  FaultSwitch& faults;
  TrafficStats& stats;
  const NumberedCatalog& numbered;
  StatusClock& clock;
};

RequestRecord record_request(const httplib::Request& req, std::vector<std::string> lines);

// Waits out the fault's delay, then answers for the faults that replace the
// whole response (error status, closed connection, non-JSON, array, empty
// body). Returns true when the response is complete; false when the service
// should answer, possibly shaped by the fault.
bool apply_transport_fault(const Fault& fault, httplib::Response& res);

void answer_bad_request(httplib::Response& res, const std::string& why);

// Waits, unless a stop cuts the wait short.
void wait_for_delay(std::chrono::milliseconds delay);

// Cuts short every fault delay, so that a stop never waits for a slow answer.
void interrupt_delays();

}  // namespace vemora::sim
