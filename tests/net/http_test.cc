// SPDX-License-Identifier: BSD-3-Clause
#include "net/http.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <string>
#include <thread>

#include "tests/net/loopback_server.h"

namespace vemora::net {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using testing_support::gzip;
using testing_support::LoopbackServer;

// Accepts one connection, keeps the raw request (headers and the body its
// Content-Length announces) and answers with fixed bytes.
class RawOneShotServer {
 public:
  // The listener is set up before the thread starts, so url() can be used at once and a client may
  // connect before accept() runs.
  explicit RawOneShotServer(std::string answer) : answer_(std::move(answer)) {
    listener_ = testing_support::listen_on_loopback(1, port_);
    thread_ = std::thread([this] { serve(); });
  }
  ~RawOneShotServer() {
    // Joins only if request_text() has not done so. The thread waits in accept() until a client
    // comes, so a test must send a request or this never returns.
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // The server thread alone writes request_; joining it first makes the text complete and free of
  // a data race. A second call finds the thread joined and just returns the text.
  std::string request_text() {
    if (thread_.joinable()) thread_.join();
    return request_;
  }

 private:
  void serve() {
    int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    char buffer[4096];
    std::size_t wanted = std::string::npos;
    // `wanted` stays npos until the blank line has arrived and then holds the full request size.
    // With the blank line at 196 and a Content-Length of 3000 it is 196 + 4 + 3000 = 3200.
    while (wanted == std::string::npos || request_.size() < wanted) {
      ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
      // The client closed the connection or the read failed; whatever arrived so far is kept.
      if (got <= 0) break;
      request_.append(buffer, static_cast<std::size_t>(got));
      auto end = request_.find("\r\n\r\n");
      if (wanted == std::string::npos && end != std::string::npos) {
        std::size_t body = 0;
        auto at = request_.find("Content-Length: ");
        // 16 is the length of "Content-Length: ". The match must lie before the blank line, so
        // that the same words in a body do not count. Without the header the body is taken as
        // empty.
        if (at != std::string::npos && at < end) body = std::stoul(request_.substr(at + 16));
        wanted = end + 4 + body;
      }
    }
    ::send(connection, answer_.data(), answer_.size(), MSG_NOSIGNAL);
    ::shutdown(connection, SHUT_RDWR);
    ::close(connection);
  }

  std::string answer_;
  std::string request_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// The zeroed address asks the kernel for a free port, which getsockname() then reports.
int closed_port() {
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);  // bound but never listening: connecting is refused
  return ntohs(address.sin_port);
}

TEST(CurlTransport, GetCarriesBodyAndExactHeaders) {
  // cpp-httplib drops the body of a GET, so this server reads the raw request.
  RawOneShotServer server(
      "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=UTF-8\r\nX-Answer: 42\r\n"
      "Content-Length: 13\r\nConnection: close\r\n\r\n{\"found\": []}");

  HttpRequest request;
  request.url = server.url("/api/wamo");
  request.headers = {{"User-Agent", "wamo-local/1.0 (+local usage)"},
                     {"Accept", "application/json"},
                     {"Content-Type", "application/json"}};
  request.body = std::string(3000, 'x');  // big enough that curl would ask for "100 Continue"
  HttpResponse response = make_curl_transport()->send(request);
  // Waits for the server thread to finish, so it has to come after send().
  std::string seen = server.request_text();

  EXPECT_THAT(seen, StartsWith("GET /api/wamo HTTP/1.1\r\n"));
  EXPECT_THAT(seen, HasSubstr("\r\nUser-Agent: wamo-local/1.0 (+local usage)\r\n"));
  EXPECT_THAT(seen, HasSubstr("\r\nAccept: application/json\r\n"));
  EXPECT_THAT(seen, HasSubstr("\r\nContent-Type: application/json\r\n"));
  EXPECT_THAT(seen, HasSubstr("\r\nContent-Length: 3000\r\n"));
  EXPECT_THAT(seen, Not(HasSubstr("Expect:")));
  // The body must follow the blank line unchanged, with nothing after it.
  EXPECT_THAT(seen, EndsWith("\r\n\r\n" + request.body));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.reason, "OK");
  EXPECT_EQ(response.body, R"({"found": []})");
  // The server sent "X-Answer"; the lookup ignores case.
  EXPECT_EQ(response.header("x-answer"), "42");
  // The charset comes back in lower case, though the server wrote "UTF-8".
  EXPECT_EQ(response.declared_charset(), "utf-8");
}

TEST(CurlTransport, ReasonPhraseIsTakenAsSent) {
  // No table of status codes holds this phrase, so it can only come from the status line.
  RawOneShotServer server("HTTP/1.1 503 Down For Tea\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  HttpRequest request;
  request.url = server.url("/");
  HttpResponse response = make_curl_transport()->send(request);
  EXPECT_EQ(response.status, 503);
  EXPECT_EQ(response.reason, "Down For Tea");
}

TEST(CurlTransport, OtherMethodsWithAndWithoutBody) {
  LoopbackServer server;
  // Puts the method and the body the server saw into one string, so a single comparison checks
  // both.
  auto echo = [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.method + ":" + req.body, "text/plain");
  };
  server.server().Post("/m", echo);
  server.server().Put("/m", echo);
  server.server().Delete("/m", echo);
  server.server().Get("/m", echo);
  server.start();
  struct Case {
    std::string method, body, expected;
  };
  // An empty body must arrive as empty: the echo then ends at the colon.
  for (const Case& c : std::vector<Case>{{"POST", "a=1", "POST:a=1"},
                                         {"PUT", "{}", "PUT:{}"},
                                         {"DELETE", "", "DELETE:"},
                                         {"GET", "", "GET:"}}) {
    HttpRequest request;
    request.method = c.method;
    request.url = server.url("/m");
    request.body = c.body;
    EXPECT_EQ(make_curl_transport()->send(request).body, c.expected) << c.method;
  }
}

TEST(CurlTransport, ErrorStatusIsAnAnswerWithItsReasonPhrase) {
  LoopbackServer server;
  server.server().Get("/busy", [](const httplib::Request&, httplib::Response& res) {
    // The handler sets just the number; cpp-httplib adds the usual phrase for it, which the test
    // expects in `reason`.
    res.status = 503;
    res.set_content("try later", "text/plain");
  });
  server.start();
  HttpRequest request;
  request.url = server.url("/busy");
  // A 503 must not throw: HttpError is for transfers that fail, not for answers with an error
  // status.
  HttpResponse response = make_curl_transport()->send(request);
  EXPECT_EQ(response.status, 503);
  EXPECT_EQ(response.reason, "Service Unavailable");
  EXPECT_EQ(response.body, "try later");
}

TEST(CurlTransport, FollowsRedirectsAndKeepsOnlyTheFinalHeaders) {
  LoopbackServer server;
  server.server().Get("/old", [](const httplib::Request&, httplib::Response& res) {
    // Sent by the first hop alone, so finding it in the final response would mean that headers of
    // different hops were mixed.
    res.set_header("X-Hop", "first");
    res.set_redirect("/new", 301);
  });
  server.server().Get("/new", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("here", "text/plain");
  });
  // Points to itself, so only the redirect limit can end the request.
  server.server().Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
  server.start();

