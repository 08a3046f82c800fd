// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/run/run_control.h"

#include <chrono>
#include <algorithm>
#include <exception>
#include <filesystem>

#include <QPlainTextEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTextCursor>
#include <QElapsedTimer>
#include <QTime>
#include <QVBoxLayout>

#include "engine/formats/obs80.h"
#include "base/cancellation.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/run/result_lines.h"
#include "inspector/core/run/run_heartbeat.h"
#include "inspector/core/run/run_job.h"
#include "inspector/core/run/run_request.h"
#include "inspector/core/run/run_texts.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/input/run_input.h"
#include "inspector/update/update_check.h"

namespace vemora::inspector {
namespace {

// At most 40 items are handled per tick, so a burst of progress events cannot hold up the window.
// If items remain, the next tick comes after BUSY_POLL_MS, otherwise after IDLE_POLL_MS.
constexpr int MAX_ITEMS_PER_TICK = 40;
constexpr int BUSY_POLL_MS = 20;
constexpr int IDLE_POLL_MS = 200;
// A piece of the output text ends at 500 lines or after 100 ms, whichever comes first.
constexpr std::size_t TEXT_CHUNK_LINES = 500;
constexpr int TEXT_CHUNK_MS = 100;
// Long enough to be read while the box with every warning is open.
constexpr int WARNING_NOTICE_MS = 15000;
// Seconds of a clock that starts long before any run, so a first interim
// output is always due.
double monotonic_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Whether any line of the input text would be uploaded; stops at the first
// such line, so a large input costs the window nothing.
bool has_uploadable_line(const QString& text) {
  for (QStringView line : QStringView(text).tokenize(u'\n'))
    if (is_uploadable_line(line.toUtf8().toStdString())) return true;
  return false;
}

// Puts a newline after each line, so names_identifiers gets one text here just as it does for the
// input field. No lines give an empty string.
std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace

RunControl::RunControl(InspectorContext& context, const RunInput& input, ResultTable& table, UpdateCheck& update,
                       QPushButton* run_button, QPushButton* original_output_button, QWidget* window)
    : QObject(window),
      context_(context),
      input_(&input),
      table_(table),
      update_(update),
      run_button_(run_button),
      original_output_button_(original_output_button),
      window_(window),
      mailbox_(std::make_shared<Mailbox<RunItem>>()) {
  // Single-shot, because each tick arms the next one when it ends. The interval can so change from
  // tick to tick, and ticks do not pile up behind a slow one.
  poll_timer_.setSingleShot(true);
  connect(&poll_timer_, &QTimer::timeout, this, [this] { _poll_progress_queue(); });
  schedule_poll(IDLE_POLL_MS);
  if (run_button_) {
    run_button_->setEnabled(true);
    connect(run_button_, &QPushButton::clicked, this, [this] { _start_query(); });
  }
  if (original_output_button_) original_output_button_->setEnabled(false);
  // Every view is rebuilt in the new language.
  connect(&context_, &InspectorContext::language_changed, this, [this] {
    // The panel views exist only after build_panel, so both are tested for null here and wherever
    // else they are used.
    if (result_frame_) result_frame_->setTitle(context_._t("labels", "wamo_result_frame"));
    if (result_) _fill_output();
  });
  connect(&context_, &InspectorContext::font_changed, this, [this] {
    if (result_text_) result_text_->setFont(context_.text_font());
  });
  // The delay lets the event loop start before a modal box may open. With this object as context,
  // the timer does nothing once the object is gone.
  QTimer::singleShot(900, this, [this] { _warn_future_observation_file_if_present(); });
}

void RunControl::build_panel(QFrame* content) {
  auto* outer = new QVBoxLayout(content);
  outer->setContentsMargins(4, 4, 4, 4);
  result_frame_ = new QGroupBox(content);
  auto* layout = new QVBoxLayout(result_frame_);
  result_text_ = new QPlainTextEdit(result_frame_);
  result_text_->setReadOnly(true);
  result_text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  result_text_->setFont(context_.text_font());
  layout->addWidget(result_text_, 1);
  outer->addWidget(result_frame_);
  context_.register_widget(result_frame_, "wamo_result_frame");
  context_.register_widget(result_text_, "result_text");
}

// The run's job ends with this object: it is called off and joined.
RunControl::~RunControl() = default;

// Only asks the job to stop. The job id and the mailbox stay, so what the worker still puts there
// is shown by the next tick.
void RunControl::request_stop() {
  if (job_) context_.jobs().cancel(job_);
}

void RunControl::abandon_run() {
  if (!worker_alive()) return;
  // The job is called off and nothing of it reaches the views any more; it
  // ends on its own, and the next run gets a fresh mailbox at once.
  context_.jobs().cancel(job_);
  job_ = 0;
  // The worker's lambda holds its own pointer to the old mailbox, so late items go where no tick
  // looks.
  mailbox_ = std::make_shared<Mailbox<RunItem>>();
  _set_query_running(false);
}

// The id is kept after a job has ended on its own, so a non-zero id alone does not mean that a
// thread is working.
bool RunControl::worker_alive() const { return job_ != 0 && context_.jobs().running(job_); }

QString RunControl::text(const char* key, const std::map<std::string, std::string>& values) const {
  return QString::fromStdString(run_text(key, context_.language().toStdString(), values));
}

// Starting a timer that is already running restarts it, so at most one tick is pending.
void RunControl::schedule_poll(int ms) { poll_timer_.start(ms); }

// Replaces the whole text of the view. Trailing white space is cut and one newline added, so "abc
// \n\n" becomes "abc\n".
void RunControl::_set_run_status(const QString& message, bool refresh_titles) {
  if (result_text_) {
    QString text = message;
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    result_text_->setPlainText(text + "\n");
  }
  if (refresh_titles) emit titles_changed();
}

void RunControl::start_soon() {
  QTimer::singleShot(10, this, [this] { _start_query(); });
}

// Clearing the outputs emits titles_changed itself, so the titles are told once in either branch.
void RunControl::note_input_edited() {
  if (has_results_) {
    _clear_result_outputs();
  } else {
    emit titles_changed();
  }
}

QString RunControl::ades_notice() const { return input_->ades_notice(); }

void RunControl::_show_status_notice(const QString& message, int duration_ms) {
  if (message.isEmpty()) return;
  context_._log(message);
  context_._show_status_notice(message, duration_ms);
}

void RunControl::_set_query_running(bool running) {
  // Set before the early return, so the button is brought in line even when the state is
  // unchanged. The signal below goes out only on a real change: a second false after an error
  // tells listeners nothing.
  if (run_button_) run_button_->setEnabled(!running);
  if (running_ == running) return;
  running_ = running;
  emit running_changed(running);
}

// Runs in a fixed order: the update gate, a run still alive, the check for usable input, the reset
// of the old results, and only then the new job. An early return leaves the later steps undone.
void RunControl::_start_query() {
  Dialogs& dialogs = context_.dialogs();
  if (update_.gate_blocks()) return;
  if (worker_alive()) {
    if (running_) {
      dialogs.warning(window_, context_._t("dialogs", "wamo_error_title"), text("already_running"));
      return;
    }
    // The run has handed over its result and is shown as finished; its
    // thread is only winding down. A Run pressed in that moment is a new
    // run, not one while another is running: nothing of the old job reaches
    // the views any more, and it is joined when it ends.
    context_.jobs().cancel(job_);
    job_ = 0;
    mailbox_ = std::make_shared<Mailbox<RunItem>>();
  }
  if (original_output_button_) original_output_button_->setEnabled(false);
  try {
    // Only the question whether anything is uploadable is answered here; the
    // worker judges and counts every line, so a large input does not hold up
    // the window.
    // The input text is handed to the worker whole, to be cut into lines
    // there; only a blank text sends the run to the file field's lines.
    const bool from_text = !input_->is_blank();
    // Only one of text and lines is filled; from_text tells the worker which one to read.
    QString text = from_text ? input_->input_text() : QString();
    std::vector<std::string> lines;
    if (!from_text) lines = input_->input_lines();
    emit titles_changed();
    // Identifiers are looked for only when no line would be uploaded.
    const bool has_input = from_text ? has_uploadable_line(text) || names_identifiers(text.toStdString())
                                     : has_uploadable_line(lines) || names_identifiers(joined_lines(lines));
    if (!has_input) {
      dialogs.warning(window_, context_._t("dialogs", "no_data_title"), context_._t("dialogs", "no_data_text"));
      return;
    }
    table_.forget_sort();
    // Reached only with usable input, so a start refused for lack of data leaves the previous rows
    // in the views.
    _clear_result_outputs();
    // The poll drops items whose generation differs from this number, so it must be raised before
    // the job is given its copy.
    const int generation = ++generation_;
    // Remembered to tell later whether the prepared output still fits. If the count is 7 here and
    // one change makes it 8, show_rows matches the rows again itself.
    input_edits_at_start_ = input_edits_;
    last_partial_output_at_ = 0.0;
    const InspectorSettings& settings = context_.settings();
    const bool satellite_filter = settings.satellite_only;
    // Set before the job starts, so the run button is disabled in time. If anything below throws,
    // the handlers set it back.
    _set_query_running(true);

    WorkflowOptions options;
    options.apply_satellite_filter = satellite_filter;
    options.batch_size = batch_size_;
    options.max_submission_delay_years = settings.max_submission_delay_years;
    options.count_same_night_different_stations = settings.count_same_night_different_stations;
    RunJob job;
    job.generation = generation;
    job.from_text = from_text;
    job.text = std::move(text);
    job.lines = std::move(lines);
    job.ades = input_->ades_identifiers();
    job.options = std::move(options);
    job.workflow = workflow;
    // The same cap that show_rows applies when it formats the text itself, so both ways give the
    // same number of lines.
    job.max_text_lines = static_cast<std::size_t>(max_inline_result_lines_);
    // Captures the log and not this object, so the worker can write lines without touching the
    // window's state.
    job.log = [log = context_.shared_log_file()](const std::string& line) { log->log(QString::fromStdString(line)); };
    job.stopped = [] { return cancellation_requested(); };
    // The job gets its own copy of the mailbox pointer. That is what lets a dropped run go on
    // while mailbox_ is replaced.
    job_ = context_.jobs().start<bool>(
        this,
        [this, mailbox = mailbox_, job = std::move(job)](const JobContext& worker) mutable {
          // The captured references to mailbox and worker last only as long as the enclosing
          // lambda runs, so put must not be kept beyond run_job.
          job.put = [this, &mailbox, &worker](RunItem item) {
            // Read before the item is moved into the mailbox. The wake-up is posted after the put,
            // so the tick it causes finds the item waiting. A failed run sends no wake-up and is
            // shown at the next timer tick.
            const bool finished = item.kind == RunItemKind::done;
            mailbox->put(std::move(item));
            // A finished run is shown at once, not at the next idle poll.
            if (finished) worker.post([this] { _poll_progress_queue(); });
          };
          run_job(std::move(job));
          return true;
        },
        {});
  } catch (const std::ios_base::failure& error) {
    // This handler stands before the one for std::exception, its base class, so that a failed read
    // gets the input error title. The run state is reset before the modal box opens, here and
    // below.
    _set_query_running(false);
    context_._log(QString("input error: %1").arg(error.what()));
    dialogs.error(window_, context_._t("dialogs", "io_error_title"), QString::fromLocal8Bit(error.what()));
  } catch (const std::exception& error) {
    _set_query_running(false);
    context_._log(QString("start error: %1").arg(error.what()));
    dialogs.error(window_, context_._t("dialogs", "wamo_error_title"), QString::fromLocal8Bit(error.what()));
  }
}

// Runs on the timer and when the worker posts a finished run. Progress items are only remembered
// and the newest is shown after the loop; a done or failed item is handled at once and ends the
// loop.
void RunControl::_poll_progress_queue() {
  // A wake-up that arrives while a box of this handler is open waits for the timer.
  if (polling_) return;
  // The dialogs below run their own event loop, which can call this method again. The flag keeps
  // such a call from taking items out of order.
  polling_ = true;
  bool items_left = false;
  try {
    std::optional<ProgressEvent> latest;
    // The engine announces the next batch a millisecond after ending one, so
    // a batch end is rarely the newest event of a tick; its rows still make
    // the interim table.
    std::optional<ProgressEvent> latest_batch_end;
    RunItem item;
    // The count is tested before take, so no item is removed from the mailbox and then lost when
    // the limit is reached.
    for (int taken = 0; taken < MAX_ITEMS_PER_TICK && mailbox_->take(item); ++taken) {
      // Items of an older run are dropped, though they still count towards the limit of the tick.
      if (item.generation != generation_) continue;
      if (item.kind == RunItemKind::started) {
        const UploadCounts& counts = item.counts;
        _set_run_status(text(counts.identifiers > 0 ? "start_status_identifiers" : "start_status",
                             {{"U", std::to_string(counts.uploadable)},
                              {"N", std::to_string(counts.identifiers)},
                              {"I", std::to_string(counts.ignored)}}));
        continue;
      }
      if (item.kind == RunItemKind::progress) {
        // The name is read and the event copied here because the next line moves the event away.
        if (progress_event_name(item.event) == "batch_end") latest_batch_end = item.event;
        latest = std::move(item.event);
        continue;
      }
      // The run is over, so remembered progress is discarded. Otherwise the status block after the
      // loop would write over the result or the error.
      latest.reset();
      latest_batch_end.reset();
      if (item.kind == RunItemKind::done) {
        result_ = std::move(item.result);
        prepared_ = std::move(item.prepared);
        engine_returned_at_ = item.at;
        _fill_output();
        if (original_output_button_) original_output_button_->setEnabled(true);
        // Set before a warning box may open, so the button is not left disabled for as long as the
        // box stays open.
        _set_query_running(false);
        QStringList warnings;
        std::size_t shown_count = 0;
        for (const auto& warning : result_->warnings) {
          // Every warning reaches the log, even those the output text already shows.
          context_._log(QString("run#%1 warning: %2").arg(generation_).arg(QString::fromStdString(warning)));
          // Matched by its wording, so a change to that text where the warning is made must be
          // repeated here. The warning is already logged at this point.
          if (warning.find("WAMO ignored non-obs80 input before upload") != std::string::npos) continue;
          // Counts beyond the 20 that are listed: with 25 warnings the status line says 25 and the
          // box shows the first 20.
          ++shown_count;
          if (warnings.size() < 20) warnings << QString::fromStdString(warning);
        }
        if (!warnings.isEmpty()) {
          // The status line says it too, so that a closed box is not the only trace.
          context_._show_status_notice(text("warnings_status", {{"n", std::to_string(shown_count)},
                                                                 {"first", warnings.front().toStdString()}}),
                                       WARNING_NOTICE_MS);
          context_.dialogs().warning(window_, context_._t("dialogs", "wamo_warning_title"),
                                     warnings.join("\n\n"));
        }
        context_._log(QString("run#%1 finished: rows=%2 found=%3 not_found=%4 malformed=%5 errors=%6")
                          .arg(generation_)
                          .arg(result_->rows.size())
                          .arg(result_->matched_count)
                          .arg(result_->not_found_count)
                          .arg(result_->malformed_count)
                          .arg(result_->error_count));
        emit run_finished();
      } else {
        // Taken for an item that is neither started, progress nor done. The start of the run
        // cleared the old result, so listeners of run_finished find result() null after a failure.
        _set_query_running(false);
        const QString message = QString::fromStdString(error_status_line(item.trace));
        _set_run_status(message);
        context_.dialogs().error(window_, context_._t("dialogs", "wamo_error_title"), message);
        emit run_finished();
      }
      break;
    }
    // Looked up after the loop because a full tick or a break can leave items behind; it sets the
    // next interval.
    items_left = !mailbox_->empty();
    if (latest) {
      emit titles_changed();
      _set_run_status(QString::fromStdString(_format_progress_message(*latest, context_.language().toStdString())),
                      false);
      if (latest_batch_end) {
        const double now = monotonic_seconds();
        auto partial = latest_batch_end->find("partial_rows");
        // Null when the event has no partial_rows or holds another type there. The shared rows it
        // points to may be null as well, hence the two tests below.
        const ProgressRows* rows =
            partial == latest_batch_end->end() ? nullptr : std::get_if<ProgressRows>(&partial->second);
        // With an interval of 2.0 s and the last interim output at 100.0, a batch end at 101.5 is
        // passed over and one at 102.0 is shown. A batch that was passed over is not shown later.
        const bool due = now - last_partial_output_at_ >= partial_output_interval_seconds_;
        if (rows && *rows && due) {
          last_partial_output_at_ = now;
          _fill_partial_output(*rows);
        } else if (!rows && due &&
                   progress_int(*latest_batch_end, "rows").value_or(0) > static_cast<long long>(MAX_PARTIAL_ROWS)) {
          // Here the engine sent a row count but no rows. A missing count is read as 0 and never
          // exceeds the limit, so the value can be dereferenced in the next line.
          last_partial_output_at_ = now;
          _set_run_status(text("partial_result", {{"n", std::to_string(*progress_int(*latest_batch_end, "rows"))}}));
        }
      }
    }
  } catch (const std::exception& error) {
    // The exception ends this tick but not the polling, since the timer is armed again below the
    // handler.
    context_._log(QString("progress queue error:\n%1").arg(error.what()));
    _set_query_running(false);
    _set_run_status(QString::fromLocal8Bit(error.what()));
    context_.dialogs().error(window_, context_._t("dialogs", "wamo_error_title"), QString::fromLocal8Bit(error.what()));
  }
  _maybe_show_run_heartbeat();
  polling_ = false;
  // A backlog of 100 progress items takes three ticks of 40, 40 and 20, the first two followed by
  // the short interval.
  schedule_poll(items_left ? BUSY_POLL_MS : IDLE_POLL_MS);
}

void RunControl::_maybe_show_run_heartbeat() {
  const double now = monotonic_seconds();
  if (!run_heartbeat_due(running_, worker_alive(), now, last_heartbeat_at_)) return;
  last_heartbeat_at_ = now;
  // Interim rows count too; before the first of them rows_ is null and the text says 0.
  const long long result_rows = rows_ ? static_cast<long long>(rows_->size()) : 0;
  _set_run_status(QString::fromStdString(heartbeat_text(QTime::currentTime().toString("HH:mm:ss").toStdString(),
                                                        result_rows, table_.held_count(),
                                                        context_.language().toStdString())),
                  false);
}

void RunControl::_fill_partial_output(SharedRows rows) {
  // The rows are kept and the titles told even when there are too many for an interim table. The
  // caller must pass non-null rows.
  rows_ = std::move(rows);
  emit titles_changed();
  if (rows_->size() > MAX_PARTIAL_ROWS) {
    _set_run_status(text("partial_result", {{"n", std::to_string(rows_->size())}}));
    return;
  }
  show_rows(rows_, false);
}

void RunControl::_fill_output() {
  if (result_) {
    // The rows stay in the result; the table shares them instead of copying.
    rows_ = SharedRows(result_, &result_->rows);
  } else {
    rows_.reset();
  }
  show_rows(rows_, true);
}

// Interim and finished rows both end here. Each row is tied to its input line, the rows are put in
// input order, and text and table are filled from that same order.
void RunControl::show_rows(SharedRows rows, bool final_result) {
  static const std::vector<WamoMatchRow> no_rows;
  const std::vector<WamoMatchRow>& all = rows ? *rows : no_rows;
  // What the worker prepared holds as long as the input text is the one the
  // run started with; otherwise the rows are matched again here.
  const bool use_prepared = final_result && result_ && prepared_ && input_edits_ == input_edits_at_start_ &&
                            prepared_->input_line_by_row.size() == all.size();
  std::shared_ptr<const TableIndex> table_index;
  std::vector<std::string> text_lines;
  if (use_prepared) {
    // Copied and not moved, because a change of language fills the output again from the same
    // prepared data.
    row_lines_.input_line_by_row = prepared_->input_line_by_row;
    row_lines_.result_line_by_row = prepared_->order.result_line_by_row;
    ordered_rows_ = prepared_->order.ordered;
    table_counts_ = prepared_->counts;
    found_count_ = prepared_->found_count;
    text_lines = prepared_->text_lines;
    table_index = prepared_->table_index;
  } else {
    const std::string input = input_->input_text().toStdString();
    row_lines_.input_line_by_row = _build_input_line_index_cache(all, input);
    table_counts_ = _table_group_counts(all);
    found_count_ = found_row_count(all);
    RowOrder order = _order_rows_like_input(row_lines_.input_line_by_row);
    row_lines_.result_line_by_row = std::move(order.result_line_by_row);
    ordered_rows_ = std::move(order.ordered);
    if (final_result && result_) {
      // Only the lines the output window shows are formatted.
      const std::size_t shown = std::min(ordered_rows_.size(), static_cast<std::size_t>(max_inline_result_lines_));
      text_lines = result_text_lines(all, std::vector<int>(ordered_rows_.begin(), ordered_rows_.begin() + shown));
    }
  }
  // These lines were made from the previous rows; left in place, the original output would show
  // old data.
  raw_output_lines_.reset();
  // The total is passed separately because text_lines stops at the cap.
  _display_result_text_lines(std::move(text_lines), final_result && result_ ? ordered_rows_.size() : 0);
  table_._display_rows_in_table(rows, row_lines_, std::move(table_index));
  // Interim rows count as results too, so an edit during a run clears them.
  set_has_results(rows && !rows->empty());
  emit titles_changed();
}

void RunControl::_display_result_text_lines(std::vector<std::string> lines, std::size_t total_lines) {
  // Raised even when there is no view, so chunks still waiting for an earlier text find their
  // token outdated and stop.
  const int token = ++result_text_display_token_;
  if (!result_text_) return;
  ResultTextPlan plan = plan_result_text(std::move(lines), input_->ades_notice().toStdString(),
                                         context_.language().toStdString(),
                                         static_cast<std::size_t>(max_inline_result_lines_), total_lines);
  result_text_->clear();
  if (!plan.chunked) {
    std::string all;
    for (const auto& line : plan.lines) {
      all += line;
      all += '\n';
    }
    result_text_->setPlainText(QString::fromStdString(all));
    return;
  }
  // The placeholder stands until the timer fires, which gives the window a chance to paint before
  // the long text is written.
  result_text_->setPlainText(QString::fromStdString(plan.placeholder));
  auto shared = std::make_shared<std::vector<std::string>>(std::move(plan.lines));
  QTimer::singleShot(1, this, [this, token, shared] {
    if (token != result_text_display_token_) return;
    result_text_->clear();
    write_text_chunk(token, shared, 0);
  });
}

// Writes one piece and leaves the rest to a new timer call, so input and painting get their turn
// in between. If time allows, 2000 lines go in as pieces from 0, 500, 1000 and 1500.
void RunControl::write_text_chunk(int token, std::shared_ptr<std::vector<std::string>> lines, std::size_t from) {
  if (token != result_text_display_token_ || !result_text_) return;
  QElapsedTimer budget;
  budget.start();
  std::string block;
  std::size_t at = from;
  while (at < lines->size() && at - from < TEXT_CHUNK_LINES && budget.elapsed() < TEXT_CHUNK_MS) {
    block += (*lines)[at++];
    block += '\n';
  }
  // Appends at the end of the document, since setting the whole text again would rebuild it for
  // every piece.
  QTextCursor cursor(result_text_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QString::fromStdString(block));
  if (at < lines->size()) QTimer::singleShot(1, this, [this, token, lines, at] { write_text_chunk(token, lines, at); });
}

// Everything derived from a result goes together, and the signals come last so that listeners see
// the emptied state. The generation stays, so a run in progress still delivers.
void RunControl::_clear_result_outputs() {
  result_.reset();
  prepared_.reset();
  rows_.reset();
  row_lines_ = {};
  ordered_rows_.clear();
  raw_output_lines_.reset();
  table_counts_ = {};
  found_count_ = 0;
  // Stops pending chunks from writing old lines into the emptied view.
  ++result_text_display_token_;
  if (result_text_) result_text_->clear();
  table_.clear();
  if (original_output_button_) original_output_button_->setEnabled(false);
  set_has_results(false);
  emit results_cleared();
  emit titles_changed();
}

std::vector<std::string> RunControl::_get_original_output_lines() const {
  if (!rows_) return {};
  // An empty outcome is kept as well, so the search is not repeated for the same rows. The raw
  // payloads are tried first, then the rows themselves.
  if (!raw_output_lines_) {
    raw_output_lines_ = result_ ? _raw_payload_original_output_lines(result_->raw_payloads) : std::vector<std::string>();
    if (raw_output_lines_->empty()) raw_output_lines_ = _extract_original_output_lines(*rows_);
  }
  if (!raw_output_lines_->empty()) return *raw_output_lines_;
  // Interim rows have no formatted fallback; a finished run gets all its rows in input order,
  // without the cap of the output view.
  if (!result_) return {};
  return result_text_lines(*rows_, ordered_rows_);
}

int RunControl::_found_return_count() const {
  // A finished run reports the engine's own count, interim rows the one made by show_rows.
  if (result_) return result_->matched_count;
  return rows_ ? found_count_ : 0;
}

void RunControl::_warn_future_observation_file_if_present() {
  if (future_warning_shown_) return;
  // Set before the check, so a failure does not lead to a second try.
  future_warning_shown_ = true;
  // The notice is optional, so whatever is thrown here is dropped and the start goes on.
  try {
    const std::filesystem::path path = future_observation_log_path();
    std::error_code error;
    // On failure file_size returns the largest value and not 0, so the error code has to be tested
    // after it.
    if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) == 0 || error) return;
    context_.dialogs().warning(window_, text("future_title"),
                               text("future_text", {{"path", path.string()}}));
  } catch (...) {
  }
}

}  // namespace vemora::inspector
