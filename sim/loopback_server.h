// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <httplib.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace vemora::sim {

inline constexpr const char* LOOPBACK_ADDRESS = "127.0.0.1";
// The real service takes some 50,000 lines per request; this leaves room for that.
inline constexpr std::size_t MAX_GET_BODY_BYTES = 64u * 1024u * 1024u;

// Set on a request whose GET body could not be read; the value says why.
inline constexpr const char* BODY_ERROR_HEADER = "X-Vemora-Sim-Body-Error";

class SimError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// cpp-httplib, as packaged, ignores the body of a GET request, yet WAMO is a
// GET that carries a JSON body. This server reads such bodies itself, serves
// one request per connection and can drop a connection without answering.
// It only ever listens on the loopback address.
//
// It also answers in its own encoding: the library would compress every text
// answer with brotli at its slowest level (0.8 s for one 1000-line WAMO
// answer) whenever the client accepts brotli, so a timed run would measure the
// simulator. The library never sees the request's Accept-Encoding; answers go
// out gzip-compressed at the fastest level where the client accepts gzip,
// uncompressed otherwise.
class LoopbackServer : public httplib::Server {
 public:
  LoopbackServer();

  // Inside a handler: the Accept-Encoding the client sent, which the request
  // itself no longer carries.
  static std::string accept_encoding_of_current_request();

  // Throws SimError for any address other than 127.0.0.1 or when the port
  // cannot be bound. Port 0 picks a free port. Returns the bound port.
  int bind_loopback(const std::string& address, int port);

  // Inside a handler: close the connection without sending any answer.
  static void drop_current_connection();

 private:
  bool process_and_close_socket(socket_t sock) override;
};

}  // namespace vemora::sim
