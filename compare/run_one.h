// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "sources/observatory_codes.h"

namespace vemora::compare {

// One number's comparison: field name to text, always all 35 fields. A sorted
// map, because both report writers emit the fields in alphabetical order.
using ComparisonRow = std::map<std::string, std::string, std::less<>>;

// Runs the command-line program for one number (child process, argument
// vector, hard time limit) and compares its WAMO winner with the MPC's
// discovery circumstances, asking SBX when the stations differ. Never throws
// for a failure of that number: it ends up in the row.
ComparisonRow run_one(const std::filesystem::path& cli_path, std::int64_t obj, const std::filesystem::path& root,
                      const std::filesystem::path& work_dir, std::chrono::seconds timeout,
                      std::chrono::seconds object_timeout, int batch_size, const ObservatoryCodes& station_names);

// The steps of run_one that only read the row, exposed for tests. A "match"
// becomes a warning when the MPC page could not be read or the program saw a
// future-dated line (that order); reads mpc_error and
// future_observation_detail, writes status and verdict.
void apply_downgrades(ComparisonRow& row);
// The short reason of the report's difference column, from the finished row.
std::string difference_reason(const ComparisonRow& row);

}  // namespace vemora::compare
