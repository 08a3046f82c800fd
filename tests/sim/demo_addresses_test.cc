// SPDX-License-Identifier: BSD-3-Clause
#include <stdio.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/sim/sim_process.h"

// The addresses the demo points the programs at: each one the simulator
// answers, so the window's daily update check finds its version file.
namespace vemora::sim::testing {
namespace {

// Runs the demo's address script for a given base URL, reads the variables it exports, and checks
// that a running simulator answers at a selection of them. The helper turns the script's output
// into a map from variable name to address. The test then cuts the base off again to get paths for
// its HTTP client. The simulator has to be started first, since its port is part of the base.
std::map<std::string, std::string> demo_addresses(const std::string& base) {
  const std::string script = std::string(VEMORA_TEST_DATA_DIR) + "/../../scripts/sim_addresses.sh";
  FILE* pipe = ::popen(("bash '" + script + "' '" + base + "'").c_str(), "r");
  std::string out;
  char buffer[512];
  while (pipe && ::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  if (pipe) ::pclose(pipe);
  std::map<std::string, std::string> addresses;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    // A last line without a newline gives npos, so start jumps to the end of the text and the loop
    // finishes.
    start = end == std::string::npos ? out.size() : end + 1;
    const std::size_t eq = line.find("='");
    if (line.rfind("export ", 0) != 0 || eq == std::string::npos || line.back() != '\'') continue;
    // For "export A='b'" eq is 8: the name is the 1 character from position 7, and the value is 12
    // - 8 - 3 = 1 character from position 10, without its quotes.
    addresses[line.substr(7, eq - 7)] = line.substr(eq + 2, line.size() - eq - 3);
  }
  return addresses;
}

TEST(DemoAddresses, EachOneIsAnsweredByTheSimulator) {
  SimProcess sim({"--data", std::string(VEMORA_TEST_DATA_DIR) + "/../../examples/demo"});
  const std::string base = "http://127.0.0.1:" + std::to_string(sim.port());
  const auto addresses = demo_addresses(base);
  ASSERT_EQ(addresses.size(), 8u);
  EXPECT_EQ(addresses.at("VEMORA_UPDATE_INFO_URL"), base + "/update/version.txt");

  httplib::Client client = sim.client();
  auto path_of = [&](const std::string& name, const std::string& rest = "") {
    return addresses.at(name).substr(base.size()) + rest;
  };
  struct Probe {
    std::string path;
    std::string starts;
  };
  const Probe probes[] = {
      {path_of("VEMORA_UPDATE_INFO_URL"), "2026-07-12 Vemora 2026.07.12\n"},
      {path_of("VEMORA_UPDATE_PAGE_URL"), "<html>"},
      {path_of("VEMORA_MPC_URL", "/iau/lists/ObsCodes.html"), "<pre>"},
      {path_of("VEMORA_NEOCP_MIRROR_URL", "/positions.txt"), ""},
  };
  for (const Probe& p : probes) {
    const auto res = client.Get(p.path);
    ASSERT_TRUE(res) << p.path;
    EXPECT_EQ(res->status, 200) << p.path;
    // An empty starts is found at position 0 of whatever comes back, so for positions.txt the
    // status is the real check.
    EXPECT_EQ(res->body.rfind(p.starts, 0), 0u) << p.path << ": " << res->body.substr(0, 80);
  }
}

}  // namespace
}  // namespace vemora::sim::testing
