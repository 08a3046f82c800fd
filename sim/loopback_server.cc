// SPDX-License-Identifier: BSD-3-Clause
#include "sim/loopback_server.h"

#include "sim/answer_encoding.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

namespace vemora::sim {
namespace {

// Limits each single wait for the socket, not the whole request; a client that keeps sending small
// pieces can take longer.
constexpr int IO_TIMEOUT_MS = 10000;

// The stream the library reads the request from and writes the answer to. It borrows the socket
// and never closes it; process_and_close_socket does that. After drop(), read and write return -1
// at once, which is how an answer is held back although the handler returned normally.
class ConnectionStream : public httplib::Stream {
 public:
  explicit ConnectionStream(socket_t sock) : sock_(sock) {}

  bool is_readable() const override { return wait_for(POLLIN); }
  bool is_writable() const override { return !dropped_ && wait_for(POLLOUT); }

  ssize_t read(char* ptr, size_t size) override {
    if (dropped_ || !wait_for(POLLIN)) return -1;
    for (;;) {
      ssize_t n = ::recv(sock_, ptr, size, 0);
      // A signal that interrupts the call is not a connection error, so the call is repeated.
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (dropped_ || !wait_for(POLLOUT)) return -1;
    for (;;) {
      // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE,
      // which by default ends the process.
      ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { address_of(::getpeername, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { address_of(::getsockname, ip, port); }
  socket_t socket() const override { return sock_; }

  // Nothing more is read or written; the socket itself is closed once the
  // handler has returned, so whatever the handler counts after asking for
  // the drop is counted before the client can see the connection end.
  void drop() { dropped_ = true; }

 private:
  bool wait_for(short events) const {
    pollfd pfd{sock_, events, 0};
    for (;;) {
      int n = ::poll(&pfd, 1, IO_TIMEOUT_MS);
      if (n < 0 && errno == EINTR) continue;
      // A hang-up also counts as ready, so that the following recv can deliver remaining data or
      // report the end. A timeout gives n == 0 and therefore false.
      return n > 0 && (pfd.revents & (events | POLLHUP)) != 0;
    }
  }

  // Shared by the local and remote lookups, which differ only in the socket call passed in. On
  // failure, or for a socket that is not IPv4, the results stay an empty address and port -1.
  template <class Getter>
  void address_of(Getter getter, std::string& ip, int& port) const {
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    ip.clear();
    port = -1;
    if (getter(sock_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET) return;
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof(text)) != nullptr) ip = text;
    port = ntohs(addr.sin_port);
  }

  socket_t sock_;
  bool dropped_ = false;
};

// Both belong to the request this thread is serving. Handlers reach them through static functions,
// which therefore work only on the thread that runs the handler.
thread_local ConnectionStream* current_stream = nullptr;
thread_local std::string current_accept_encoding;

std::optional<std::size_t> parse_length(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // At most 18 digits are accepted, so the value stays below 10^18 and cannot overflow 64 bits in
  // the loop.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

// Reads the body of a GET request, which the library would leave unread.
void read_get_body(httplib::Stream& strm, httplib::Request& req) {
  // Problems below are not answered here; they are noted in a request header, and the handler has
  // to look for it before it uses the body.
  if (req.method != "GET") return;
  if (req.has_header("Transfer-Encoding")) {
    req.set_header(BODY_ERROR_HEADER, "chunked GET bodies are not supported");
    return;
  }
  if (!req.has_header("Content-Length")) return;
  auto length = parse_length(req.get_header_value("Content-Length"));
  if (!length) {
    req.set_header(BODY_ERROR_HEADER, "bad Content-Length");
    return;
  }
  // Checked before the resize below, so the declared length cannot force a larger allocation than
  // the limit.
  if (*length > MAX_GET_BODY_BYTES) {
    req.set_header(BODY_ERROR_HEADER, "body too large");
    return;
  }
  // Such a client may hold back its body until it sees this interim reply, so it must go out
  // before the first read. Erasing the header keeps the expectation from being answered again
  // later.
  if (req.get_header_value("Expect") == "100-continue") {
    static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    strm.write(kContinue.data(), kContinue.size());
    req.headers.erase("Expect");
  }
  req.body.resize(*length);
  std::size_t got = 0;
  // One read may return only part of the body. A result of 0 or less covers a closed connection,
  // an error and a timeout; the body is then cut to the bytes that did arrive.
  while (got < *length) {
    ssize_t n = strm.read(req.body.data() + got, *length - got);
    if (n <= 0) {
      req.body.resize(got);
      req.set_header(BODY_ERROR_HEADER, "incomplete body");
      return;
    }
    got += static_cast<std::size_t>(n);
  }
}

}  // namespace

// Compression runs after the handler has filled in the answer. It uses the Accept-Encoding saved
// by process_and_close_socket, because the request no longer has it.
LoopbackServer::LoopbackServer() {
  set_post_routing_handler(
      [](const httplib::Request&, httplib::Response& res) { encode_answer(current_accept_encoding, res); });
}

std::string LoopbackServer::accept_encoding_of_current_request() { return current_accept_encoding; }

int LoopbackServer::bind_loopback(const std::string& address, int port) {
  // Compares the text exactly, so "localhost" is refused too.
  if (address != LOOPBACK_ADDRESS) {
    throw SimError("refusing to listen on " + address + ": vemora_sim serves only " + LOOPBACK_ADDRESS);
  }
  if (port < 0 || port > 65535) throw SimError("bad port " + std::to_string(port));
  if (port == 0) {
    int bound = bind_to_any_port(LOOPBACK_ADDRESS);
    if (bound <= 0) throw SimError("cannot bind a free port on 127.0.0.1");
    return bound;
  }
  if (!bind_to_port(LOOPBACK_ADDRESS, port)) {
    throw SimError("cannot bind 127.0.0.1:" + std::to_string(port));
  }
  return port;
}

void LoopbackServer::drop_current_connection() {
  // The pointer is null outside a request, and the call then does nothing.
  if (current_stream != nullptr) current_stream->drop();
}

// Handles one connection from start to finish on the calling thread. The callback runs once the
// headers are parsed and before the handler, so handlers find the GET body already in place.
bool LoopbackServer::process_and_close_socket(socket_t sock) {
  ConnectionStream strm(sock);
  current_stream = &strm;
  // The thread may have served another connection before. Without this, a request that fails
  // before the callback runs would be answered with the previous client's encoding.
  current_accept_encoding.clear();
  bool connection_closed = false;
  bool ok = process_request(strm, /*close_connection=*/true, connection_closed, [&strm](httplib::Request& req) {
    // Must be saved before the next line erases it.
    current_accept_encoding = req.get_header_value("Accept-Encoding");
    req.headers.erase("Accept-Encoding");
    read_get_body(strm, req);
  });
  // The stream is a local object, so the pointer must not outlive this call.
  current_stream = nullptr;
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace vemora::sim
