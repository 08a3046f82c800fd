// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/run/run_job.h"

#include <algorithm>
#include <exception>
#include <future>
#include <typeinfo>

#include "engine/formats/obs80.h"
#include "inspector/core/run/run_request.h"
#include "inspector/core/run/run_texts.h"
#include "inspector/core/text/text_lines.h"

namespace vemora::inspector {

// Carries one run from raw input to results ready for display, on the calling thread. run_job sets
// rover lines apart, turns the input into a request, hands that to the workflow and reports
// through job.put, with the run's generation on each item. Once the workflow returns,
// prepare_output matches rows to input lines and derives order, counts, text and table index. The
// input line views point into a RunLines object, which must outlive them.
bool is_uploadable_line(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return !is_rover_observation_line(line) && is_likely_upload_obs80_line(line);
}

bool has_uploadable_line(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return is_uploadable_line(line); });
}

std::vector<std::string_view> RunLines::input_lines() const {
  std::vector<std::string_view> out;
  out.reserve(input_line_count());
  std::size_t next_engine = 0;
  // Each stored position is an index into the full input, so engine lines fill the output up to it
  // first: engine lines A, B and a rover at 1 give A, rover, B. This needs the rovers in ascending
  // order and enough engine lines to reach each position, as next_engine is not checked here.
  for (const auto& [at, rover] : rovers) {
    while (out.size() < at) out.emplace_back(engine_lines[next_engine++]);
    out.emplace_back(rover);
  }
  while (next_engine < engine_lines.size()) out.emplace_back(engine_lines[next_engine++]);
  return out;
}

RunLines split_run_lines(std::vector<std::string> lines) {
  RunLines out;
  out.engine_lines.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (is_rover_observation_line(lines[i])) {
      // i counts rovers and engine lines alike; input_lines() depends on that to put the line back
      // in its place.
      out.rovers.emplace_back(i, std::move(lines[i]));
    } else {
      out.engine_lines.push_back(std::move(lines[i]));
    }
  }
  return out;
}

RunLines split_run_text(std::string_view text) {
  std::vector<std::string> lines;
  for (std::string_view line : split_lines(text)) lines.emplace_back(line);
  return split_run_lines(std::move(lines));
}

UploadCounts count_upload_lines(const std::vector<std::string>& engine_lines) {
  auto [uploadable, ignored] = filter_uploadable_obs80_lines(engine_lines);
  return {uploadable.size(), ignored};
}

int found_row_count(const std::vector<WamoMatchRow>& rows) {
  return static_cast<int>(
      std::count_if(rows.begin(), rows.end(), [](const WamoMatchRow& row) { return row.source == "found"; }));
}

std::shared_ptr<const PreparedOutput> prepare_output(const std::vector<WamoMatchRow>& rows,
                                                     const std::vector<std::string_view>& input_lines,
                                                     std::size_t max_text_lines,
                                                     const IdentifierLines* identifiers) {
  auto prepared = std::make_shared<PreparedOutput>();
  // The table's index takes as long as the rest; it is built beside it.
  auto table_index = std::async(std::launch::async, [&rows] { return std::make_shared<const TableIndex>(rows); });
  prepared->input_line_by_row = _build_input_line_index_cache(rows, input_lines, identifiers);
  prepared->order = _order_rows_like_input(prepared->input_line_by_row);
  prepared->counts = _table_group_counts(rows);
  prepared->found_count = found_row_count(rows);
  const auto& ordered = prepared->order.ordered;
  // Only the text is capped: 50000 rows with a limit of 2000 give 2000 formatted lines, while
  // order and counts still cover every row.
  const std::size_t shown = std::min(ordered.size(), max_text_lines);
  prepared->text_lines = result_text_lines(rows, std::vector<int>(ordered.begin(), ordered.begin() + shown));
  // get() waits for the index and rethrows what its thread threw. If a step above throws first,
  // the future's destructor still waits, so the thread's reference to rows stays valid.
  prepared->table_index = table_index.get();
  return prepared;
}

