// SPDX-License-Identifier: BSD-3-Clause
#include "cli/rows_json_output.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "cli/json_summary.h"
#include "engine/run/row_json.h"
#include "engine/run/station_json.h"

namespace vemora::cli {
namespace {

// Writes a finished run as JSON Lines, each object passing through json_line. write_rows_json_file
// opens the file and leaves the content to write_rows_json, which looks up each row's line number
// in an InputLineNumbers built from the loaded input, then writes the stations and the summary.
// The stream's state is checked after opening and again after closing.
std::string json_line(const nlohmann::ordered_json& object) {
  // Input lines are UTF-8 checked, but a page's text need not be: a bad byte
  // becomes U+FFFD rather than ending the run.
  std::string line = object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  line += '\n';
  return line;
}

}  // namespace

// The keys are views into the given strings, not copies, so the vector must outlive this object
// and stay unchanged.
InputLineNumbers::InputLineNumbers(const std::vector<std::string>& lines) {
  first_.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    // The run takes its lines without their line breaks.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // try_emplace leaves an existing entry alone, so the first of equal lines wins: "A", "B", "A"
    // gives A the number 1 and B the number 2.
    first_.try_emplace(line, static_cast<long long>(i) + 1);
  }
}

std::optional<long long> InputLineNumbers::of(std::string_view input_line) const {
  const auto it = first_.find(input_line);
  if (it == first_.end()) return std::nullopt;
  return it->second;
}

nlohmann::ordered_json rows_json_summary(const WamoRunResult& result, const std::optional<std::string>& station) {
  // nlohmann::json keeps its keys sorted, while ordered_json keeps them as inserted. Collecting in
  // the first and copying to the second puts "type" in front of the sorted rest.
  nlohmann::json sorted = _build_json_summary(result, station);
  sorted["rows"] = result.rows.size();
  sorted["ignored_input_lines"] = result.ignored_input_count;
  sorted["duplicate_input_lines"] = result.duplicate_input_count;
  sorted["discovery_summary"] = result.discovery_summary;
  nlohmann::ordered_json summary = nlohmann::ordered_json::object();
  summary["type"] = "summary";
  for (const auto& [key, value] : sorted.items()) summary[key] = value;
  return summary;
}

void write_rows_json(std::ostream& out, const WamoRunResult& result, const LoadedInput& input,
                     const std::optional<std::string>& station, std::span<const ObjectStationSummary> stations) {
  const InputLineNumbers numbers(input.lines);
  RowInputOrigin origin{input.origin_kind, input.origin_source, std::nullopt};
  for (const WamoMatchRow& row : result.rows) {
    // The origin is shared by all rows, so the number is set for each one, also to none; otherwise
    // a row without a line would carry the number of the row before.
    origin.line_number = numbers.of(row.input_line);
    out << json_line(row_json(row, origin));
  }
  for (const ObjectStationSummary& object : stations) {
    for (const StationSummaryRow& row : object.stations) out << json_line(station_json(object, row));
  }
  out << json_line(rows_json_summary(result, station));
}

void write_rows_json_file(const std::filesystem::path& path, const WamoRunResult& result, const LoadedInput& input,
                          const std::optional<std::string>& station,
                          std::span<const ObjectStationSummary> stations) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    throw std::filesystem::filesystem_error("cannot open file for writing", path,
                                            std::error_code(errno, std::generic_category()));
  }
  write_rows_json(out, result, input, station, stations);
  // Closing flushes the last buffered bytes. Done here rather than by the destructor, a failure
  // still shows in the stream's state, where an earlier failed write also remains.
  out.close();
  if (!out) {
    throw std::filesystem::filesystem_error("cannot write file", path, std::make_error_code(std::errc::io_error));
  }
}

}  // namespace vemora::cli
