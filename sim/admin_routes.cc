// SPDX-License-Identifier: BSD-3-Clause
#include "sim/admin_routes.h"

#include <stdexcept>

namespace vemora::sim {
namespace {

// Serves the routes that steer the simulator and report its state. The handlers work on the
// faults, statistics and clock of one ServiceContext, held by reference, so it must outlive the
// server. Settings arrive as JSON bodies, and a std::invalid_argument raised while they are
// applied becomes a bad-request answer; otherwise the setting routes answer with the state that
// now holds.
void send_json(httplib::Response& res, const nlohmann::json& value) {
  res.set_content(value.dump(2) + "\n", "application/json");
}

nlohmann::json status_clock_json(const StatusClock& clock) {
  // The division is done in floating point to keep parts of an hour: 5400 seconds give 1.5.
  return {{"hours", static_cast<double>(clock.elapsed().count()) / 3600.0}};
}

// {"advance_hours": h} moves the clock on, {"hours": h} sets it; h from 0.
void set_status_clock(StatusClock& clock, const nlohmann::json& settings) {
  const bool advance = settings.is_object() && settings.contains("advance_hours");
  const bool set = settings.is_object() && settings.contains("hours");
  // Equal flags mean both keys or neither, and a body that is not an object counts as neither.
  if (advance == set) throw std::invalid_argument("give either \"advance_hours\" or \"hours\"");
  const nlohmann::json& value = settings.at(advance ? "advance_hours" : "hours");
  // The type is tested first because get<double>() on a text would throw the JSON library's own
  // exception, which the handler does not catch.
  if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 1e6) {
    throw std::invalid_argument("hours must be a number from 0 to 1000000");
  }
  // Cut to whole seconds: 0.5 hours give 1800, while 0.0001 hours (0.36 seconds) give 0.
  const std::chrono::seconds by(static_cast<long long>(value.get<double>() * 3600.0));
  if (advance) {
    clock.advance(by);
  } else {
    clock.set(by);
  }
}

}  // namespace

void register_admin_routes(httplib::Server& server, ServiceContext& context) {
  server.Post("/admin/fault", [&context](const httplib::Request& req, httplib::Response& res) {
    auto settings = nlohmann::json::parse(req.body, nullptr, /*allow_exceptions=*/false);
    try {
      context.faults.set(parse_fault(settings));
    } catch (const std::invalid_argument& e) {
      answer_bad_request(res, e.what());
      return;
    }
    send_json(res, context.faults.to_json());
  });
  server.Get("/admin/fault", [&context](const httplib::Request&, httplib::Response& res) {
    send_json(res, context.faults.to_json());
  });
  server.Get("/admin/stats", [&context](const httplib::Request&, httplib::Response& res) {
    auto stats = context.stats.to_json();
    stats["fault"] = context.faults.to_json();
    stats["observations"] = context.store.size();
    send_json(res, stats);
  });
  server.Post("/admin/clock", [&context](const httplib::Request& req, httplib::Response& res) {
    // Text that is not JSON yields a discarded value instead of an exception; it is no object, so
    // set_status_clock() refuses it like a missing key.
    const auto settings = nlohmann::json::parse(req.body, nullptr, /*allow_exceptions=*/false);
    try {
      set_status_clock(context.clock, settings);
    } catch (const std::invalid_argument& e) {
      answer_bad_request(res, e.what());
      return;
    }
    send_json(res, status_clock_json(context.clock));
  });
  server.Get("/admin/clock", [&context](const httplib::Request&, httplib::Response& res) {
    send_json(res, status_clock_json(context.clock));
  });
  server.Post("/admin/reset", [&context](const httplib::Request&, httplib::Response& res) {
    // Stored observations are not touched, so their count in the statistics stays as it was.
    context.stats.reset();
    context.faults.reset();
    context.clock.reset();
    send_json(res, {{"reset", true}});
  });
  server.Get("/admin/health", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok\n", "text/plain");
  });
}

}  // namespace vemora::sim
