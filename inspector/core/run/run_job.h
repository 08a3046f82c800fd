// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "engine/rows/progress.h"
#include "engine/run/workflow.h"
#include "inspector/core/run/result_lines.h"
#include "inspector/core/table/table_counts.h"
#include "inspector/core/table/table_rows.h"

namespace vemora::inspector {

// Interim tables stop at this many upload lines, so larger runs do not copy
// their rows after every batch for nothing.
inline constexpr std::size_t MAX_PARTIAL_ROWS = 3000;
// Above this many upload lines the answers are not kept beside the rows.
inline constexpr std::size_t MAX_RAW_PAYLOAD_LINES = 5000;

// Whether a line would be uploaded: not a rover line, and one WAMO takes.
// The one judgement of the window; the engine judges the same way.
bool is_uploadable_line(std::string_view line);
// Whether any line would be uploaded; stops at the first such line.
bool has_uploadable_line(const std::vector<std::string>& lines);

// The lines of a run. Rover lines are set aside, not dropped: they are
// never sent, but the input lines are numbered with them when the rows are
// matched to their lines.
struct RunLines {
  std::vector<std::string> engine_lines;                     // in input order
  std::vector<std::pair<std::size_t, std::string>> rovers;  // input position, line
  std::size_t input_line_count() const { return engine_lines.size() + rovers.size(); }
  // Every input line again, in input order: the engine's lines with the
  // rovers put back where they stood. Views into this object.
  std::vector<std::string_view> input_lines() const;
};
RunLines split_run_lines(std::vector<std::string> lines);
// The text cut at its line ends first (LF, CR LF or CR).
RunLines split_run_text(std::string_view text);

// The counts of the start status.
struct UploadCounts {
  std::size_t uploadable = 0;
  std::size_t ignored = 0;
  std::size_t identifiers = 0;  // asked besides the lines
  bool operator==(const UploadCounts&) const = default;
};
UploadCounts count_upload_lines(const std::vector<std::string>& engine_lines);

// What the final display derives from a finished run. Made on the worker,
// so the window only shows it.
struct PreparedOutput {
  std::vector<int> input_line_by_row;
  RowOrder order;
  TableCounts counts;
  int found_count = 0;
  std::vector<std::string> text_lines;  // the first result lines, as many as the text view shows
  std::shared_ptr<const TableIndex> table_index;
};
// `input_lines` are the lines of the input text as the run collected them,
// or none when they came from a file; `identifiers` the lines that named
// what the run asked by identifier.
std::shared_ptr<const PreparedOutput> prepare_output(const std::vector<WamoMatchRow>& rows,
                                                     const std::vector<std::string_view>& input_lines,
                                                     std::size_t max_text_lines,
                                                     const IdentifierLines* identifiers = nullptr);
// Rows WAMO found.
int found_row_count(const std::vector<WamoMatchRow>& rows);

// What the worker tells the window, in this order: started, any number of
// progress items, then done or error (nothing when the run was stopped).
enum class RunItemKind { started, progress, done, error };
struct RunItem {
  int generation = 0;
  RunItemKind kind = RunItemKind::progress;
  ProgressEvent event;                          // progress
  UploadCounts counts;                          // started
  std::shared_ptr<WamoRunResult> result;        // done
  std::shared_ptr<const PreparedOutput> prepared;  // done, unless stopped meanwhile
  std::string trace;                            // error: the exception's text
  std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
};

// The engine: the lines and the identifiers of one run.
using Workflow = std::function<WamoRunResult(const std::vector<std::string>&, IdentifierList&&, const WorkflowOptions&)>;

struct AdesLineIdentifiers;

// One run as the worker carries it out: the input text (or, when `from_text`
// is false, the file field's lines), the identifiers of loaded ADES records,
// the options the window chose, and where its items and log lines go. The
// text is handed over whole and cut into lines and identifiers on the
// worker, so a large input does not hold up the window.
struct RunJob {
  int generation = 0;
  bool from_text = true;
  QString text;
  std::vector<std::string> lines;
  std::shared_ptr<const AdesLineIdentifiers> ades;
  WorkflowOptions options;
  Workflow workflow = run_wamo_request;
  std::size_t max_text_lines = 2000;
  std::function<void(RunItem)> put;
  std::function<void(const std::string&)> log;
  std::function<bool()> stopped = [] { return false; };
};
// Runs on the calling thread; every failure becomes an error item.
void run_job(RunJob job);

}  // namespace vemora::inspector
