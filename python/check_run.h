// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>

#include <pybind11/pybind11.h>

#include "engine/run/workflow.h"
#include "python/cache_gate.h"

namespace vemora::python {

namespace py = pybind11;

// One run as the worker thread does it, given the options to run with.
using RunJob = std::function<WamoRunResult(const WorkflowOptions& options)>;

// Runs `job` on a worker thread with the GIL released, under the cache
// settings `cache`. The calling thread meanwhile hands each progress event
// to `progress` (None: no events are made), and on the main thread looks
// for signals: Ctrl+C, or any exception `progress` raises, stops the run at
// its next step and is raised here once the worker has ended.
WamoRunResult run_on_worker(const RunJob& job, WorkflowOptions options, const CacheChoice& cache,
                            const py::object& progress);

}  // namespace vemora::python
