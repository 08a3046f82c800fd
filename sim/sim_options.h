// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vemora::sim {

struct SimOptions {
  std::string bind = "127.0.0.1";
  int port = 0;  // 0: a free port, printed and written to the port file
  std::optional<std::string> data_dir;
  std::optional<std::string> port_file;
  std::optional<std::uint64_t> latest_number;  // replaces DIR/mpc/numbered.json's latest_number
  bool help = false;
};

// Throws SimError with a message for the user on a bad command line.
SimOptions parse_sim_options(const std::vector<std::string>& args);
const char* sim_usage();

}  // namespace vemora::sim
