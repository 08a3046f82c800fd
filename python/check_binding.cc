// SPDX-License-Identifier: BSD-3-Clause
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli/identifier_loading.h"
#include "cli/cli_options.h"
#include "cli/input_loading.h"
#include "cli/pinned_clock.h"
#include "engine/cache/answer_freshness.h"
#include "engine/formats/identifier_input.h"
#include "engine/run/workflow.h"
#include "python/bindings.h"
#include "python/check_run.h"
#include "python/py_errors.h"
#include "python/python_root.h"
#include "python/run_memory.h"
#include "python/run_result.h"

namespace vemora::python {
namespace {

// The rule settings of vemora.check, as the command line's options give them.
struct CheckSettings {
  // When unset, workflow_options leaves the address that WorkflowOptions starts with.
  std::optional<std::string> api_url;
  int batch_size = 0;
  bool cache = true;
  std::optional<std::string> cache_db;
  bool cache_only = false;
  // settings_of checks the range before a run sees this value; cache_choice turns it into a
  // duration.
  double max_cache_age_hours = 12.0;
  bool satellite_filter = true;
  double max_submission_delay_years = 0.0;
  bool count_two_stations_one_night = false;
};

// The same options vemora_cli --input-file builds from its arguments.
WorkflowOptions workflow_options(const CheckSettings& settings) {
  WorkflowOptions options;
  if (settings.api_url) options.api_url = *settings.api_url;
  options.apply_satellite_filter = settings.satellite_filter;
  options.batch_size = settings.batch_size;
  // Negative values become 0.0. So does NaN, because std::max returns its first argument when the
  // comparison is false; swapping the arguments would let NaN through.
  options.max_submission_delay_years = std::max(0.0, settings.max_submission_delay_years);
  options.count_same_night_different_stations = settings.count_two_stations_one_night;
  options.keep_raw_payloads = false;
  return options;
}

// VEMORA_NOW as vemora_cli reads it, at each run, so that a script that sets
// it between runs shows hours passing as the command line does.
std::optional<UtcTime> pinned_now() {
  const char* value = std::getenv(cli::ENV_NOW);
  // Unset and empty both mean that no clock is pinned; a script can therefore clear the pin by
  // setting an empty value.
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::optional<UtcTime> now = parse_cache_time(value);
  if (!now) {
    // This needs the GIL held by the time it reaches Python, which holds because cache_choice runs
    // on the calling thread, before run_on_worker starts its worker.
    throw py::value_error(std::string(cli::ENV_NOW) + " must be an instant such as 2027-01-03T10:15:00Z, not '" +
                          value + "'");
  }
  return now;
}

// The result is compared as a whole by the cache gate: two runs that differ in one field, the
// pinned time included, do not run side by side. The fields are given by position and must follow
// the order in CacheChoice.
CacheChoice cache_choice(const CheckSettings& settings) {
  // As on the command line: no cache means no cache-only mode either.
  return CacheChoice{settings.cache_db.value_or(""), settings.cache, settings.cache && settings.cache_only,
                     cli::max_cache_age_duration(settings.max_cache_age_hours), pinned_now()};
}

// Turns the Python value into C++ data while the GIL is held, then does the slow part without it.
// The given origin is used for lines and text; for a path, load_input supplies the origin itself.
cli::LoadedInput load_source(const std::string& source_kind, const py::object& value, const std::string& origin_kind,
                             const std::string& origin_source) {
  if (source_kind == "lines") {
    return {value.cast<std::vector<std::string>>(), origin_kind, origin_source};
  }
  // The cast touches a Python object, so it must come before the GIL is released. It also stands
  // outside the try block, so a value of the wrong type surfaces as a cast error and not as a load
  // failure.
  const std::string text = value.cast<std::string>();
  py::gil_scoped_release released;
  try {
    if (source_kind == "path") {
      cli::CliArguments args;
      args.input_file = text;
      return cli::load_input(args);
    }
    // Any kind other than "lines" and "path" ends up here and is treated as text.
    return {cli::split_text_lines(text), origin_kind, origin_source};
  } catch (...) {
    // This does not return, so no value is needed after the handler. Unwinding takes the GIL back
    // before the exception reaches the translators, which create Python objects.
    rethrow_as_load_failure();
  }
}

RunResult check(const std::string& source_kind, const py::object& value, const std::string& origin_kind,
                const std::string& origin_source, const CheckSettings& settings, const py::object& progress) {
  choose_program_root();
  // Loading parses lines too, and what it leaves in the memory is the run's.
  const RunMemoryScope memory;
  cli::LoadedInput input = load_source(source_kind, value, origin_kind, origin_source);
  // The job captures this reference and reads it on the worker thread, so input must stay in place
  // and unchanged until run_on_worker returns.
  const std::vector<std::string>& lines = input.lines;
  // The command line's entry, with no identifiers besides the lines.
  WamoRunResult result = run_on_worker(
      [&lines](const WorkflowOptions& options) { return run_wamo_request(lines, IdentifierList{}, options); },
      workflow_options(settings), cache_choice(settings), progress);
  // Moving input is possible only now: run_on_worker has joined its worker, and nothing reads
  // lines any more.
  return RunResult(std::move(result), std::move(input));
}

// Identifiers as vemora_cli --ids reads them: a file (any bytes), or the
// bytes of a text or of identifiers given one per line.
RunResult check_ids(const std::string& source_kind, const py::object& value, const CheckSettings& settings,
                    const py::object& progress) {
  choose_program_root();
  const RunMemoryScope memory;
  // For a Python bytes object the cast copies the bytes without decoding them, which lets the
  // input be something other than UTF-8.
  const std::string text = value.cast<std::string>();
  cli::LoadedInput input;
  IdentifierList identifiers;
  {
    // The inner block ends the release before run_on_worker is called, since that function looks
    // at progress and releases the GIL itself, and so must be entered with it held.
    py::gil_scoped_release released;
    try {
      if (source_kind == "path") {
        cli::CliArguments args;
        args.ids = text;
        // A file can yield observation lines or identifiers: the lines come back in input, the
        // identifiers through the second argument. Both are passed on to the run.
        input = cli::load_input_or_identifiers(args, identifiers);
      } else {
        identifiers = read_identifier_input(text);
        // Identifiers given directly come with no lines, so the run gets an empty list and the
        // origin kind "argument".
        input = {{}, "argument", ""};
      }
    } catch (...) {
      rethrow_as_load_failure();
    }
  }
  const std::vector<std::string>& lines = input.lines;
  WamoRunResult result = run_on_worker(
      [&lines, &identifiers](const WorkflowOptions& options) {
        // The move empties identifiers, so this job can be run only once. run_on_worker calls its
        // job a single time; a retry there would need a copy here.
        return run_wamo_request(lines, std::move(identifiers), options);
      },
      workflow_options(settings), cache_choice(settings), progress);
  return RunResult(std::move(result), std::move(input));
}

CheckSettings settings_of(std::optional<std::string> api_url, int batch_size, bool cache,
                          std::optional<std::string> cache_db, bool cache_only, double max_cache_age_hours,
                          bool satellite_filter, double max_submission_delay_years,
                          bool count_two_stations_one_night) {
  // The command line's range and words, so that a script learns the same.
  if (!(max_cache_age_hours >= 0.0 && max_cache_age_hours <= cli::MAX_CACHE_AGE_HOURS)) {
    // NaN also ends here, because the condition is written as a negated range test and every
    // comparison with NaN is false.
    throw py::value_error("max_cache_age_hours must be a number of hours from 0 to 87660");
  }
  // The values are matched to the fields by position. Swapping two of the same type, such as cache
  // and cache_only, would still compile, so a new field must be added at the same place in both.
  return CheckSettings{std::move(api_url), batch_size,          cache,
                       std::move(cache_db), cache_only,          max_cache_age_hours,
                       satellite_filter,    max_submission_delay_years, count_two_stations_one_night};
}

}  // namespace

// Registers the two entry points. No argument has a default here, so the Python caller must supply
// each one, and the py::arg names must stay in the order of the lambda's parameters.
void bind_check(py::module_& module) {
  module.def(
      "check",
      [](const std::string& source_kind, const py::object& value, const std::string& origin_kind,
         const std::string& origin_source, std::optional<std::string> api_url, int batch_size, bool cache,
         std::optional<std::string> cache_db, bool cache_only, double max_cache_age_hours, bool satellite_filter,
         double max_submission_delay_years, bool count_two_stations_one_night, const py::object& progress) {
        // settings_of is evaluated before check is entered, so an age out of range raises before
        // any input is loaded.
        return check(source_kind, value, origin_kind, origin_source,
                     settings_of(std::move(api_url), batch_size, cache, std::move(cache_db), cache_only,
                                 max_cache_age_hours, satellite_filter, max_submission_delay_years,
                                 count_two_stations_one_night),
                     progress);
      },
      "One run: source_kind 'path', 'text' or 'lines'; vemora.check explains the rest.", py::arg("source_kind"),
      py::arg("value"), py::arg("origin_kind"), py::arg("origin_source"), py::arg("api_url"), py::arg("batch_size"),
      py::arg("cache"), py::arg("cache_db"), py::arg("cache_only"), py::arg("max_cache_age_hours"),
      py::arg("satellite_filter"), py::arg("max_submission_delay_years"), py::arg("count_two_stations_one_night"),
      py::arg("progress"));
  module.def(
      "check_ids",
      [](const std::string& source_kind, const py::object& value, std::optional<std::string> api_url, int batch_size,
         bool cache, std::optional<std::string> cache_db, bool cache_only, double max_cache_age_hours,
         bool satellite_filter, double max_submission_delay_years, bool count_two_stations_one_night,
         const py::object& progress) {
        // There are no origin parameters here: check_ids takes the origin from the loaded file or
        // sets it itself.
        return check_ids(source_kind, value,
                         settings_of(std::move(api_url), batch_size, cache, std::move(cache_db), cache_only,
                                     max_cache_age_hours, satellite_filter, max_submission_delay_years,
                                     count_two_stations_one_night),
                         progress);
      },
      "One run by identifiers: source_kind 'path' or 'bytes'; vemora.check_ids explains the rest.",
      py::arg("source_kind"), py::arg("value"), py::arg("api_url"), py::arg("batch_size"), py::arg("cache"),
      py::arg("cache_db"), py::arg("cache_only"), py::arg("max_cache_age_hours"), py::arg("satellite_filter"),
      py::arg("max_submission_delay_years"), py::arg("count_two_stations_one_night"), py::arg("progress"));
}

}  // namespace vemora::python
