// SPDX-License-Identifier: BSD-3-Clause
#include "python/run_result.h"

#include <pybind11/stl.h>

#include <atomic>
#include <memory>
#include <vector>

#include "cli/rows_json_output.h"
#include "engine/run/row_json.h"
#include "engine/run/writers.h"
#include "python/py_values.h"
#include "timeline/timeline_model.h"
#include "timeline/timeline_svg.h"

namespace vemora::python {
namespace {

enum class ValueKind { plain, instant, date };

ValueKind kind_of(std::string_view type) {
  if (type.starts_with("instant")) return ValueKind::instant;
  if (type.starts_with("date")) return ValueKind::date;
  return ValueKind::plain;
}

ValueKind kind_of_key(std::string_view name) {
  for (const RowJsonKey& key : row_json_keys()) {
    if (key.name == name) return kind_of(key.type);
  }
  return ValueKind::plain;
}

py::object row_value(const nlohmann::ordered_json& value, ValueKind kind) {
  if (kind != ValueKind::plain && value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    return kind == ValueKind::instant ? instant_text_to_datetime(text) : date_text_to_date(text);
  }
  return json_to_python(value);
}

RowInputOrigin origin_of(const cli::LoadedInput& input) {
  return RowInputOrigin{input.origin_kind, input.origin_source, std::nullopt};
}

std::atomic<bool> process_ending{false};

// What results are left when the interpreter ends, kept reachable so that
// leak checkers do not count them as lost.
std::vector<std::unique_ptr<std::pair<WamoRunResult, cli::LoadedInput>>>* kept_at_exit = nullptr;

}  // namespace

RunResult::RunResult(WamoRunResult result, cli::LoadedInput input)
    : result_(std::move(result)), input_(std::move(input)) {}

// A large run's rows and input lines are hundreds of thousands of small
// strings; freeing them one by one as the interpreter ends took a tenth of
// a large run's time. As vemora_cli does, the system takes them back with
// the process instead; results dropped while the program runs are freed.
RunResult::~RunResult() {
  if (!process_ending.load()) return;
  if (kept_at_exit == nullptr) kept_at_exit = new std::remove_pointer_t<decltype(kept_at_exit)>();
  kept_at_exit->push_back(std::make_unique<std::pair<WamoRunResult, cli::LoadedInput>>(std::move(result_),
                                                                                         std::move(input_)));
}

void results_outlive_the_process() { process_ending.store(true); }

py::list RunResult::rows() const {
  // The rows file's own function makes every object, so the two cannot
  // drift; its keys come in one order, so their Python names and value kinds
  // are made once per call, not once per value.
  struct Key {
    std::string name;
    py::str text;
    ValueKind kind;
  };
  std::vector<Key> keys;
  const nlohmann::ordered_json probe = row_json(WamoMatchRow{});
  for (const auto& [name, value] : probe.items()) keys.push_back({name, py::str(name), kind_of_key(name)});
  const cli::InputLineNumbers numbers(input_.lines);
  RowInputOrigin origin = origin_of(input_);
  py::list list(result_.rows.size());
  for (std::size_t i = 0; i < result_.rows.size(); ++i) {
    const WamoMatchRow& row = result_.rows[i];
    origin.line_number = numbers.of(row.input_line);
    py::dict dict;
    std::size_t k = 0;
    const nlohmann::ordered_json object = row_json(row, origin);
    for (const auto& [name, value] : object.items()) {
      if (k < keys.size() && keys[k].name == name) {
        dict[keys[k].text] = row_value(value, keys[k].kind);
      } else {
        dict[py::str(name)] = row_value(value, kind_of_key(name));
      }
      ++k;
    }
    list[i] = std::move(dict);
  }
  return list;
}

py::dict RunResult::columns() const {
  const cli::InputLineNumbers numbers(input_.lines);
  RowInputOrigin origin = origin_of(input_);
  py::dict columns;
  for (const RowJsonKey& key : row_json_keys()) {
    py::list column(result_.rows.size());
    for (std::size_t i = 0; i < result_.rows.size(); ++i) {
      const WamoMatchRow& row = result_.rows[i];
      origin.line_number = numbers.of(row.input_line);
      column[i] = json_to_python(key.value(row, origin));
    }
    columns[py::str(std::string(key.name))] = std::move(column);
  }
  return columns;
}

py::dict RunResult::column_types() {
  py::dict types;
  for (const RowJsonKey& key : row_json_keys()) types[py::str(std::string(key.name))] = py::str(std::string(key.type));
  return types;
}

py::dict RunResult::summary() const {
  return json_to_python(cli::rows_json_summary(result_, std::nullopt));
}

std::string RunResult::summary_text() const { return build_summary_text(result_); }

void RunResult::write_csv(const std::string& path) const {
  py::gil_scoped_release released;
  write_table_csv(path, result_.rows);
}

void RunResult::write_detail(const std::string& path) const {
  py::gil_scoped_release released;
  write_result_text(path, result_.rows);
}

std::string RunResult::timeline_svg() const {
  py::gil_scoped_release released;
  timeline::TimelineOptions options;
  options.details = true;
  return timeline::render_timeline_svg(timeline::build_timeline(result_.rows, options), result_.rows);
}

py::object RunResult::failure() const {
  if (result_.rows.empty()) return py::none();
  bool all_cache_misses = true;
  for (const WamoMatchRow& row : result_.rows) {
    if (row.source != "error") return py::none();
    if (row.status_code != "cache_miss") all_cache_misses = false;
  }
  return py::make_tuple(all_cache_misses ? "cache_only_miss" : "service", result_.rows.front().reason);
}

void bind_run_result(py::module_& module) {
  py::class_<RunResult>(module, "RunResult", "The engine's result of one run; vemora.Result wraps it.")
      .def("rows", &RunResult::rows)
      .def("columns", &RunResult::columns)
      .def_static("column_types", &RunResult::column_types)
      .def("summary", &RunResult::summary)
      .def("summary_text", &RunResult::summary_text)
      .def("warnings", &RunResult::warnings)
      .def("row_count", &RunResult::row_count)
      .def("write_csv", &RunResult::write_csv, py::arg("path"))
      .def("write_detail", &RunResult::write_detail, py::arg("path"))
      .def("timeline_svg", &RunResult::timeline_svg)
      .def("failure", &RunResult::failure);
}

}  // namespace vemora::python
