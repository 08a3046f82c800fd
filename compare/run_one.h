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

// HTML text of a value, quotes included; used for every value in a report.
std::string esc(std::string_view value);

}  // namespace vemora::compare
