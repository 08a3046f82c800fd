// SPDX-License-Identifier: BSD-3-Clause
#include "sim/update_service.h"

#include <memory>
#include <mutex>
#include <string>

namespace vemora::sim {

// Serves a version text that a PUT can replace while the server runs, and a fixed download page.
// The GET routes are counted, but only the version route takes faults. The handlers keep a
// reference to context, so it must outlive the server.
void register_update_service(httplib::Server& server, ServiceContext& context) {
  struct Published {
    std::mutex mutex;
    std::string text = DEFAULT_VERSION_TEXT;
  };
  // Shared ownership keeps the text and its mutex alive in the handlers after this function
  // returns.
  auto published = std::make_shared<Published>();

  server.Get("/update/version.txt", [&context, published](const httplib::Request& req, httplib::Response& res) {
    context.stats.count_request(UPDATE_SERVICE, record_request(req, {}));
    if (auto fault = context.faults.take(UPDATE_SERVICE)) {
      context.stats.add(UPDATE_SERVICE, ServiceCounters{.faulted = 1});
      if (apply_transport_fault(*fault, res)) return;
    }
    // Locked only after any fault delay, so a slow GET does not block a PUT and serves the text
    // current once the wait ends.
    std::lock_guard lock(published->mutex);
    res.set_content(published->text, "text/plain; charset=utf-8");
  });
  server.Put("/update/version.txt", [published](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(published->mutex);
    published->text = req.body;
    res.set_content("ok\n", "text/plain");
  });
  server.Get("/update/download", [&context](const httplib::Request& req, httplib::Response& res) {
    context.stats.count_request(UPDATE_SERVICE, record_request(req, {}));
    res.set_content("<html><body><h1>Vemora downloads</h1></body></html>\n", "text/html; charset=utf-8");
  });
}

}  // namespace vemora::sim
