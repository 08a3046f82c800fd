// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/cancellation.h"
#include "net/http.h"

namespace vemora::net {
namespace {

// A transfer whose thread is called off ends with its own error instead of
// waiting for an answer that would come much later.
TEST(CurlTransport, CancelledTransferEndsBeforeTheAnswer) {
  httplib::Server server;
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  std::promise<void> asked;
  server.Get("/late", [&](const httplib::Request&, httplib::Response& res) {
    asked.set_value();
    std::unique_lock lock(mutex);
    released.wait_for(lock, std::chrono::seconds(30), [&] { return release; });
    res.set_content("late", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });

  auto flag = std::make_shared<CancelFlag>();
  auto outcome = std::async(std::launch::async, [flag, port] {
    ScopedCancelFlag scope(flag);
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/late";
    request.timeout = std::chrono::seconds(30);
    try {
      make_curl_transport()->send(request);
      return std::string("answered");
    } catch (const HttpError& e) {
      return std::string(e.what());
    }
  });
  asked.get_future().wait();
  const auto cancelled_at = std::chrono::steady_clock::now();
  flag->cancel();
  EXPECT_EQ(outcome.get(), "Transfer cancelled");
  // libcurl looks at the flag about once a second while nothing arrives.
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, std::chrono::seconds(10));

  {
    std::lock_guard lock(mutex);
    release = true;
  }
  released.notify_all();
  server.stop();
  serving.join();
}

}  // namespace
}  // namespace vemora::net
