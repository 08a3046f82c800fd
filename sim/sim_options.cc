// SPDX-License-Identifier: BSD-3-Clause
#include "sim/sim_options.h"

#include "sim/loopback_server.h"

namespace vemora::sim {
namespace {

// Turns the command line into SimOptions, throwing SimError at the first argument it cannot
// accept. parse_sim_options splits each option into name and value, and the two number parsers
// check length and digits before any arithmetic can overflow.
int parse_port(const std::string& text) {
  if (text.empty() || text.size() > 5) throw SimError("bad port \"" + text + "\"");
  int port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') throw SimError("bad port \"" + text + "\"");
    port = port * 10 + (c - '0');
  }
  // The five-digit limit lets values up to 99999 get this far, so 65536 to 99999 are refused here.
  if (port > 65535) throw SimError("bad port \"" + text + "\"");
  return port;
}

std::uint64_t parse_number(const std::string& text) {
  // Nine digits allow up to 999999999; leading zeros count towards the length.
  if (text.empty() || text.size() > 9) throw SimError("bad latest number \"" + text + "\"");
  std::uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') throw SimError("bad latest number \"" + text + "\"");
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return number;
}

}  // namespace

const char* sim_usage() {
  return "usage: vemora_sim [--port N] [--data DIR] [--port-file FILE] [--bind 127.0.0.1] [--latest-number N]\n"
         "  --port N          port on 127.0.0.1; 0 (default) picks a free one\n"
         "  --data DIR        folder of known observations (see sim/README.md)\n"
         "  --port-file FILE  write the chosen port to FILE once listening\n"
         "  --bind ADDRESS    only 127.0.0.1 is accepted\n"
         "  --latest-number N every number from 1 to N is a numbered object (0: none)\n";
}

SimOptions parse_sim_options(const std::vector<std::string>& args) {
  SimOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Only the first "=" splits, so "--data=a=b" gives the value "a=b". "--port=" gives an empty
    // value, which still counts as given and is then refused by parse_port.
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (name == "-h" || name == "--help") {
      options.help = true;
      // Parsing goes on after a help option, so a bad option later in the line still throws.
      continue;
    }
    if (name != "--port" && name != "--data" && name != "--port-file" && name != "--bind" &&
        name != "--latest-number") {
      throw SimError("unknown option \"" + args[i] + "\"");
    }
    if (!value) {
      if (i + 1 >= args.size()) throw SimError("option " + name + " needs a value");
      // The next argument is taken whatever it looks like, and advancing i keeps it from being
      // read as an option itself.
      value = args[++i];
    }
    // A repeated option overwrites the earlier value, so the last one wins.
    if (name == "--port") options.port = parse_port(*value);
    if (name == "--data") options.data_dir = *value;
    if (name == "--port-file") options.port_file = *value;
    if (name == "--latest-number") options.latest_number = parse_number(*value);
    if (name == "--bind") {
      if (*value != LOOPBACK_ADDRESS) {
        throw SimError("refusing to listen on " + *value + ": vemora_sim serves only " + LOOPBACK_ADDRESS);
      }
      options.bind = *value;
    }
  }
  return options;
}

}  // namespace vemora::sim
