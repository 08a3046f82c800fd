// SPDX-License-Identifier: BSD-3-Clause
// Loaded into every process of a test run (ctest sets LD_PRELOAD from the
// build's CTestCustom.cmake), the programs and browsers the tests start
// included: nothing may reach beyond loopback. Whatever would leave the
// machine is refused as an unreachable network would refuse it, and written
// to VEMORA_OFFLINE_GUARD_DIR, which the run's last step reads and fails on.
//
// Caught: a stream connection to any address but loopback; a datagram sent
// to one; a datagram socket connected to port 53 (the first step of a name
// lookup); a name looked up through the C library that is neither a numeric
// address nor localhost. The C library's own lookups connect through an
// internal entry, so names are caught where they are asked, not at the
// socket. A datagram socket connected elsewhere sends nothing yet (browsers
// connect one to learn the route); its connect is refused, so nothing can
// leave through it, and it is not recorded.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class Function>
Function next_symbol(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Addresses that stay on this machine, or carry no network at all (Unix
// sockets, netlink, AF_UNSPEC to disconnect a datagram socket).
bool stays_local(const sockaddr* address) {
  if (address == nullptr) return true;
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    const std::uint32_t host = ntohl(in->sin_addr.s_addr);
    return (host >> 24) == 127 || host == INADDR_ANY;
  }
  if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr) || IN6_IS_ADDR_UNSPECIFIED(&in6->sin6_addr)) return true;
    return IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && in6->sin6_addr.s6_addr[12] == 127;
  }
  return true;
}

std::string address_text(const sockaddr* address) {
  char host[INET6_ADDRSTRLEN] = "?";
  unsigned port = 0;
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    ::inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    port = ntohs(in->sin_port);
    return std::string(host) + ":" + std::to_string(port);
  }
  const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
  ::inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
  port = ntohs(in6->sin6_port);
  return "[" + std::string(host) + "]:" + std::to_string(port);
}

unsigned port_of(const sockaddr* address) {
  if (address->sa_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port);
  return ntohs(reinterpret_cast<const sockaddr_in6*>(address)->sin6_port);
}

std::string read_proc(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < 8192) text.append(buffer, got);
  ::close(fd);
  return text;
}

std::string command_line(pid_t pid) {
  std::string text = read_proc("/proc/" + std::to_string(pid) + "/cmdline");
  while (!text.empty() && text.back() == '\0') text.pop_back();
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  if (text.size() > 300) text = text.substr(0, 300) + "...";
  return text;
}

pid_t parent_of(pid_t pid) {
  // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
  const std::string stat = read_proc("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  return static_cast<pid_t>(std::strtol(stat.c_str() + close + 3, nullptr, 10));
}

// The test: the process ctest started, among this one and its ancestors.
std::string test_of_this_process() {
  pid_t pid = ::getpid();
  for (int depth = 0; depth < 64 && pid > 1; ++depth) {
    const pid_t parent = parent_of(pid);
    if (parent <= 1) break;
    std::string name = read_proc("/proc/" + std::to_string(parent) + "/comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    if (name == "ctest") return command_line(pid);
    pid = parent;
  }
  return "(no ctest above it)";
}

void record(const std::string& what) {
  const char* folder = std::getenv("VEMORA_OFFLINE_GUARD_DIR");
  // One line a record: what, the process, its test; offline_check.sh sums them up.
  const std::string line = what + "\t" + command_line(::getpid()) + "\t" + test_of_this_process() + "\n";
  if (folder == nullptr || *folder == '\0') {
    (void)!::write(2, line.data(), line.size());
    return;
  }
  const std::string path = std::string(folder) + "/" + std::to_string(::getpid()) + ".log";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    (void)!::write(2, line.data(), line.size());
    return;
  }
  (void)!::write(fd, line.data(), line.size());
  ::close(fd);
}

int socket_type(int fd) {
  int type = 0;
  socklen_t size = sizeof type;
  if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0) return 0;
  return type;
}

int refuse() {
  errno = ENETUNREACH;
  return -1;
}

bool numeric_or_local_name(const char* name) {
  if (name == nullptr) return true;
  const std::string text(name);
  if (text == "localhost" || text == "localhost." || text.ends_with(".localhost") || text == "ip6-localhost") {
    return true;
  }
  const std::string host = text.substr(0, text.find('%'));  // an IPv6 scope
  unsigned char buffer[sizeof(in6_addr)];
  return ::inet_pton(AF_INET, host.c_str(), buffer) == 1 || ::inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

}  // namespace