namespace {

std::string start_log_line(int generation, const RunLines& lines, const UploadCounts& counts,
                           const WorkflowOptions& options) {
  // input_lines leaves rovers out: 10 lines with 2 rovers log 8. The upload counts come from the
  // lines handed to the engine, which can be fewer still when some are asked by identifier.
  return "run#" + std::to_string(generation) + " started: input_lines=" + std::to_string(lines.engine_lines.size()) +
         " upload_lines=" + std::to_string(counts.uploadable) + " ignored_input_lines=" +
         std::to_string(counts.ignored) + " batch_size=" + std::to_string(options.batch_size) +
         " satellite_filter=" + (options.apply_satellite_filter ? "True" : "False");
}

std::string identifier_log_line(int generation, const RunRequest& request) {
  return "run#" + std::to_string(generation) + " identifiers: asked=" +
         std::to_string(request.identifiers.identifiers.size()) + " warnings=" +
         std::to_string(request.identifiers.warnings.size()) +
         " acknowledgements=" + (request.acknowledgements ? "True" : "False");
}

}  // namespace

void run_job(RunJob job) {
  const int generation = job.generation;
  auto put = [&job, generation](RunItemKind kind) {
    RunItem item;
    item.generation = generation;
    item.kind = kind;
    return item;
  };
  try {
    WorkflowOptions options = std::move(job.options);
    options.stop_requested = job.stopped;
    // The callback holds job and put by reference, so it may be called only while run_job is still
    // running.
    options.progress_callback = [&job, &put, generation](const ProgressEvent& event) {
      job.log(progress_log_line(generation, event));
      RunItem item = put(RunItemKind::progress);
      item.event = event;
      job.put(std::move(item));
    };
    RunLines lines;
    if (job.from_text) {
      const std::string all = job.text.toStdString();
      // Releases the window's text once it is converted, so a large input is not held twice during
      // the run.
      job.text = QString();
      lines = split_run_text(all);
    } else {
      lines = split_run_lines(std::move(job.lines));
    }
    RunRequest request = read_run_request(lines, job.ades.get());
    // An engaged but empty list means that no line is sent, unlike nullopt, which means the engine
    // lines unchanged. sent is only a reference, so request and lines must stay in place until the
    // workflow returns.
    const std::vector<std::string>& sent = request.lines ? *request.lines : lines.engine_lines;
    UploadCounts counts = count_upload_lines(sent);
    // Has to be read before the identifiers are moved into the workflow call below.
    counts.identifiers = request.identifiers.identifiers.size();
    job.log(start_log_line(generation, lines, counts, options));
    if (counts.identifiers > 0 || !request.identifiers.warnings.empty()) job.log(identifier_log_line(generation, request));
    RunItem started = put(RunItemKind::started);
    started.counts = counts;
    job.put(std::move(started));
    // Lines and identifiers count together, and the limit itself still passes: 2900 lines and 100
    // identifiers keep partial rows, one more turns them off.
    options.include_partial_rows = counts.uploadable + counts.identifiers <= MAX_PARTIAL_ROWS;
    // Every answer kept beside its rows doubles a large run's memory; the
    // rows' own status texts serve the original-output window instead.
    options.keep_raw_payloads = counts.uploadable + counts.identifiers <= MAX_RAW_PAYLOAD_LINES;

    auto result =
        std::make_shared<WamoRunResult>(job.workflow(sent, std::move(request.identifiers), options));
    // Taken before the preparation, so that done.at marks the workflow's return and leaves out the
    // time spent in prepare_output.
    const auto returned = std::chrono::steady_clock::now();
    RunItem done = put(RunItemKind::done);
    done.result = result;
    // A stop seen only now skips the preparation, but the done item still goes out with its
    // result, so its receiver must expect a null prepared.
    if (!job.stopped()) {
      // Lines from the file field are matched to no view.
      const std::vector<std::string_view> input_lines =
          job.from_text ? lines.input_lines() : std::vector<std::string_view>{};
      done.prepared = prepare_output(result->rows, input_lines, job.max_text_lines, &request.lines_of_identifier);
    }
    done.at = returned;
    job.put(std::move(done));
  } catch (const WorkflowStopped&) {
  } catch (const std::exception& error) {
    const std::string trace = std::string(typeid(error).name()) + "\n" + error.what();
    job.log("run#" + std::to_string(generation) + " error:\n" + trace);
    RunItem failed = put(RunItemKind::error);
    // The item carries the message alone; the exception's type name goes only to the log.
    failed.trace = error.what();
    job.put(std::move(failed));
  } catch (...) {
    job.log("run#" + std::to_string(generation) + " error:\n");
    job.put(put(RunItemKind::error));
  }
}

}  // namespace vemora::inspector
