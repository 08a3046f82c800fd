// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"

namespace vemora::cli::testing {

// vemora_cli against one simulator with the demo data per suite; each test
// runs in a folder of its own, with its program root inside it, and starts
// from the simulator's counters and faults at rest.
class DemoSimCliTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sim_ = new sim::testing::SimProcess({"--data", demo_data()}); }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  void SetUp() override {
    sim_->admin_post("/admin/reset", nlohmann::json::object());
    work_ = std::make_unique<sim::testing::TempDir>();
    std::filesystem::create_directories(work_->path() / "root");
  }
  CliRun run(const std::vector<std::string>& args) const {
    return run_cli(args, sim_environment(sim_->port(), work_->path() / "root"), work_->path());
  }
  std::filesystem::path file(const std::string& name) const { return work_->path() / name; }

  static inline sim::testing::SimProcess* sim_ = nullptr;
  std::unique_ptr<sim::testing::TempDir> work_;
};

// How often `needle` stands in `text`, overlaps counted.
inline std::size_t occurrences(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace vemora::cli::testing
