// SPDX-License-Identifier: BSD-3-Clause
// The guard that every test process runs under (offline_guard.cc): what it
// refuses, what it records, and what it lets through. Only under ctest is it
// loaded; run alone, the program says so and skips, since without the guard
// these calls would really try the network.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/http.h"
#include "tests/base/scoped_env.h"
#include "tests/base/temp_dir.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;

sockaddr_in ipv4(const char* host, unsigned port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, host, &address.sin_addr);
  return address;
}

sockaddr_in6 ipv6(const char* host, unsigned port) {
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET6, host, &address.sin6_addr);
  return address;
}

// errno of a connect from a fresh socket of the address's family, 0 on success.
template <class Address>
int connect_error(int type, const Address& address) {
  const int fd = ::socket(reinterpret_cast<const sockaddr*>(&address)->sa_family, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return -errno;
  const int done = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int error = done == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

class OfflineGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::dlsym(RTLD_DEFAULT, "vemora_offline_guard_active") == nullptr) {
      GTEST_SKIP() << "not under the offline guard (ctest preloads it)";
    }
    folder_ = temp_.emplace("vemora_offline_guard_").path();
    // Records of this test go to its own folder, not to the run's.
    guard_dir_.emplace("VEMORA_OFFLINE_GUARD_DIR", folder_.string());
  }
  void TearDown() override {
    guard_dir_.reset();
    temp_.reset();
  }

  // What each record says was tried, in order.
  std::vector<std::string> recorded() const {
    std::vector<std::string> lines;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) lines.push_back(line.substr(0, line.find('\t')));
    }
    return lines;
  }
  std::string record_text() const {
    std::string text;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      std::ifstream in(entry.path());
      text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return text;
  }

  std::optional<testing_support::TempDir> temp_;
  fs::path folder_;
  std::optional<testing_support::ScopedEnv> guard_dir_;
};

TEST_F(OfflineGuard, RefusesAndRecordsWhatWouldLeaveTheMachine) {
  struct Case {
    const char* name;
    std::function<int()> attempt;
    int expected_error;
    const char* record;  // nullptr: nothing recorded
  };
  const Case cases[] = {
      {"stream to a public address", [] { return connect_error(SOCK_STREAM, ipv4("192.0.2.1", 80)); }, ENETUNREACH,
       "connection to 192.0.2.1:80"},
      {"stream over IPv6", [] { return connect_error(SOCK_STREAM, ipv6("2001:db8::1", 443)); }, ENETUNREACH,
       "connection to [2001:db8::1]:443"},
      {"datagram socket towards a name server", [] { return connect_error(SOCK_DGRAM, ipv4("192.0.2.53", 53)); },
       ENETUNREACH, "name server asked: 192.0.2.53:53"},
      // A browser's route probe sends nothing; refused so nothing can follow.
      {"datagram socket towards anything else", [] { return connect_error(SOCK_DGRAM, ipv6("2001:db8::8", 443)); },
       ENETUNREACH, nullptr},
      {"datagram sent to a public address",
       [] {
         const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
         const sockaddr_in to = ipv4("192.0.2.9", 9);
         const ssize_t sent = ::sendto(fd, "x", 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
         const int error = sent < 0 ? errno : 0;
         ::close(fd);
         return error;
       },
       ENETUNREACH, "datagram to 192.0.2.9:9"},
      {"name looked up",
       [] {
         addrinfo* found = nullptr;
         const int status = ::getaddrinfo("www.minorplanetcenter.net", "443", nullptr, &found);
         if (found) ::freeaddrinfo(found);
         return status;
       },
       EAI_NONAME, "name looked up: www.minorplanetcenter.net"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(c.attempt(), c.expected_error) << c.name;
    if (c.record) expected.push_back(c.record);
  }
  EXPECT_EQ(recorded(), expected);
  // Each record names the process and the test it belongs to.
  const std::string text = record_text();
  const std::string first = text.substr(0, text.find('\n'));
  const std::string by = first.substr(first.find('\t') + 1);
  EXPECT_TRUE(by.starts_with(fs::read_symlink("/proc/self/exe").string() + " ")) << first;
  EXPECT_NE(by.find('\t'), std::string::npos) << first;
}

TEST_F(OfflineGuard, LoopbackAndLocalNamesPass) {
  // Bound but not listening: a connection is refused by the kernel, not the guard.
  const int bound = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local = ipv4("127.0.0.1", 0);
  ASSERT_EQ(::bind(bound, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
  socklen_t size = sizeof local;
  ASSERT_EQ(::getsockname(bound, reinterpret_cast<sockaddr*>(&local), &size), 0);
  EXPECT_EQ(connect_error(SOCK_STREAM, local), ECONNREFUSED);
  ::close(bound);
  for (const char* name : {"localhost", "127.0.0.1", "::1"}) {
    addrinfo* found = nullptr;
    EXPECT_EQ(::getaddrinfo(name, "80", nullptr, &found), 0) << name;
    if (found) ::freeaddrinfo(found);
  }
  EXPECT_EQ(recorded(), std::vector<std::string>{});
}

// The programs' requests go through libcurl, whose resolver runs on a thread
// of its own: the guard catches the name there too.
TEST_F(OfflineGuard, CatchesTheHttpTransport) {
  struct Case {
    const char* url;
    const char* record;
  };
  for (const Case& c : {Case{"https://www.minorplanetcenter.net/", "name looked up: www.minorplanetcenter.net"},
                        Case{"http://192.0.2.1:9/", "connection to 192.0.2.1:9"}}) {
    net::HttpRequest request;
    request.url = c.url;
    request.timeout = std::chrono::seconds(5);
    try {
      (void)net::make_curl_transport()->send(request);
      ADD_FAILURE() << c.url << ": answered";
    } catch (const net::HttpError& e) {
      EXPECT_EQ(e.kind(), net::HttpError::Kind::kConnect) << c.url << ": " << e.what();
      EXPECT_TRUE(e.host_unreachable()) << c.url << ": " << e.what();
    }
    const auto lines = recorded();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.record), lines.end()) << c.url;
  }
}

}  // namespace
}  // namespace vemora