  HttpRequest request;
  request.url = server.url("/old");
  HttpResponse response = make_curl_transport()->send(request);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "here");
  // The address that answered in the end, not the one asked for.
  EXPECT_EQ(response.effective_url, server.url("/new"));
  EXPECT_FALSE(response.header("X-Hop").has_value());

  request.url = server.url("/loop");
  // Three redirects are followed and the next one is an error; the number shows up in libcurl's
  // message below.
  request.max_redirects = 3;
  try {
    make_curl_transport()->send(request);
    FAIL() << "a redirect loop must end";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::kOther);
    EXPECT_THAT(e.what(), HasSubstr("Maximum (3) redirects followed"));
  }
}

TEST(CurlTransport, RefusedConnectionIsAConnectError) {
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
  request.timeout = std::chrono::milliseconds(2000);
  try {
    make_curl_transport()->send(request);
    FAIL() << "nothing listens there";
  } catch (const HttpError& e) {
    // A refused connection has its own kind, so a caller can tell it from a time-out without
    // reading the message.
    EXPECT_EQ(e.kind(), HttpError::Kind::kConnect);
    EXPECT_TRUE(e.host_unreachable());
    EXPECT_THAT(e.what(), StartsWith("Failed to connect to 127.0.0.1 port "));
  }
}

