// SPDX-License-Identifier: BSD-3-Clause
#include "sim/service_context.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "sim/loopback_server.h"

namespace vemora::sim {
namespace {

// Helpers the simulated services share while they handle a request: recording what the client
// sent, applying a fault and refusing bad input. apply_transport_fault first waits out any delay,
// then either fills the whole response or leaves it to the calling handler. All waits poll one
// process-wide flag, so a single call to interrupt_delays ends them in every thread.
constexpr const char* DEFAULT_NON_JSON_BODY =
    "<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head>"
    "<body><h1>Bad Gateway</h1></body></html>\n";

// Nothing sets this back to false, so waits that start after interrupt_delays return at once too.
std::atomic<bool> delays_interrupted{false};

}  // namespace

void wait_for_delay(std::chrono::milliseconds delay) {
  const auto until = std::chrono::steady_clock::now() + delay;
  while (!delays_interrupted.load() && std::chrono::steady_clock::now() < until) {
    // Sleeping at most 20 ms at a time lets a stop be noticed quickly; a 50 ms delay is slept as
    // about 20, 20 and 10.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        std::chrono::milliseconds(20), until - std::chrono::steady_clock::now()));
  }
}

void interrupt_delays() { delays_interrupted = true; }

RequestRecord record_request(const httplib::Request& req, std::vector<std::string> lines) {
  RequestRecord record;
  record.method = req.method;
  record.path = req.path;
  for (const auto& [name, value] : req.headers) {
    // httplib adds these four entries itself to describe the connection; the client did not send
    // them.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    record.headers[name] = value;
  }
  if (std::string sent = LoopbackServer::accept_encoding_of_current_request(); !sent.empty()) {
    record.headers["Accept-Encoding"] = std::move(sent);
  }
  record.lines = std::move(lines);
  return record;
}

bool apply_transport_fault(const Fault& fault, httplib::Response& res) {
  if (fault.delay_ms > 0) wait_for_delay(std::chrono::milliseconds(fault.delay_ms));
  switch (fault.kind) {
    case FaultKind::kHttpError:
      res.status = fault.status;
      if (fault.body) {
        res.set_content(*fault.body, "text/plain; charset=utf-8");
      } else {
        res.set_content("", "text/plain");
      }
      return true;
    case FaultKind::kClose:
      LoopbackServer::drop_current_connection();
      res.status = 500;
      return true;
    case FaultKind::kNonJson:
      res.status = 200;
      res.set_content(fault.body.value_or(DEFAULT_NON_JSON_BODY), "text/html; charset=utf-8");
      return true;
    case FaultKind::kJsonArray:
      res.status = 200;
      res.set_content(fault.body.value_or("[]"), "application/json");
      return true;
    case FaultKind::kEmptyBody:
      res.status = 200;
      res.set_content("", "application/json");
      return true;
    // These kinds leave the answer to the service: a delay has already been waited out above, and
    // the last two shape the payload in wamo_payload.
    case FaultKind::kNone:
    case FaultKind::kDelay:
    case FaultKind::kUnkeyed:
    case FaultKind::kDropLines:
      return false;
  }
  return false;
}

void answer_bad_request(httplib::Response& res, const std::string& why) {
  res.status = 400;
  res.set_content("Bad Request: " + why + "\n", "text/plain; charset=utf-8");
}

}  // namespace vemora::sim
