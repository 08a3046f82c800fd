// SPDX-License-Identifier: BSD-3-Clause
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "net/http.h"

namespace vemora::net {
namespace {

// A passive-mode FTP server for one client at a time on 127.0.0.1: just the
// commands curl sends to fetch a file. It serves `files` by path.
class LoopbackFtpServer {
 public:
  // The control socket listens before the thread starts, so port() is valid at once and an early
  // client waits in the backlog until accept() takes it.
  explicit LoopbackFtpServer(std::map<std::string, std::string> files) : files_(std::move(files)) {
    control_ = listen_on_loopback(port_);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackFtpServer() {
    // The flag goes up first, then shutdown() wakes a blocked accept(), and only then can join()
    // return. A session still open holds join() until its client leaves.
    stop_ = true;
    ::shutdown(control_, SHUT_RDWR);
    ::close(control_);
    thread_.join();
  }
  int port() const { return port_; }

 private:
  static int listen_on_loopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname() below reads back which one, in
    // network byte order.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, 4);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
  }
  static void say(int fd, const std::string& line) {
    const std::string text = line + "\r\n";
    (void)!::write(fd, text.data(), text.size());
  }
  // Reads byte by byte so that nothing after the line is swallowed. It drops the CR and returns
  // false when the connection ends, even if part of a line was read.
  static bool read_line(int fd, std::string& line) {
    line.clear();
    char c = 0;
    while (::read(fd, &c, 1) == 1) {
      if (c == '\n') return true;
      if (c != '\r') line += c;
    }
    return false;
  }

  void serve() {
    while (!stop_) {
      int client = ::accept(control_, nullptr, nullptr);
      // The listener shut down by the destructor makes accept() fail, which ends the loop.
      if (client < 0) return;
      session(client);
      ::close(client);
    }
  }

  void session(int client) {
    say(client, "220 ready");
    int data_listener = -1;
    std::string cwd;
    std::string line;
    while (read_line(client, line)) {
      const std::string command = line.substr(0, line.find(' '));
      // Without a space the argument is empty; npos + 1 would wrap to 0 and give the whole line
      // instead.
      const std::string argument = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
      if (command == "USER") {
        say(client, "331 password please");
      } else if (command == "PASS") {
        say(client, "230 logged in");
      } else if (command == "PWD") {
        say(client, "257 \"/\"");
      } else if (command == "CWD") {
        // The path grows by one step per CWD: "CWD pub" gives "/pub", and "RETR obs.txt" then
        // looks up "/pub/obs.txt", a key of files_.
        cwd += "/" + argument;
        say(client, "250 ok");
      } else if (command == "TYPE") {
        say(client, "200 ok");
      } else if (command == "EPSV") {
        int data_port = 0;
        // Listens before the reply names the port, since the client may connect as soon as it
        // reads it.
        data_listener = listen_on_loopback(data_port);
        say(client, "229 Entering Extended Passive Mode (|||" + std::to_string(data_port) + "|)");
      } else if (command == "SIZE") {
        auto file = files_.find(cwd + "/" + argument);
        say(client, file == files_.end() ? "550 no such file" : "213 " + std::to_string(file->second.size()));
      } else if (command == "RETR") {
        auto file = files_.find(cwd + "/" + argument);
        // A transfer needs an EPSV before it; -1 means that no data port is open.
        if (file == files_.end() || data_listener < 0) {
          say(client, "550 no such file");
          continue;
        }
        say(client, "150 sending");
        int data = ::accept(data_listener, nullptr, nullptr);
        (void)!::write(data, file->second.data(), file->second.size());
        ::close(data);
        ::close(data_listener);
        // Each data port serves one transfer. The reset also keeps the cleanup after the loop from
        // closing the descriptor twice.
        data_listener = -1;
        say(client, "226 done");
      } else if (command == "QUIT") {
        say(client, "221 bye");
        break;
      } else {
        say(client, "502 not here");
      }
    }
    if (data_listener >= 0) ::close(data_listener);
  }

  std::map<std::string, std::string> files_;
  int control_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(CurlTransport, FtpDownloadsOnlyWhenAllowedAndReadAsOk) {
  const std::string lines = "     K24P05T  C2024 08 13.26290 23 52 45.15 -00 55 12.9          19.6 GVEN027M22\n";
  LoopbackFtpServer server({{"/pub/obs.txt", lines}});
  HttpRequest request;
  request.url = "ftp://127.0.0.1:" + std::to_string(server.port()) + "/pub/obs.txt";
  request.timeout = std::chrono::milliseconds(5000);

  // The server does have this file, so the error comes from allow_ftp not being set.
  EXPECT_THROW(make_curl_transport()->send(request), HttpError);

  request.allow_ftp = true;
  HttpResponse response = make_curl_transport()->send(request);
  // FTP's own closing reply is 226; the transport reports a finished download as 200.
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, lines);

  request.url = "ftp://127.0.0.1:" + std::to_string(server.port()) + "/pub/missing.txt";
  // The server's 550 must surface as an error, not as an empty body.
  EXPECT_THROW(make_curl_transport()->send(request), HttpError);
}

}  // namespace
}  // namespace vemora::net