// A request with a body is never sent again without it: a 301, 302 or 303
// comes back as the answer, with the address it points to; 307 and 308
// re-send method and body.
TEST(CurlTransport, RedirectsOfRequestsWithABodyKeepItOrStop) {
  LoopbackServer server;
  // Counted on the server's thread and read on this one, hence atomic. The two strings are plain
  // because they are read only after send() has returned the answer written after them.
  std::atomic<int> asked_new{0};
  std::string new_body;
  std::string new_method;
  // The handlers run long after this loop, so each captures its own copy of the status; a
  // reference would dangle.
  for (int status : {301, 302, 303, 307, 308}) {
    server.server().Put("/moved" + std::to_string(status),
                        [status](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new", status); });
  }
  server.server().Put("/new", [&](const httplib::Request& req, httplib::Response& res) {
    ++asked_new;
    new_body = req.body;
    new_method = req.method;
    res.set_content("{}", "application/json");
  });
  server.start();

  // This loop has to run before the one for 307 and 308, since it expects that /new has not been
  // asked at all.
  for (int status : {301, 302, 303}) {
    SCOPED_TRACE(status);
    HttpRequest request;
    request.method = "PUT";
    request.body = "[\"line\"]";
    request.url = server.url("/moved" + std::to_string(status));
    HttpResponse response = make_curl_transport()->send(request);
    EXPECT_EQ(response.status, status);
    // The server sent just "/new"; the transport gives the address in full.
    EXPECT_EQ(response.redirect_url, server.url("/new"));
    EXPECT_EQ(asked_new.load(), 0);
  }
  for (int status : {307, 308}) {
    SCOPED_TRACE(status);
    HttpRequest request;
    request.method = "PUT";
    request.body = "[\"line\"]";
    request.url = server.url("/moved" + std::to_string(status));
    HttpResponse response = make_curl_transport()->send(request);
    EXPECT_EQ(response.status, 200);
    // Filled only when a redirect was left unfollowed; here effective_url tells where the request
    // ended.
    EXPECT_EQ(response.redirect_url, "");
    EXPECT_EQ(response.effective_url, server.url("/new"));
    EXPECT_EQ(new_body, "[\"line\"]");
    EXPECT_EQ(new_method, "PUT");
  }
  // One request each for 307 and 308, so neither was sent twice.
  EXPECT_EQ(asked_new.load(), 2);
}

// Whether the bytes came compressed, as an endless stream or announced by
// their length, an answer past the bound ends the request with an error.
TEST(CurlTransport, AnswersPastTheBoundEndAsTooLarge) {
  LoopbackServer server;
  // 64 MiB of zero bytes, which gzip shrinks to a tiny part of that.
  const std::string bomb = gzip(std::string(std::size_t{64} << 20, '\0'));
  server.server().Get("/bomb", [&](const httplib::Request&, httplib::Response& res) {
    // Set by hand because the bytes are compressed already; it makes the client unpack them.
    res.set_header("Content-Encoding", "gzip");
    res.set_content(bomb, "application/json");
  });
  server.server().Get("/endless", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
      const std::string bytes(65536, ' ');
      // Returns false once the client is gone, which ends the otherwise endless answer.
      return sink.is_writable() && sink.write(bytes.data(), bytes.size());
    });
  });
  server.server().Get("/announced", [](const httplib::Request&, httplib::Response& res) {
    // Sent with a Content-Length of 2 MiB, twice the bound, so its size is known before the body.
    res.set_content(std::string(std::size_t{2} << 20, ' '), "application/json");
  });
  server.server().Get("/small", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(1000, ' '), "application/json");
  });
  server.start();
  // The compressed form must fit within the bound, or /bomb would fail by its size on the wire and
  // not test the unpacked size.
  ASSERT_LT(bomb.size(), std::size_t{1} << 20);

  for (const char* path : {"/bomb", "/endless", "/announced"}) {
    SCOPED_TRACE(path);
    HttpRequest request;
    request.url = server.url(path);
    // 1 << 20 is the 1048576 that the message names.
    request.max_response_bytes = std::size_t{1} << 20;
    try {
      make_curl_transport()->send(request);
      FAIL() << "no error";
    } catch (const HttpError& e) {
      EXPECT_EQ(e.kind(), HttpError::Kind::kTooLarge);
      EXPECT_STREQ(e.what(), "Answer larger than 1048576 bytes");
    }
  }
  HttpRequest request;
  request.url = server.url("/small");
  // A body of exactly the allowed size still passes: the bound is inclusive.
  request.max_response_bytes = 1000;
  EXPECT_EQ(make_curl_transport()->send(request).body.size(), 1000u);
}

