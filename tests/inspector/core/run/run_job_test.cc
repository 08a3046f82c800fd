// SPDX-License-Identifier: BSD-3-Clause
#include <stdexcept>

#include <QTest>

#include "inspector/core/run/run_job.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

namespace {

// Checks a whole run, from cutting the input into lines to the items and log lines it gives. Rover
// lines are set aside with their positions, the remaining lines and the identifiers go to the
// engine, and its rows are then matched back to the input with the rovers counted again. record()
// puts a scripted engine in place of the real one and collects what run_job hands out, so the
// tests can check the order of the items as well as their content.
const std::string PLAIN = "     K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edSM22";
const std::string PLAIN2 = "     K24P05T ZC2024 07 31.13007104 55 31.238-63 13 26.69         19.14oW~8edSM22";
// The same position as PLAIN, but with R in column 15 and station 247. Lines like this must not
// reach the engine.
const std::string ROVER = "     K24P05T  R2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edS247";

// The views point into the RunLines they came from, so they are copied into strings that can be
// compared with the expected lines.
std::vector<std::string> as_strings(const std::vector<std::string_view>& views) {
  return {views.begin(), views.end()};
}

const char* kind_name(RunItemKind kind) {
  // With no default label, a compiler that checks enum switches can warn when a new kind has no
  // name here.
  switch (kind) {
    case RunItemKind::started: return "started";
    case RunItemKind::progress: return "progress";
    case RunItemKind::done: return "done";
    case RunItemKind::error: return "error";
  }
  return "?";
}

// A run of `job` with every item and log line it gives recorded.
struct Recorded {
  std::vector<RunItem> items;
  std::vector<std::string> log;
  std::vector<std::vector<std::string>> engine_calls;
  std::vector<vemora::IdentifierList> identifier_calls;
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const auto& item : items) out.emplace_back(kind_name(item.kind));
    return out;
  }
};

// An engine of these tests: it is handed the lines only.
using LineWorkflow = std::function<vemora::WamoRunResult(const std::vector<std::string>&, const vemora::WorkflowOptions&)>;

// Replaces the job's workflow, put and log, so a test sets only the other fields. The three
// lambdas write to the local `out` by reference, which holds because they are needed only until
// run_job returns.
Recorded record(RunJob job, LineWorkflow workflow) {
  Recorded out;
  job.workflow = [&out, workflow](const std::vector<std::string>& lines, vemora::IdentifierList&& identifiers,
                                  const vemora::WorkflowOptions& options) {
    // Recorded before the workflow is called, so the call is kept even when the workflow throws.
    out.engine_calls.push_back(lines);
    out.identifier_calls.push_back(std::move(identifiers));
    return workflow(lines, options);
  };
  job.put = [&out](RunItem item) { out.items.push_back(std::move(item)); };
  job.log = [&out](const std::string& line) { out.log.push_back(line); };
  run_job(std::move(job));
  return out;
}

vemora::WamoRunResult rows_for(const std::vector<std::string>& lines) {
  vemora::WamoRunResult result;
  for (const auto& line : lines) {
    vemora::WamoMatchRow row;
    row.source = "found";
    row.input_line = line;
    result.rows.push_back(row);
  }
  result.matched_count = static_cast<int>(lines.size());
  return result;
}

}  // namespace

class RunJobTest : public QObject {
  Q_OBJECT

 private slots:
  void rover_lines_are_set_aside_and_put_back() {
    struct Case {
      const char* name;
      std::vector<std::string> lines;
      std::vector<std::string> engine;
      std::vector<std::size_t> rover_positions;
    };
    // Positions are indexes from 0 into the full input, not into the engine lines: in the third
    // case the rovers stand at 1 and 3 while the engine gets two lines. They are what lets
    // input_lines() rebuild the input exactly.
    const std::vector<Case> cases{
        {"no rovers", {PLAIN, "", PLAIN2}, {PLAIN, "", PLAIN2}, {}},
        {"a rover first", {ROVER, PLAIN}, {PLAIN}, {0}},
        {"rovers between and last", {PLAIN, ROVER, PLAIN2, ROVER}, {PLAIN, PLAIN2}, {1, 3}},
        {"only rovers", {ROVER, ROVER}, {}, {0, 1}},
        {"nothing", {}, {}, {}},
    };
    for (const auto& c : cases) {
      const RunLines lines = split_run_lines(c.lines);
      QVERIFY2(lines.engine_lines == c.engine, c.name);
      std::vector<std::size_t> positions;
      for (const auto& [at, line] : lines.rovers) {
        positions.push_back(at);
        QCOMPARE(line, ROVER);
      }
      QVERIFY2(positions == c.rover_positions, c.name);
      QCOMPARE(lines.input_line_count(), c.lines.size());
      QVERIFY2(as_strings(lines.input_lines()) == c.lines, c.name);
    }
  }

