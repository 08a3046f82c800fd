// SPDX-License-Identifier: BSD-3-Clause
#include "python/check_run.h"

#include <chrono>
#include <optional>
#include <thread>

#include "python/py_values.h"
#include "python/run_channel.h"

namespace vemora::python {
namespace {

// How often the waiting thread looks for Ctrl+C when no event comes.
constexpr std::chrono::milliseconds SIGNAL_POLL{50};

}  // namespace

WamoRunResult run_on_worker(const RunJob& job, WorkflowOptions options, const CacheChoice& cache,
                            const py::object& progress) {
  RunChannel channel;
  const bool wants_events = !progress.is_none();
  options.stop_requested = [&channel] { return channel.stop_requested(); };
  // Without a receiver the workflow makes no events at all.
  if (wants_events) options.progress_callback = [&channel](const ProgressEvent& event) { channel.push(event); };
  options.include_partial_rows = false;

  std::optional<py::error_already_set> raised;
  std::exception_ptr failure;
  {
    py::gil_scoped_release released;
    std::thread worker([&] {
      ScopedRunThread scope(channel);
      try {
        const CacheGate::Pass pass = cache_gate().enter(cache, [&channel] { return channel.stop_requested(); });
        channel.finish(job(options));
      } catch (...) {
        channel.fail(std::current_exception());
      }
    });
    for (;;) {
      std::deque<ProgressEvent> events = channel.wait(SIGNAL_POLL);
      const bool finished = channel.finished();
      if (!raised) {
        py::gil_scoped_acquire held;
        try {
          for (const ProgressEvent& event : events) progress(progress_event_dict(event));
          if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        } catch (py::error_already_set& e) {
          raised.emplace(std::move(e));
          channel.request_stop();
        } catch (...) {
          // Not a Python error (out of memory, say): still end the worker first.
          failure = std::current_exception();
          channel.request_stop();
          break;
        }
      }
      if (finished) break;
    }
    worker.join();
  }
  if (failure) std::rethrow_exception(failure);
  if (raised) throw std::move(*raised);
  return channel.take_result();
}

}  // namespace vemora::python