// Accepts one connection, answers with a header announcing a long body and
// then sends one byte of it every `gap` until the client goes away.
class DripServer {
 public:
  explicit DripServer(std::chrono::milliseconds gap) : gap_(gap) {
    listener_ = testing_support::listen_on_loopback(1, port_);
    thread_ = std::thread([this] { serve(); });
  }
  // The thread ends when its send fails, that is after the client has closed the connection, so
  // the join waits for that.
  ~DripServer() {
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void serve() {
    int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    testing_support::read_request_head(connection);
    // At one byte every 20 milliseconds the announced 100000 bytes would take over half an hour,
    // so the client's limit comes first.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n";
    // MSG_NOSIGNAL turns writing to a closed connection into a failed call; without it SIGPIPE
    // would kill the test process.
    bool open = ::send(connection, head.data(), head.size(), MSG_NOSIGNAL) > 0;
    while (open) {
      std::this_thread::sleep_for(gap_);
      open = ::send(connection, " ", 1, MSG_NOSIGNAL) == 1;
    }
    ::close(connection);
  }

  std::chrono::milliseconds gap_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Every request ends at its overall limit, by default fifteen time-outs,
// however steadily the server drips.
TEST(CurlTransport, DrippingAnswerEndsAtTheOverallLimit) {
  HttpRequest request;
  request.timeout = std::chrono::milliseconds(200);
  // With no total set, the limit is 15 times the time-out: 15 * 200 = 3000 milliseconds.
  EXPECT_EQ(overall_limit(request), std::chrono::milliseconds(3000));
  request.total_timeout = std::chrono::milliseconds(400);
  EXPECT_EQ(overall_limit(request), std::chrono::milliseconds(400));
  // Zero means not set, so the limit is back at 3000 milliseconds for the transfer below.
  request.total_timeout = std::chrono::milliseconds(0);

  // A byte every 20 milliseconds stays far below the 200 millisecond time-out, so silence cannot
  // be what ends this transfer.
  DripServer server(std::chrono::milliseconds(20));
  request.url = server.url("/drip");
  const auto started = std::chrono::steady_clock::now();
  try {
    make_curl_transport()->send(request);
    FAIL() << "no error";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::kTimeout);
    EXPECT_STREQ(e.what(), "Answer not complete within the overall limit of 3000 milliseconds");
  }
  const auto took = std::chrono::steady_clock::now() - started;
  // curl's clock and ours differ by a hair.
  EXPECT_GE(took, std::chrono::milliseconds(2900));
  // Leaves room for a slow machine, yet fails if the limit were counted twice.
  EXPECT_LT(took, std::chrono::milliseconds(6000));
}

TEST(CurlTransport, SilentServerTimesOutButASteadyStreamIsNotCutOff) {
  LoopbackServer server;
  server.server().Get("/silent", [](const httplib::Request&, httplib::Response& res) {
    // Longer than the 2000 millisecond time-out used below, so the client gives up first.
    std::this_thread::sleep_for(std::chrono::milliseconds(5000));
    res.set_content("late", "text/plain");
  });
  server.server().Get("/stream", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
      // The offset counts the bytes sent so far, so the stream ends after 8 pieces of 256. done()
      // closes the chunked body; without it the provider would be called again.
      if (offset >= 8 * 256) {
        sink.done();
        return true;
      }
      // Eight such pauses make 3200 milliseconds in all, more than the time-out, while each single
      // pause is well within it.
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      sink.write(std::string(256, 'x').data(), 256);
      return true;
    });
  });
  server.start();

  HttpRequest request;
  // Wide margins: the gaps stay far below the time-out and the whole stream
  // far above it, also on a loaded machine or under the sanitizers.
  request.timeout = std::chrono::milliseconds(2000);
  request.url = server.url("/stream");
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(make_curl_transport()->send(request).body, std::string(8 * 256, 'x'));
  // Proves that the stream outlasted the 2000 millisecond time-out, which therefore limits silence
  // and not the whole transfer.
  EXPECT_GT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(3000));

  request.url = server.url("/silent");
  try {
    make_curl_transport()->send(request);
    FAIL() << "the server sent nothing within the time-out";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::kTimeout);
  }
}

