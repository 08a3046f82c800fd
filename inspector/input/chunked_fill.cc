// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/input/chunked_fill.h"

#include <string_view>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

#include "base/utf8.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/input/chunked_fill.h"
#include "inspector/core/text/text_lines.h"
#include "inspector/input/input_text.h"
#include "inspector/input/load_progress_window.h"

namespace vemora::inspector {

// Feeds a text into the input view piece by piece from the event loop. start() stores the job and
// schedules it, insert_next_chunk() reschedules itself until the last line is in, and finish()
// then reports the result and runs the follow-up. The steps share job_, and each carries the
// generation it was started with, so a newer start() turns older timers into no-ops. The
// programmatic mark is taken when the fill begins and handed back by finish(), or by the start()
// that replaces the job.
ChunkedFill::ChunkedFill(InspectorContext& context, InputText& input, QWidget* window, QObject* parent)
    : QObject(parent), context_(context), input_(input), window_(window) {}

ChunkedFill::~ChunkedFill() {
  ++generation_;
  close_progress_window();
}

void ChunkedFill::start(std::string content, std::function<void()> follow_up, const QString& label) {
  const unsigned generation = ++generation_;
  // A fill cut short by this one hands back the mark it found.
  if (job_.active && job_.begun) input_.set_programmatic(job_.previous_mark);
  close_progress_window();
  job_ = Job{};
  // Set before the timer fires, so filling() is true from the moment of scheduling. begun follows
  // only once the mark has been taken, which tells a later start() whether there is one to hand
  // back.
  job_.active = true;
  job_.content = std::move(content);
  job_.total = count_lines(job_.content);
  job_.title = label.isEmpty() ? context_._t("input", "loading_input") : label;
  job_.follow_up = std::move(follow_up);
  const int total = static_cast<int>(job_.total);
  context_._log(QString("fast input load scheduled: lines=%1 chars=%2").arg(total).arg(utf8_length(job_.content)));
  const bool show_window = shows_progress_window(total, context_.settings().input_progress_threshold);

  QTimer::singleShot(1, this, [this, generation, total, show_window] {
    if (generation != generation_) return;
    context_._log(QString("fast input load begin: lines=%1").arg(total));
    emit status_text(context_.text("input", "fill_showing", {{"title", job_.title}, {"n", QString::number(total)}}));
    job_.begun = true;
    job_.previous_mark = input_.set_programmatic(true);
    close_progress_window();
    if (show_window) {
      progress_window_ = new LoadProgressWindow(window_, job_.title, total);
      progress_window_->show();
    }
    input_.view()->clear();
    insert_next_chunk(generation);
  });
}

void ChunkedFill::insert_next_chunk(unsigned generation) {
  if (generation != generation_ || !input_.view()) return;
  const int total = static_cast<int>(job_.total);
  const size_t limit = static_cast<size_t>(chunk_line_limit(total));
  const std::string_view content(job_.content);
  QElapsedTimer clock;
  clock.start();
  QTextCursor cursor(input_.view()->document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  // Lines go in batches: one insert per line would cost more than the lines.
  constexpr size_t BATCH = 200;
  size_t inserted = 0;
  while (job_.done < job_.total && inserted < limit) {
    const size_t begin = job_.offset;
    size_t count = 0;
    // The batch size, the chunk limit and the rest of the text all bound a batch. With a limit of
    // 500 and enough lines, the batches are 200, 200 and 100.
    while (count < BATCH && inserted + count < limit && job_.done + count < job_.total) {
      const size_t end = line_end_after(content, job_.offset);
      if (!is_blank(content.substr(job_.offset, end - job_.offset))) ++job_.non_empty;
      job_.offset = end;
      ++count;
    }
    cursor.insertText(QString::fromUtf8(content.data() + begin, static_cast<qsizetype>(job_.offset - begin)));
    job_.done += count;
    inserted += count;
    // The clock is read after a batch, not before, so a call puts in at least one batch however
    // slow the view is and the fill keeps advancing.
    if (clock.elapsed() >= CHUNK_TIME_LIMIT_MS) break;
  }
  cursor.endEditBlock();
  if (progress_window_) progress_window_->update_progress(static_cast<int>(job_.done), total, job_.title);
  emit chunk_inserted(static_cast<int>(job_.done), total);
  if (job_.done < job_.total) {
    QTimer::singleShot(1, this, [this, generation] { insert_next_chunk(generation); });
    return;
  }
  finish(generation);
}

void ChunkedFill::finish(unsigned generation) {
  const int total = static_cast<int>(job_.total);
  input_.view()->document()->setModified(false);
  input_.filled(job_.content, job_.non_empty);
  input_.set_programmatic(job_.previous_mark);
  job_.active = false;
  if (progress_window_) {
    progress_window_->update_progress(total, total, job_.title);
    // The window stays up for 250 ms showing the full count. The timer closes the window it was
    // set for, but clears the member only if no newer fill has started and perhaps put its own
    // window there.
    QPointer<LoadProgressWindow> window = progress_window_;
    QTimer::singleShot(250, this, [this, window, generation] {
      if (window) window->close();
      if (generation == generation_) progress_window_ = nullptr;
    });
  }
  emit titles_changed();
  emit status_text(context_.text("input", "fill_loaded", {{"title", job_.title}, {"n", QString::number(total)}}));
  context_._log(QString("fast input load inserted all lines: lines=%1").arg(total));
  emit fit_wanted();
  context_.save_layout();
  context_._log(QString("fast input load fit done: lines=%1").arg(total));
  job_.content.clear();
  // Taken out of the job first, because a slot of fill_finished or the follow-up itself may call
  // start(), which replaces job_.
  auto follow_up = std::move(job_.follow_up);
  job_.follow_up = nullptr;
  emit fill_finished(total);
  if (follow_up) follow_up();
}

LoadProgressWindow* ChunkedFill::progress_window() const { return progress_window_; }

void ChunkedFill::close_progress_window() {
  if (progress_window_) progress_window_->close();
  progress_window_ = nullptr;
}

}  // namespace vemora::inspector
