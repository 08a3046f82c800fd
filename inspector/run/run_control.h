// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "engine/run/workflow.h"
#include "inspector/core/context/background_jobs.h"
#include "inspector/core/run/run_job.h"
#include "inspector/table/result_table.h"

class QFrame;
class QGroupBox;
class QWidget;

namespace vemora::inspector {

class InspectorContext;
class RunInput;
class UpdateCheck;

// Run control: starts one WAMO run at a time as a background job, turns its
// progress events into status texts and interim tables, and fills the WAMO
// output text and the result table when it ends. Events of an older run are
// dropped by their generation. The WAMO output panel is its view: it shows
// the run status while no result is there.
class RunControl : public QObject {
  Q_OBJECT

 public:
  RunControl(InspectorContext& context, const RunInput& input, ResultTable& table, UpdateCheck& update,
             QPushButton* run_button, QPushButton* original_output_button, QWidget* window);
  ~RunControl() override;

  void build_panel(QFrame* content);

  void _start_query();
  // Starts a run 10 ms from now, once the input text has been painted.
  void start_soon();
  void _poll_progress_queue();
  void _clear_result_outputs();
  // The status in the WAMO output view; the panel titles follow when asked.
  void _set_run_status(const QString& message, bool refresh_titles = true);
  void _show_status_notice(const QString& message, int duration_ms = 2500);
  void _set_query_running(bool running);
  void _fill_output();
  void _warn_future_observation_file_if_present();
  // Calls the running job off; the window calls it when it closes.
  void request_stop();
  // Drops the running analysis: its job is called off and ends on its own,
  // and a new run can start at once.
  void abandon_run();
  // The user edited the input: the results go, or at least the titles count again.
  void note_input_edited();
  // The input text changed; what the worker matched against it is stale.
  void note_input_changed() { ++input_edits_; }
  // Where the input of a run comes from; tests put their own in place.
  void read_input_from(const RunInput& input) { input_ = &input; }

  // The engine; tests put a failing one in its place.
  Workflow workflow = run_wamo_request;

  bool running() const { return running_; }
  bool has_results() const { return has_results_; }
  bool worker_alive() const;
  int generation() const { return generation_; }
  const WamoRunResult* result() const { return result_.get(); }
  const SharedRows& rows() const { return rows_; }
  std::vector<std::string> _get_original_output_lines() const;
  const RowLines& row_lines() const { return row_lines_; }
  QString ades_notice() const;
  int _found_return_count() const;
  // Oppositions and objects of the found rows, counted once per shown rows.
  const TableCounts& table_counts() const { return table_counts_; }
  // When the engine handed over the result of the last finished run.
  std::chrono::steady_clock::time_point engine_returned_at() const { return engine_returned_at_; }
  QPlainTextEdit* result_view() const { return result_text_; }

 signals:
  void run_finished();
  // A run started (true) or ended (false).
  void running_changed(bool running);
  // The counts of the panel titles changed.
  void titles_changed();
  // The result views were emptied.
  void results_cleared();

 private:
  void _maybe_show_run_heartbeat();
  void _fill_partial_output(SharedRows rows);
  void show_rows(SharedRows rows, bool final_result);
  void _display_result_text_lines(std::vector<std::string> lines, std::size_t total_lines);
  void write_text_chunk(int token, std::shared_ptr<std::vector<std::string>> lines, std::size_t from);
  void schedule_poll(int ms);
  void set_has_results(bool has) { has_results_ = has; }
  QString text(const char* key, const std::map<std::string, std::string>& values = {}) const;

  InspectorContext& context_;
  const RunInput* input_;
  ResultTable& table_;
  UpdateCheck& update_;
  QPointer<QGroupBox> result_frame_;
  QPointer<QPlainTextEdit> result_text_;
  QPointer<QPushButton> run_button_;
  QPointer<QPushButton> original_output_button_;
  QWidget* window_;

  // Where the running job puts its items; a dropped run keeps its own.
  std::shared_ptr<Mailbox<RunItem>> mailbox_;
  JobId job_ = 0;
  int generation_ = 0;
  int batch_size_ = 1000;
  double last_partial_output_at_ = 0.0;
  double partial_output_interval_seconds_ = 2.0;
  double last_heartbeat_at_ = 0.0;
  QTimer poll_timer_;
  bool running_ = false;
  bool has_results_ = false;

  std::shared_ptr<WamoRunResult> result_;
  SharedRows rows_;
  RowLines row_lines_;
  std::vector<int> ordered_rows_;
  TableCounts table_counts_;
  int found_count_ = 0;
  // Made when the original-output window asks, not for every run.
  mutable std::optional<std::vector<std::string>> raw_output_lines_;
  int max_inline_result_lines_ = 2000;
  int result_text_display_token_ = 0;
  bool future_warning_shown_ = false;
  std::chrono::steady_clock::time_point engine_returned_at_;
  // What the worker derived from the finished run, while the input it
  // matched the rows against is still the input text.
  std::shared_ptr<const PreparedOutput> prepared_;
  bool polling_ = false;
  int input_edits_ = 0;
  int input_edits_at_start_ = 0;
};

}  // namespace vemora::inspector