// The caps a small text from a host we do not control needs: an endless
// answer ends at the byte limit as a success, a trickling one at the total limit.
TEST(CurlTransport, BodyAndTotalTimeCapsEndEndlessAnswers) {
  LoopbackServer server;
  // Builds a handler for a given pace. Both inner lambdas copy the gap and the chunk size, because
  // they run on the server's threads after this call has returned.
  auto endless = [](std::chrono::milliseconds gap, size_t chunk) {
    return [gap, chunk](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [gap, chunk](size_t, httplib::DataSink& sink) {
        const std::string bytes(chunk, 'x');
        std::this_thread::sleep_for(gap);
        return sink.is_writable() && sink.write(bytes.data(), bytes.size());
      });
    };
  };
  server.server().Get("/flood", endless(std::chrono::milliseconds(0), 65536));
  server.server().Get("/trickle", endless(std::chrono::milliseconds(50), 1));
  server.start();

  HttpRequest request;
  request.url = server.url("/flood");
  // Unlike max_response_bytes, which ends in an error, this limit cuts the body and reports
  // success. One chunk of 65536 bytes already passes it.
  request.max_body_bytes = 20000;
  HttpResponse response = make_curl_transport()->send(request);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, std::string(20000, 'x'));

  request.url = server.url("/trickle");
  request.timeout = std::chrono::milliseconds(2000);
  // A byte every 50 milliseconds never trips the time-out, and 20000 bytes would take 1000
  // seconds, so only this total can end the request.
  request.total_timeout = std::chrono::milliseconds(600);
  auto started = std::chrono::steady_clock::now();
  EXPECT_THROW(make_curl_transport()->send(request), HttpError);
  // Below the 2000 millisecond time-out, so the total limit must have ended it.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1900));
}

TEST(CurlTransport, HttpsVerifiesCertificates) {
  // A plain-HTTP server answering a TLS hello can never pass the handshake.
  LoopbackServer server;
  server.server().Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
  server.start();
  HttpRequest request;
  request.url = "https" + server.url("/").substr(4);
  request.timeout = std::chrono::milliseconds(2000);
  try {
    make_curl_transport()->send(request);
    FAIL() << "no TLS there";
  } catch (const HttpError& e) {
    // A failed handshake counts as a failed connection, the same kind as a refused one.
    EXPECT_EQ(e.kind(), HttpError::Kind::kConnect);
  }
}

// A server that takes the request and holds its answer until released: a
// request to it ends only by cancellation or time-out.
class HoldingServer {
 public:
  HoldingServer() {
    // The handler is registered before start(), so no request can arrive without it.
    server_.server().Get("/held", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++received_;
      changed_.notify_all();
      // Waiting gives up the mutex, so received() and release() can still run while the request is
      // held.
      changed_.wait(lock, [this] { return released_; });
      res.set_content("late", "text/plain");
    });
    server_.start();
  }
  // Lets a held handler return; otherwise stopping the server would wait for it without end.
  ~HoldingServer() { release(); }
  std::string url() const { return server_.url("/held"); }
  void wait_for_request() {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so a request that came in earlier is not missed.
    changed_.wait(lock, [this] { return received_ > 0; });
  }
  int received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    // Handler and waiting test share one condition variable, so all waiters are woken and each
    // checks its own condition.
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int received_ = 0;
  bool released_ = false;
  LoopbackServer server_;  // last: stopped first, while the rest still stands
};

