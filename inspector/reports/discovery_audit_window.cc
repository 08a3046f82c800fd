// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/reports/discovery_audit_window.h"

#include <QWidget>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "inspector/core/context/background_jobs.h"
#include "inspector/context/inspector_context.h"
#include "inspector/context/screen_fit.h"
#include "inspector/core/context/features.h"
#include "inspector/core/reports/discovery_audit.h"
#include "inspector/core/reports/report_dialogs.h"
#include "inspector/reports/report_output.h"
#include "inspector/run/run_control.h"

namespace vemora::inspector {
namespace {

constexpr int WINDOW_WIDTH = 980;
constexpr int WINDOW_HEIGHT = 600;
// Lines per pass of the fill, and the time a pass may take before it yields
// to the event loop.
constexpr std::size_t FILL_CHUNK_LINES = 500;
constexpr int FILL_BUDGET_MS = 30;

}  // namespace

// What the audit reads, owned, so a pool thread may build from it while the
// window starts the next run.
struct DiscoveryAuditWindow::Snapshot {
  SharedRows rows;
  std::shared_ptr<const std::vector<std::string>> summary;
  bool count_same_night_different_stations = false;
  std::string lang;

  // The result points into this snapshot, which must therefore outlive every use of it. Missing
  // rows are replaced by a shared empty list, so the rows pointer is never null and the CSV export
  // can dereference it; the summary pointer may be null.
  AuditInput input() const {
    static const std::vector<WamoMatchRow> no_rows;
    return {rows ? rows.get() : &no_rows, summary.get(), count_same_night_different_stations, lang};
  }
};

DiscoveryAuditWindow::DiscoveryAuditWindow(InspectorContext& context, RunControl& run, QWidget* parent)
    : QObject(parent), context_(context), run_(run), parent_(parent) {
  connect(&context_, &InspectorContext::language_changed, this, &DiscoveryAuditWindow::retranslate);
  connect(&context_, &InspectorContext::font_changed, this, [this] {
    // Before the first show there is no view to update, and create_window() takes the current font
    // itself.
    if (text_) text_->setFont(context_.text_font());
  });
  context_.register_feature(features::DISCOVERY_AUDIT, [this] { _show_discovery_audit(); });
}

// The window belongs to the main window, which may already have deleted it.
DiscoveryAuditWindow::~DiscoveryAuditWindow() { delete window_.data(); }

// Gathers the data before a job starts, so the job need not touch the run control or the context.
// The summary is copied because the result is only borrowed from the run control; without a result
// it stays null.
DiscoveryAuditWindow::Snapshot DiscoveryAuditWindow::snapshot() const {
  Snapshot snap;
  snap.rows = run_.rows();
  if (const WamoRunResult* result = run_.result())
    snap.summary = std::make_shared<const std::vector<std::string>>(result->discovery_summary);
  snap.count_same_night_different_stations = context_.settings().count_same_night_different_stations;
  snap.lang = context_.language().toStdString();
  return snap;
}

// The window is not set to delete itself on closing, so closing only hides it and the next call
// shows the same one again.
void DiscoveryAuditWindow::create_window() {
  window_ = new QWidget(parent_ ? parent_->window() : nullptr, Qt::Window);
  window_->setObjectName(QStringLiteral("discovery_audit_window"));
  window_->setAttribute(Qt::WA_QuitOnClose, false);
  resize_within_screen(*window_, QSize(WINDOW_WIDTH, WINDOW_HEIGHT));
  auto* layout = new QVBoxLayout(window_);
  text_ = new QPlainTextEdit(window_);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setFont(context_.text_font());
  // The view keeps no undo history of a text nobody can edit.
  text_->setUndoRedoEnabled(false);
  layout->addWidget(text_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  txt_button_ = new QPushButton("TXT", window_);
  csv_button_ = new QPushButton("CSV", window_);
  txt_button_->setAutoDefault(false);
  csv_button_->setAutoDefault(false);
  buttons->addWidget(txt_button_);
  buttons->addWidget(csv_button_);
  layout->addLayout(buttons);
  connect(txt_button_, &QPushButton::clicked, this, &DiscoveryAuditWindow::_export_discovery_audit_txt);
  connect(csv_button_, &QPushButton::clicked, this, &DiscoveryAuditWindow::_export_discovery_audit_csv);
  retranslate();
}

// Only the title follows a language change at once; text already in the view keeps its language
// until the next show.
void DiscoveryAuditWindow::retranslate() {
  if (window_)
    window_->setWindowTitle(QString::fromStdString(discovery_audit_window_title(context_.language().toStdString())));
}

// Clears and shows the window first, then has the text built in the background and passes the
// lines to fill_chunk(). The job works on the snapshot alone; widgets are left to the callback
// that receives the outcome.
void DiscoveryAuditWindow::_show_discovery_audit() {
  if (!window_) create_window();
  // The newest call owns the view. If calls 1 and 2 follow closely, the outcome of 1 finds token_
  // at 2 and is dropped, leaving filling_ true for call 2.
  const int token = ++token_;
  filling_ = true;
  text_->clear();
  window_->show();
  window_->raise();
  window_->activateWindow();
  const auto snap = std::make_shared<Snapshot>(snapshot());
  context_.jobs().start<std::vector<std::string>>(
      this, [snap] { return text_to_lines(_build_discovery_audit_text(snap->input())); },
      [this, token](TaskOutcome<std::vector<std::string>> outcome) {
        if (token != token_ || !text_) return;
        // After a failed build the view stays empty and filled() is not emitted, but filling_ must
        // still go back to false.
        if (!outcome.value) {
          filling_ = false;
          context_._log("discovery audit failed");
          return;
        }
        // Shared, so that the passes of the fill hand on one list instead of copying it.
        auto lines = std::make_shared<const std::vector<std::string>>(std::move(*outcome.value));
        fill_chunk(token, std::move(lines), 0);
      });
}

// Appends lines from index `from` until the list or the time budget is used up, then schedules
// itself for the rest. With 1200 lines the chunks are 0 to 499, 500 to 999 and 1000 to 1199; if
// the budget is spent after the second, the next pass starts at 1000.
void DiscoveryAuditWindow::fill_chunk(int token, std::shared_ptr<const std::vector<std::string>> lines,
                                      std::size_t from) {
  // Checked again in each pass, because a new show may have cleared the view in between, and old
  // lines must not be added to its text.
  if (token != token_ || !text_) return;
  QElapsedTimer budget;
  budget.start();
  QTextCursor cursor(text_->document());
  cursor.movePosition(QTextCursor::End);
  // The time is checked only between chunks, so a slow chunk can overrun the budget.
  while (from < lines->size() && budget.elapsed() < FILL_BUDGET_MS) {
    const std::size_t to = std::min(lines->size(), from + FILL_CHUNK_LINES);
    QString chunk;
    for (std::size_t i = from; i < to; ++i) {
      if (i > 0) chunk += '\n';
      chunk += QString::fromStdString((*lines)[i]);
    }
    cursor.insertText(chunk);
    from = to;
  }
  if (from < lines->size()) {
    // The timer returns control to the event loop for painting and input; with this object as its
    // context, the call is dropped if the object is destroyed.
    QTimer::singleShot(1, this, [this, token, lines = std::move(lines), from] { fill_chunk(token, lines, from); });
    return;
  }
  // The view goes back to the beginning only after the last chunk, since inserting at the end can
  // carry its cursor along.
  text_->moveCursor(QTextCursor::Start);
  text_->horizontalScrollBar()->setValue(0);
  filling_ = false;
  emit filled();
}

void DiscoveryAuditWindow::_export_discovery_audit_txt() { export_file(false); }

void DiscoveryAuditWindow::_export_discovery_audit_csv() { export_file(true); }

// Builds the export afresh from the current run, not from the text in the view, so it works before
// the window was ever shown and may differ from an audit shown before a later run.
void DiscoveryAuditWindow::export_file(bool csv) {
  const std::string lang = context_.language().toStdString();
  const QString path = ask_report_file(context_, window_ ? window_.data() : parent_.data(),
                                       csv ? discovery_audit_csv_dialog(lang) : discovery_audit_txt_dialog(lang));
  // An empty path ends the export without emitting exported().
  if (path.isEmpty()) return;
  const auto snap = std::make_shared<Snapshot>(snapshot());
  // Built and written away from the window: a large run's audit takes a while.
  write_report_in_background(
      this, context_, path,
      [snap, csv] {
        return csv ? discovery_audit_csv(_build_discovery_audit_rows(*snap->input().rows, snap->lang))
                   : discovery_audit_txt(_build_discovery_audit_text(snap->input()));
      },
      [this, path](bool ok) { emit exported(path, ok); });
}

}  // namespace vemora::inspector
