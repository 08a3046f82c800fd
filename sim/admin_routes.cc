// SPDX-License-Identifier: BSD-3-Clause
#include "sim/admin_routes.h"

#include <stdexcept>

namespace vemora::sim {
namespace {

void send_json(httplib::Response& res, const nlohmann::json& value) {
  res.set_content(value.dump(2) + "\n", "application/json");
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
  server.Post("/admin/reset", [&context](const httplib::Request&, httplib::Response& res) {
    context.stats.reset();
    context.faults.reset();
    send_json(res, {{"reset", true}});
  });
  server.Get("/admin/health", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok\n", "text/plain");
  });
}

}  // namespace vemora::sim
