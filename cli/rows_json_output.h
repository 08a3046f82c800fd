// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/input_loading.h"
#include "engine/discovery/station_summary.h"
#include "engine/run/workflow.h"

namespace vemora::cli {

// Each row's input line by its place among the loaded lines (the first line
// with that text, from 1); a line the run made itself, such as one converted
// from ADES, has none.
class InputLineNumbers {
 public:
  explicit InputLineNumbers(const std::vector<std::string>& lines);
  std::optional<long long> of(std::string_view input_line) const;

 private:
  std::unordered_map<std::string_view, long long> first_;
};

// The last object of the rows file: "type": "summary", then what
// --json-summary prints and the run's other counts, keys sorted.
nlohmann::ordered_json rows_json_summary(const WamoRunResult& result, const std::optional<std::string>& station);

// JSON Lines: one object per row in row order, then one per station of the
// station summary when there is one, then the summary object.
void write_rows_json(std::ostream& out, const WamoRunResult& result, const LoadedInput& input,
                     const std::optional<std::string>& station,
                     std::span<const ObjectStationSummary> stations = {});
// The same into a file, replaced; throws std::filesystem::filesystem_error
// naming the file when it cannot be written.
void write_rows_json_file(const std::filesystem::path& path, const WamoRunResult& result, const LoadedInput& input,
                          const std::optional<std::string>& station,
                          std::span<const ObjectStationSummary> stations = {});

}  // namespace vemora::cli