  void text_is_cut_at_every_line_end() {
    // \r\n is one line end, but \r\r is two: the first closes the rover line, the second gives an
    // empty line. The input is thus PLAIN, rover, empty, PLAIN2, with the rover at index 1.
    const RunLines lines = split_run_text(PLAIN + "\r\n" + ROVER + "\r\r" + PLAIN2);
    QCOMPARE(lines.engine_lines, (std::vector<std::string>{PLAIN, "", PLAIN2}));
    QCOMPARE(lines.rovers.size(), size_t(1));
    QCOMPARE(lines.rovers[0].first, size_t(1));
    QVERIFY(split_run_text("").input_lines().empty());
  }

  void uploadable_lines_and_counts() {
    struct Case {
      const char* name;
      std::vector<std::string> lines;
      bool any;
      UploadCounts counts;  // of the lines without rovers
    };
    // The counts are uploadable lines first, ignored lines second, and a blank line adds to
    // neither. In the last case the header gives one ignored line, the empty line nothing, and no
    // line is left to upload.
    const std::vector<Case> cases{
        {"plain lines", {PLAIN, PLAIN2}, true, {2, 0}},
        {"a line end is no part of the line", {PLAIN + "\r\n"}, true, {1, 0}},
        {"blank lines are neither", {"", "   ", PLAIN}, true, {1, 0}},
        {"a header is ignored", {"# header", PLAIN}, true, {1, 1}},
        {"a rover is never uploaded", {ROVER}, false, {0, 0}},
        {"nothing to upload", {"# header only", ""}, false, {0, 1}},
    };
    for (const auto& c : cases) {
      // This check gets the lines with the rovers still in them and must pass over them itself,
      // while the counting below gets them already split off.
      QVERIFY2(has_uploadable_line(c.lines) == c.any, c.name);
      QVERIFY2(count_upload_lines(split_run_lines(c.lines).engine_lines) == c.counts, c.name);
    }
  }

  void a_run_reports_start_progress_and_done_in_order() {
    RunJob job;
    job.generation = 7;
    job.text = QString::fromStdString(PLAIN + "\n" + ROVER + "\n# note\n" + PLAIN2 + "\n");
    job.options.batch_size = 1000;
    job.options.apply_satellite_filter = false;
    const Recorded run = record(std::move(job), [](const std::vector<std::string>& lines,
                                                   const vemora::WorkflowOptions& options) {
      // The callback is set by run_job, and calling it must put a progress item between started
      // and done.
      options.progress_callback({{"event", std::string("batch_start")}});
      return rows_for({lines[0], lines[2]});
    });
    QCOMPARE(run.kinds(), (std::vector<std::string>{"started", "progress", "done"}));
    // The engine never sees the rover line.
    QCOMPARE(run.engine_calls, (std::vector<std::vector<std::string>>{{PLAIN, "# note", PLAIN2}}));
    for (const auto& item : run.items) QCOMPARE(item.generation, 7);
    QCOMPARE(run.items[0].counts, (UploadCounts{2, 1}));
    // input_lines is 3 although the text has four lines, since the rover is already set aside: two
    // observations to upload and one ignored note.
    QCOMPARE(run.log.front(), std::string("run#7 started: input_lines=3 upload_lines=2 ignored_input_lines=1 "
                                          "batch_size=1000 satellite_filter=False"));
    // The rows are matched to the input lines with the rover counted.
    const RunItem& done = run.items.back();
    QVERIFY(done.result && done.prepared);
    // The engine saw PLAIN2 as its third line, but in the input it is the fourth, after the rover
    // and the note. Numbers taken from the engine's list would mark the wrong line in the view.
    QCOMPARE(done.prepared->input_line_by_row, (std::vector<int>{1, 4}));
    QCOMPARE(done.prepared->found_count, 2);
    QCOMPARE(done.prepared->text_lines.size(), size_t(2));
  }

  void identifiers_go_to_the_engine_beside_the_lines() {
    RunJob job;
    job.generation = 3;
    // The second line names two identifiers and no observation, so it is taken out of the engine
    // lines and both identifiers are handed over separately, in the order they were written.
    job.text = QString::fromStdString(PLAIN + "\nBMWMWi0100004C92010000001 5T0D452 703\n# note\n");
    const Recorded run = record(std::move(job), [](const std::vector<std::string>& lines,
                                                   const vemora::WorkflowOptions&) {
      vemora::WamoRunResult result = rows_for(lines);
      for (const char* identifier : {"5T0D452 703", "5T0D452 703", "BMWMWi0100004C92010000001"}) {
        vemora::WamoMatchRow row;
        row.source = "found";
        row.identifier = identifier;
        result.rows.push_back(row);
      }
      return result;
    });
    QCOMPARE(run.engine_calls, (std::vector<std::vector<std::string>>{{PLAIN, "# note"}}));
    QCOMPARE(run.identifier_calls.size(), size_t(1));
    QCOMPARE(run.identifier_calls[0].identifiers.size(), size_t(2));
    QCOMPARE(run.identifier_calls[0].identifiers[1].text, std::string("5T0D452 703"));
    QCOMPARE(run.items[0].counts, (UploadCounts{1, 1, 2}));
    QCOMPARE(run.log[1], std::string("run#3 identifiers: asked=2 warnings=0 acknowledgements=False"));
    // Every record of the trkSub sits on the line that named it.
    QCOMPARE(run.items.back().prepared->input_line_by_row, (std::vector<int>{1, 3, 2, 2, 2}));
  }

