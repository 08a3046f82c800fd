// SPDX-License-Identifier: BSD-3-Clause
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"
#include "tests/net/loopback_server.h"

// vemora_cli against WAMO endpoints that misbehave: one that moved, one that
// answers a gzip bomb and one that drips its answer. Each is a loopback
// server of the test; the real answers come from the simulator.
namespace vemora::cli::testing {
namespace {

using sim::testing::SimProcess;
using sim::testing::TempDir;
using testing_support::gzip;
using testing_support::LoopbackServer;

const std::string PT5 = sim::testing::sim_data("wamo_data/NEOs.jl_2024PT5.txt");

// Answers every connection with a header announcing a long body, then one
// byte of it every 20 ms until the client goes away.
class DripServer {
 public:
  DripServer() {
    listener_ = testing_support::listen_on_loopback(8, port_);
    thread_ = std::thread([this] { serve(); });
  }
  ~DripServer() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int connections() const { return connections_; }

 private:
  void serve() {
    while (!stop_) {
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      ++connections_;
      testing_support::read_request_head(connection);
      const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n{";
      bool open = ::send(connection, head.data(), head.size(), MSG_NOSIGNAL) > 0;
      while (open && !stop_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        open = ::send(connection, " ", 1, MSG_NOSIGNAL) == 1;
      }
      ::close(connection);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

class CliHostileServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sim_ = new SimProcess({"--data", sim::testing::sim_data("wamo_data")}); }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  void SetUp() override {
    sim_->admin_post("/admin/reset", nlohmann::json::object());
    std::filesystem::create_directories(work_.path() / "root");
    const auto pt5 = sim::testing::read_lines(PT5);
    lines_.assign(pt5.begin(), pt5.begin() + 3);
    std::ofstream in(work_.path() / "in.txt");
    for (const auto& line : lines_) in << line << '\n';
  }

  std::string sim_wamo() const { return "http://127.0.0.1:" + std::to_string(sim_->port()) + "/api/wamo"; }
  std::map<std::string, std::string> env() const {
    // The simulator's observatory list serves the runs that find lines.
    return {{"VEMORA_ROOT", (work_.path() / "root").string()},
            {"VEMORA_MPC_URL", "http://127.0.0.1:" + std::to_string(sim_->port())}};
  }
  CliRun run(const std::vector<std::string>& args) const { return run_cli(args, env(), work_.path()); }
  std::vector<std::vector<std::string>> table() const {
    return parse_csv(read_text(work_.path() / "wamo_results_table.csv"));
  }
  std::string cache_entries() const {
    const CliRun info = run({"--cache-info"});
    const auto at = info.out.find("\nEntries: ");
    return info.out.substr(at + 10, info.out.find('\n', at + 1) - at - 10);
  }

  static inline SimProcess* sim_ = nullptr;
  TempDir work_;
  std::vector<std::string> lines_;
};

// A plain http endpoint moved to another port: a 301 is not followed for a
// request that carries the lines, the rows say where it went, and no answer
// is stored; a 307 keeps the lines and is followed.
TEST_F(CliHostileServer, MovedEndpointIsNamedAndNothingIsCached) {
  LoopbackServer old_endpoint;
  for (int status : {301, 302, 303, 307}) {
    old_endpoint.server().Get("/moved" + std::to_string(status), [this, status](const httplib::Request&,
                                                                                 httplib::Response& res) {
      res.set_redirect(sim_wamo(), status);
    });
  }
  old_endpoint.start();

  for (int status : {301, 302, 303}) {
    SCOPED_TRACE(status);
    const CliRun moved = run({"--input-file", "in.txt", "--api-url", old_endpoint.url("/moved" + std::to_string(status))});
    const std::string reason = "WAMO endpoint moved to " + sim_wamo() + ": set --api-url";
    EXPECT_EQ(moved.exit_code, 1);
    EXPECT_EQ(moved.err, "WAMO answered no line: " + reason + "\n");
    const auto rows = table();
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i][3], "error");
      EXPECT_EQ(rows[i][16], reason);
    }
    EXPECT_EQ(cache_entries(), "0");
  }
  // Nothing reached the real endpoint: no request was sent again without its body.
  EXPECT_EQ(sim_->admin_get("/admin/stats")["services"].value("wamo", nlohmann::json::object()).value("requests", 0),
            0);

  const CliRun followed = run({"--input-file", "in.txt", "--api-url", old_endpoint.url("/moved307")});
  EXPECT_EQ(followed.exit_code, 0) << followed.err;
  EXPECT_NE(followed.out.find("Input lines: 3\nFound: 3\n"), std::string::npos) << followed.out;
}

// A few kilobytes that inflate to 64 MiB: past the bound of the request the
// answer fails as any failed answer does (halves, single lines), and the
// run ends with an error row per line instead of aborting.
TEST_F(CliHostileServer, CompressedBombBecomesErrorRows) {
  const std::string bomb = gzip(std::string(std::size_t{64} << 20, ' '));
  LoopbackServer server;
  std::atomic<int> asked{0};
  server.server().Get("/api/wamo", [&](const httplib::Request&, httplib::Response& res) {
    ++asked;
    res.set_header("Content-Encoding", "gzip");
    res.set_content(bomb, "application/octet-stream");
  });
  server.start();

  const CliRun r =
      run({"--input-file", "in.txt", "--no-cache", "--retry-wait", "0", "--api-url", server.url("/api/wamo")});
  EXPECT_EQ(r.exit_code, 1);
  const std::string reason = "WAMO answer larger than 1114112 bytes for 1 line(s)";
  EXPECT_EQ(r.err, "WAMO answered no line: " + reason + "\n");
  const auto rows = table();
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][17], lines_[i - 1]);
    EXPECT_EQ(rows[i][16], reason);
  }
  // 3 lines: 3 attempts, then 1 + 2 lines: one single query and 3 attempts
  // of two lines before their single queries.
  EXPECT_EQ(asked.load(), 3 + 1 + 3 + 2);
}

// With --timeout 1 a request for one line may take 3 s in all, however
// steadily the server keeps sending.
TEST_F(CliHostileServer, DrippingAnswerEndsAtTheRequestsOverallLimit) {
  DripServer server;
  const auto started = std::chrono::steady_clock::now();
  const CliRun r = run({lines_[0], "--no-cache", "--timeout", "1", "--api-url", server.url("/api/wamo")});
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "WAMO answered no line: Answer not complete within the overall limit of 3000 milliseconds\n");
  EXPECT_EQ(server.connections(), 1);
  EXPECT_GE(took, std::chrono::milliseconds(2900));
  EXPECT_LT(took, std::chrono::seconds(20));
}

}  // namespace
}  // namespace vemora::cli::testing
