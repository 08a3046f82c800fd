// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>

#include <pybind11/pybind11.h>

#include "cli/input_loading.h"
#include "engine/run/workflow.h"

namespace vemora::python {

namespace py = pybind11;

// One finished run as Python sees it: the engine's result and the input it
// was given, from which every view (dicts, columns, the command line's
// files, the timeline) is made on request.
class RunResult {
 public:
  RunResult(WamoRunResult result, cli::LoadedInput input);
  ~RunResult();
  RunResult(RunResult&&) = default;
  RunResult(const RunResult&) = delete;
  RunResult& operator=(const RunResult&) = delete;

  // One dict per row, exactly the objects of the rows file, with instants
  // as timezone-aware datetimes and nights as dates.
  py::list rows() const;
  // The same values by key, for a data frame: instants and nights stay ISO
  // texts (a frame reads a whole column at once), the rest as in rows().
  py::dict columns() const;
  // Key to type, as the rows file documents them.
  static py::dict column_types();
  // The last object of the rows file: counts, winners, warnings.
  py::dict summary() const;
  std::string summary_text() const;
  const std::vector<std::string>& warnings() const { return result_.warnings; }
  std::size_t row_count() const { return result_.rows.size(); }

  void write_csv(const std::string& path) const;
  void write_detail(const std::string& path) const;
  std::string timeline_svg() const;

  // When WAMO answered no row at all (every row an error): "cache_only_miss"
  // when every error is a miss of the cache-only mode, else "service"; with
  // the reason of the first row. None otherwise.
  py::object failure() const;

 private:
  WamoRunResult result_;
  cli::LoadedInput input_;
};

// Called by the module's exit handler: from then on results are not freed
// piece by piece (see ~RunResult).
void results_outlive_the_process();

void bind_run_result(py::module_& module);

}  // namespace vemora::python