  void the_options_follow_the_size_of_the_run() {
    struct Case {
      std::size_t lines;
      bool partial_rows;
      bool raw_payloads;
    };
    // Each limit is still within bounds and one line more is over it. The middle case expects raw
    // payloads to be kept just above the first limit, so MAX_PARTIAL_ROWS must stay below
    // MAX_RAW_PAYLOAD_LINES.
    for (const Case& c : {Case{MAX_PARTIAL_ROWS, true, true}, Case{MAX_PARTIAL_ROWS + 1, false, true},
                          Case{MAX_RAW_PAYLOAD_LINES + 1, false, false}}) {
      RunJob job;
      job.from_text = false;
      job.lines.assign(c.lines, PLAIN);
      vemora::WorkflowOptions seen;
      record(std::move(job), [&seen](const std::vector<std::string>&, const vemora::WorkflowOptions& options) {
        seen = options;
        return vemora::WamoRunResult{};
      });
      QCOMPARE(seen.include_partial_rows, c.partial_rows);
      QCOMPARE(seen.keep_raw_payloads, c.raw_payloads);
    }
  }

  void file_lines_are_matched_to_no_view_line() {
    RunJob job;
    // Lines given directly do not stand in the input view, so each row gets 0 even though its text
    // equals a line of the run.
    job.from_text = false;
    job.lines = {PLAIN, PLAIN2};
    const Recorded run = record(std::move(job), [](const std::vector<std::string>& lines,
                                                   const vemora::WorkflowOptions&) { return rows_for(lines); });
    QCOMPARE(run.items.back().prepared->input_line_by_row, (std::vector<int>{0, 0}));
  }

  void failures_and_stops() {
    struct Case {
      const char* name;
      LineWorkflow workflow;
      std::vector<std::string> kinds;
      std::string trace;
      std::string last_log;
    };
    // The type name in the log comes from typeid and differs between compilers, so the expected
    // text is built with the same call. A thrown int has no message: its trace is empty and its
    // log entry ends after the heading. A stop gives neither an item nor a log line, so the start
    // line stays the last.
    const std::vector<Case> cases{
        {"an error names its text",
         [](const std::vector<std::string>&, const vemora::WorkflowOptions&) -> vemora::WamoRunResult {
           throw std::runtime_error("WAMO went away");
         },
         {"started", "error"},
         "WAMO went away",
         std::string("run#1 error:\n") + typeid(std::runtime_error).name() + "\nWAMO went away"},
        {"anything else is an error without text",
         [](const std::vector<std::string>&, const vemora::WorkflowOptions&) -> vemora::WamoRunResult { throw 42; },
         {"started", "error"},
         "",
         "run#1 error:\n"},
        {"a stopped run ends silently",
         [](const std::vector<std::string>&, const vemora::WorkflowOptions&) -> vemora::WamoRunResult {
           throw vemora::WorkflowStopped();
         },
         {"started"},
         "",
         "run#1 started: input_lines=1 upload_lines=1 ignored_input_lines=0 batch_size=0 satellite_filter=True"},
    };
    for (const auto& c : cases) {
      RunJob job;
      job.generation = 1;
      job.text = QString::fromStdString(PLAIN);
      const Recorded run = record(std::move(job), c.workflow);
      QVERIFY2(run.kinds() == c.kinds, c.name);
      QCOMPARE(run.items.back().trace, c.trace);
      QCOMPARE(run.log.back(), c.last_log);
    }
  }

  void a_stop_during_the_engine_skips_the_preparation() {
    RunJob job;
    job.text = QString::fromStdString(PLAIN);
    bool stop = false;
    std::vector<bool> asked;
    // Reads the flag anew at each call, so the engine sees a stop that comes while it is working.
    // Asking before and after the change gives false, then true.
    job.stopped = [&stop] { return stop; };
    const Recorded run = record(std::move(job), [&](const std::vector<std::string>& lines,
                                                    const vemora::WorkflowOptions& options) {
      asked.push_back(options.stop_requested());
      stop = true;
      asked.push_back(options.stop_requested());
      return rows_for(lines);
    });
    QCOMPARE(asked, (std::vector<bool>{false, true}));
    // The engine returned its rows in spite of the stop, so the run still ends with done and
    // carries them. Only the prepared part is left out, and a receiver has to check for it before
    // use.
    QCOMPARE(run.kinds(), (std::vector<std::string>{"started", "done"}));
    QVERIFY(run.items.back().result);
    QVERIFY(!run.items.back().prepared);
  }
};

VEMORA_REGISTER_TEST(RunJobTest);
#include "run_job_test.moc"