extern "C" {

// Lets a test see that it runs under the guard.
__attribute__((visibility("default"))) int vemora_offline_guard_active() { return 1; }

__attribute__((visibility("default"))) int connect(int fd, const sockaddr* address, socklen_t length) {
  static const auto real = next_symbol<int (*)(int, const sockaddr*, socklen_t)>("connect");
  if (stays_local(address)) return real(fd, address, length);
  const int type = socket_type(fd);
  if (type == SOCK_DGRAM) {
    if (port_of(address) == 53) record("name server asked: " + address_text(address));
    return refuse();
  }
  record("connection to " + address_text(address));
  return refuse();
}

__attribute__((visibility("default"))) ssize_t sendto(int fd, const void* data, size_t size, int flags,
                                                      const sockaddr* address, socklen_t length) {
  static const auto real =
      next_symbol<ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t)>("sendto");
  if (stays_local(address)) return real(fd, data, size, flags, address, length);
  record("datagram to " + address_text(address));
  return refuse();
}

__attribute__((visibility("default"))) ssize_t sendmsg(int fd, const msghdr* message, int flags) {
  static const auto real = next_symbol<ssize_t (*)(int, const msghdr*, int)>("sendmsg");
  const auto* address = static_cast<const sockaddr*>(message ? message->msg_name : nullptr);
  if (stays_local(address)) return real(fd, message, flags);
  record("datagram to " + address_text(address));
  return refuse();
}

__attribute__((visibility("default"))) int sendmmsg(int fd, mmsghdr* messages, unsigned int count, int flags) {
  static const auto real = next_symbol<int (*)(int, mmsghdr*, unsigned int, int)>("sendmmsg");
  for (unsigned int i = 0; i < count; ++i) {
    const auto* address = static_cast<const sockaddr*>(messages[i].msg_hdr.msg_name);
    if (!stays_local(address)) {
      record("datagram to " + address_text(address));
      return refuse();
    }
  }
  return real(fd, messages, count, flags);
}

__attribute__((visibility("default"))) int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                                                       addrinfo** result) {
  static const auto real =
      next_symbol<int (*)(const char*, const char*, const addrinfo*, addrinfo**)>("getaddrinfo");
  if (numeric_or_local_name(node)) return real(node, service, hints, result);
  record("name looked up: " + std::string(node));
  return EAI_NONAME;
}

__attribute__((visibility("default"))) hostent* gethostbyname(const char* name) {
  static const auto real = next_symbol<hostent* (*)(const char*)>("gethostbyname");
  if (numeric_or_local_name(name)) return real(name);
  record("name looked up: " + std::string(name));
  h_errno = HOST_NOT_FOUND;
  return nullptr;
}

__attribute__((visibility("default"))) hostent* gethostbyname2(const char* name, int family) {
  static const auto real = next_symbol<hostent* (*)(const char*, int)>("gethostbyname2");
  if (numeric_or_local_name(name)) return real(name, family);
  record("name looked up: " + std::string(name));
  h_errno = HOST_NOT_FOUND;
  return nullptr;
}

__attribute__((visibility("default"))) int gethostbyname_r(const char* name, hostent* entry, char* buffer,
                                                           size_t size, hostent** result, int* error) {
  static const auto real =
      next_symbol<int (*)(const char*, hostent*, char*, size_t, hostent**, int*)>("gethostbyname_r");
  if (numeric_or_local_name(name)) return real(name, entry, buffer, size, result, error);
  record("name looked up: " + std::string(name));
  *result = nullptr;
  *error = HOST_NOT_FOUND;
  return ENOENT;
}

__attribute__((visibility("default"))) int gethostbyname2_r(const char* name, int family, hostent* entry,
                                                            char* buffer, size_t size, hostent** result,
                                                            int* error) {
  static const auto real =
      next_symbol<int (*)(const char*, int, hostent*, char*, size_t, hostent**, int*)>("gethostbyname2_r");
  if (numeric_or_local_name(name)) return real(name, family, entry, buffer, size, result, error);
  record("name looked up: " + std::string(name));
  *result = nullptr;
  *error = HOST_NOT_FOUND;
  return ENOENT;
}

}  // extern "C"
