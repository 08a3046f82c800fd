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
#include "python/row_values.h"
#include "timeline/timeline_model.h"
#include "timeline/timeline_svg.h"

namespace vemora::python {
namespace {

// Keeps a run's result together with its input and derives the views for Python from them on
// request. rows() and columns() send each row through a RowValues, with the row's own input line
// number filled in first, while the CSV, detail and timeline outputs are made by other parts of
// the program with the GIL released. Once results_outlive_the_process() has been called, the
// destructor hands the data to a list that is never freed.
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
  // The members are left moved-from, so their own destruction right after this has little left to
  // free.
  kept_at_exit->push_back(std::make_unique<std::pair<WamoRunResult, cli::LoadedInput>>(std::move(result_),
                                                                                         std::move(input_)));
}

void results_outlive_the_process() { process_ending.store(true); }

py::list RunResult::rows() const {
  RowValues values(RowValues::Times::objects);
  const cli::InputLineNumbers numbers(input_.lines);
  RowInputOrigin origin = origin_of(input_);
  // Made at full length with empty slots that the loop fills by index, so the list must not reach
  // Python code before the loop is done.
  py::list list(result_.rows.size());
  for (std::size_t i = 0; i < result_.rows.size(); ++i) {
    const WamoMatchRow& row = result_.rows[i];
    // One origin serves all rows, so the number has to be set before the row is converted, or the
    // row would carry the line of the one before.
    origin.line_number = numbers.of(row.input_line);
    list[i] = values.row(row, origin);
  }
  return list;
}

py::dict RunResult::columns() const {
  RowValues values(RowValues::Times::texts);
  const cli::InputLineNumbers numbers(input_.lines);
  RowInputOrigin origin = origin_of(input_);
  const auto keys = row_json_keys();
  std::vector<py::list> columns;
  // One list per key, each already as long as the run: 3 rows and 20 keys give 20 lists of 3
  // slots.
  for (std::size_t k = 0; k < keys.size(); ++k) columns.emplace_back(result_.rows.size());
  for (std::size_t i = 0; i < result_.rows.size(); ++i) {
    const WamoMatchRow& row = result_.rows[i];
    origin.line_number = numbers.of(row.input_line);
    // k is the place in row_json_keys() and also the index value() expects, so each column ends up
    // under its own key's name below.
    for (std::size_t k = 0; k < keys.size(); ++k) columns[k][i] = values.value(k, row, origin);
  }
  py::dict by_key;
  for (std::size_t k = 0; k < keys.size(); ++k) by_key[py::str(std::string(keys[k].name))] = std::move(columns[k]);
  return by_key;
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
  // The writer needs only C++ data, so other Python threads may run meanwhile; nothing in this
  // scope may touch a Python object.
  py::gil_scoped_release released;
  write_table_csv(path, result_.rows);
}

void RunResult::write_detail(const std::string& path) const {
  py::gil_scoped_release released;
  // The command line's detail file: the rows, then the run's warnings.
  write_result_text(path, result_.rows, detail_file_section("Warnings", result_.warnings));
}

std::string RunResult::timeline_svg() const {
  py::gil_scoped_release released;
  timeline::TimelineOptions options;
  options.details = true;
  return timeline::render_timeline_svg(timeline::build_timeline(result_.rows, options), result_.rows);
}

py::object RunResult::failure() const {
  // Without this an empty run would skip the loop with all_cache_misses still true and be reported
  // as a cache miss.
  if (result_.rows.empty()) return py::none();
  bool all_cache_misses = true;
  for (const WamoMatchRow& row : result_.rows) {
    if (row.source != "error") return py::none();
    // A single error of another kind is enough: one "cache_miss" row and one with a different
    // status give "service".
    if (row.status_code != "cache_miss") all_cache_misses = false;
  }
  // The text is dereferenced unchecked, which relies on no_line_answered_text() holding one
  // whenever every row is an error.
  return py::make_tuple(all_cache_misses ? "cache_only_miss" : "service", *no_line_answered_text(result_));
}

void bind_run_result(py::module_& module) {
  // No constructor is bound, so Python gets a RunResult only from C++ code that returns one;
  // column_types is static and needs no run.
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