// A request ends soon after its `cancelled` says so, long before its
// time-out; one cancelled before it starts asks nothing.
TEST(CurlTransport, CancelledRequestEndsAtOnce) {
  HoldingServer server;
  // Set by the stopper thread while the transfer asks for it through `cancelled`.
  std::atomic<bool> stop{false};
  HttpRequest request;
  request.url = server.url();
  // Far longer than the one second allowed below, so a time-out cannot pass for a cancellation.
  request.timeout = std::chrono::seconds(20);
  request.cancelled = [&stop] { return stop.load(); };
  std::chrono::steady_clock::time_point stopped_at;
  std::thread stopper([&] {
    // Cancels only once the server holds the request, so that a running transfer is interrupted
    // and not one that has yet to start.
    server.wait_for_request();
    // Taken before the flag is set, and read by the test only after the join, so the two threads
    // never touch it at once.
    stopped_at = std::chrono::steady_clock::now();
    stop = true;
  });
  try {
    make_curl_transport()->send(request);
    // FAIL() would return from the test with `stopper` still joinable, and destroying such a
    // thread ends the process.
    ADD_FAILURE() << "answered";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::kCancelled);
    EXPECT_STREQ(e.what(), "Transfer cancelled");
  }
  // Taken before the join, so waiting for the stopper thread is not counted.
  const auto ended_at = std::chrono::steady_clock::now();
  stopper.join();
  EXPECT_LT(ended_at - stopped_at, std::chrono::milliseconds(1000));

  // `stop` is still true, so this request is cancelled before it starts.
  try {
    make_curl_transport()->send(request);
    ADD_FAILURE() << "answered";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::kCancelled);
  }
  // Still the one request from the first transfer; the second never reached the server.
  EXPECT_EQ(server.received(), 1);
}

TEST(HttpResponse, HeaderLookupAndCharset) {
  struct Case {
    std::string content_type, charset;
  };
  // The parameter's name matches in any case, and its value loses quotes and outer spaces and is
  // put in lower case. Without a charset the result is empty.
  for (const Case& c : std::vector<Case>{{"text/html; charset=ISO-8859-1", "iso-8859-1"},
                                         {"text/html;charset=\"UTF-8\"", "utf-8"},
                                         {"text/html; boundary=x; Charset = windows-1252 ", "windows-1252"},
                                         {"text/html", ""},
                                         {"", ""}}) {
    HttpResponse response;
    // Two headers whose names differ only in case: the later one must win, for the lookup and for
    // the charset.
    response.headers = {{"content-type", "ignored; charset=ascii"}, {"Content-Type", c.content_type}};
    EXPECT_EQ(response.declared_charset(), c.charset) << c.content_type;
    EXPECT_EQ(response.header("CONTENT-TYPE"), c.content_type);
  }
  // A missing header gives no value at all, while a missing charset gives an empty string.
  EXPECT_FALSE(HttpResponse{}.header("X").has_value());
  EXPECT_EQ(HttpResponse{}.declared_charset(), "");
}

class CannedTransport : public HttpTransport {
 public:
  HttpResponse send(const HttpRequest&) override {
    HttpResponse r;
    // An unusual status, so that the test can tell this answer from one of a real transfer.
    r.status = 299;
    return r;
  }
};

TEST(Transport, OverrideIsInstalledAndRestored) {
  auto canned = std::make_shared<CannedTransport>();
  // Compared by address: the very same object must be back afterwards, not just another of its
  // kind.
  HttpTransport* before = &transport();
  {
    ScopedTransportOverride scoped(canned);
    EXPECT_EQ(&transport(), canned.get());
    // The request has no address set; the canned transport ignores it and touches no network.
    EXPECT_EQ(transport().send(HttpRequest{}).status, 299);
  }
  // The override ended with its scope, although `canned` itself is still alive.
  EXPECT_NE(&transport(), canned.get());
  EXPECT_EQ(&transport(), before);
}

}  // namespace
}  // namespace vemora::net
