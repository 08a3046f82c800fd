// SPDX-License-Identifier: BSD-3-Clause
#include "audit/window/backward_audit_app.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdlib>
#include <system_error>

#include "audit/runtime_paths.h"

namespace vemora::audit {
namespace {

// Closing waits this long for a stopped audit before it gives up on it. A
// worker that can notice the stop does so well within it (a pause looks again
// every 250 ms, an ended program is seen within 50 ms); one waiting on a web
// service cannot, and the program still ends within a second.
constexpr auto CLOSE_GRACE = std::chrono::milliseconds(500);

// Runs the audit window: it reads the input fields into settings, hands them to a worker and shows
// what the worker reports. The worker's messages wait in a queue that a timer drains on the
// window's thread; each one becomes a WindowUpdate, which apply spreads over the widgets. Pause
// requests go the other way, through the worker's PauseFlag. Message boxes, opening the report and
// ending the process go through seams_, so a caller can replace them.
QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

BackwardAuditApp::BackwardAuditApp(const AuditSettings& initial, AuditHooks hooks, AuditWindowSeams seams,
                                   QWidget* parent)
    : QWidget(parent), seams_(std::move(seams)), worker_(std::move(hooks)) {
  // Each seam is filled in separately, so a caller may replace one and keep the real behaviour of
  // the others.
  if (!seams_.information) {
    seams_.information = [this](const QString& title, const QString& text) {
      QMessageBox::information(this, title, text);
    };
  }
  if (!seams_.warning) {
    seams_.warning = [this](const QString& title, const QString& text) { QMessageBox::warning(this, title, text); };
  }
  if (!seams_.error) {
    seams_.error = [this](const QString& title, const QString& text) { QMessageBox::critical(this, title, text); };
  }
  if (!seams_.open_file) {
    seams_.open_file = [](const std::filesystem::path& path) {
      return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
    };
  }
  if (!seams_.end_process) {
    // _Exit runs no destructors and no exit handlers, so nothing tries to join or tear down a
    // worker that is still busy.
    seams_.end_process = [] { std::_Exit(EXIT_SUCCESS); };
  }
  // Must come before the texts are set, because build creates the line edits that fields_ points
  // to.
  build();
  const AuditFieldTexts texts = field_texts_for(initial);
  for (std::size_t i = 0; i < AUDIT_FIELD_COUNT; ++i) fields_[i]->setText(q(texts[i]));

  // Single shot, so that _poll_queue decides when the next pass may begin.
  poll_timer_.setSingleShot(true);
  connect(&poll_timer_, &QTimer::timeout, this, &BackwardAuditApp::_poll_queue);
  poll_timer_.start(POLL_INTERVAL_MS);
}

BackwardAuditApp::~BackwardAuditApp() = default;

// Widgets are created with this window as parent and the sub-layouts are added to its main layout,
// so Qt deletes them along with the window.
void BackwardAuditApp::build() {
  setWindowTitle(AUDIT_WINDOW_TITLE);
  resize(1100, 620);
  setMinimumSize(900, 480);

  auto* grid = new QGridLayout;
  const int digit = QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
  for (std::size_t i = 0; i < AUDIT_FIELD_COUNT; ++i) {
    const AuditFieldInfo& info = AUDIT_FIELDS[i];
    auto* label = new QLabel(QString::fromUtf8(info.label), this);
    fields_[i] = new QLineEdit(this);
    fields_[i]->setObjectName(QString("field_%1").arg(i));
    // Room for the given number of digits plus the frame.
    fields_[i]->setFixedWidth(digit * info.width_chars + 12);
    label->setBuddy(fields_[i]);
    // Three fields to a row, each taking a label column and an edit column: field 4 lands in row
    // 1, with its label in column 2 and its edit in column 3.
    const int row = static_cast<int>(i / 3);
    const int column = static_cast<int>(i % 3) * 2;
    grid->addWidget(label, row, column);
    grid->addWidget(fields_[i], row, column + 1);
  }
  // The three pairs fill columns 0 to 5; the empty column 6 takes the spare width and keeps the
  // fields to the left.
  grid->setColumnStretch(6, 1);

  start_button_ = new QPushButton(BUTTON_START, this);
  pause_button_ = new QPushButton(BUTTON_PAUSE, this);
  report_button_ = new QPushButton(QString::fromUtf8(BUTTON_OPEN_REPORT), this);
  status_ = new QLabel(STATUS_READY, this);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  connect(start_button_, &QPushButton::clicked, this, &BackwardAuditApp::start_audit);
  connect(pause_button_, &QPushButton::clicked, this, &BackwardAuditApp::toggle_pause);
  connect(report_button_, &QPushButton::clicked, this, &BackwardAuditApp::open_report);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(start_button_);
  buttons->addWidget(pause_button_);
  buttons->addWidget(report_button_);
  buttons->addSpacing(12);
  buttons->addWidget(status_, 1);

  result_ = new QLabel(RESULT_NONE_YET, this);
  result_->setStyleSheet(QString("color: %1;").arg(RESULT_LINE_COLOR));
  result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  result_->setWordWrap(true);

  table_ = new QTreeWidget(this);
  table_->setColumnCount(static_cast<int>(DIFFERENCE_COLUMNS.size()));
  QStringList headings;
  for (const auto& column : DIFFERENCE_COLUMNS) headings << column.heading;
  table_->setHeaderLabels(headings);
  table_->setRootIsDecorated(false);
  // Lets Qt measure one row for all of them, which keeps long lists fast but requires rows of
  // equal height.
  table_->setUniformRowHeights(true);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The last column keeps its configured width instead of growing to fill the window.
  table_->header()->setStretchLastSection(false);
  table_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (std::size_t i = 0; i < DIFFERENCE_COLUMNS.size(); ++i) {
    table_->setColumnWidth(static_cast<int>(i), DIFFERENCE_COLUMNS[i].width);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->addWidget(result_);
  layout->addWidget(table_, 1);
}

void BackwardAuditApp::start_audit() {
  // One audit at a time: a second click leaves the running one and its results alone.
  if (worker_.alive()) {
    seams_.information(AUDIT_WINDOW_TITLE, QString::fromUtf8(ALREADY_RUNNING_TEXT));
    return;
  }
  AuditFieldTexts texts;
  for (std::size_t i = 0; i < AUDIT_FIELD_COUNT; ++i) texts[i] = fields_[i]->text().toStdString();
  const auto read = read_audit_fields(texts);
  // Input is checked before anything is cleared, so a mistyped field leaves the earlier results on
  // screen. Past this return the variant holds settings.
  if (const auto* error = std::get_if<FieldError>(&read)) {
    seams_.warning(AUDIT_WINDOW_TITLE, q(field_error_text(*error)));
    return;
  }
  table_->clear();
  result_->setText(QString::fromUtf8(RESULT_SEARCHING));
  pause_button_->setText(BUTTON_PAUSE);
  worker_.start(std::get<AuditSettings>(read));
}

// The flag, not the button's label, decides the direction. Label and status change at once, but
// the worker only halts when it next reaches a pause point, so work under way carries on until
// then.
void BackwardAuditApp::toggle_pause() {
  PauseFlag& pause = worker_.pause();
  if (pause.is_set()) {
    pause.clear();
    set_status(STATUS_RESUMED);
    pause_button_->setText(BUTTON_PAUSE);
  } else {
    pause.set();
    set_status(STATUS_PAUSED);
    pause_button_->setText(BUTTON_RESUME);
  }
}

void BackwardAuditApp::open_report() {
  // Before the worker has named a report, the default location is used, so one left by an earlier
  // session can still be opened.
  const std::filesystem::path path = last_report_ ? *last_report_ : difference_report_path(runtime_paths().root);
  std::error_code ec;
  // The error-code form makes an unreadable path count as "no report" instead of throwing out of a
  // Qt slot.
  if (!std::filesystem::is_regular_file(path, ec)) {
    seams_.information(AUDIT_WINDOW_TITLE, QString::fromUtf8(NO_REPORT_TEXT));
    return;
  }
  if (!seams_.open_file(path)) {
    seams_.warning(AUDIT_WINDOW_TITLE, "Report konnte nicht geöffnet werden: " + q(path.string()));
  }
}

void BackwardAuditApp::_poll_queue() {
  // The queue is taken once per pass; messages arriving while these are applied wait for the next
  // one.
  for (const AuditMessage& message : worker_.messages().take_all()) apply(window_update(message));
  // Rearmed only after all messages are applied. A modal box in apply runs its own event loop, and
  // a timer already running would fire there and apply newer messages ahead of the remaining ones.
  poll_timer_.start(POLL_INTERVAL_MS);
}

void BackwardAuditApp::add_line(const DifferenceLine& line) {
  // Constructing the item with the table appends it as the last row and gives the table ownership.
  auto* item = new QTreeWidgetItem(table_);
  for (std::size_t i = 0; i < line.cells.size(); ++i) {
    item->setText(static_cast<int>(i), q(line.cells[i]));
    // Colours are set cell by cell, because a tree item has no colour for the whole row.
    if (line.future_warning) {
      item->setForeground(static_cast<int>(i), QColor(FUTURE_ROW_FOREGROUND));
      item->setBackground(static_cast<int>(i), QColor(FUTURE_ROW_BACKGROUND));
    }
  }
}

// The order matters. The report path is stored first, so open_report already finds it, and the box
// comes last, because a modal one blocks until it is dismissed. The table, the result line and
// listeners to audit_ended are thus up to date before the user has to click.
void BackwardAuditApp::apply(const WindowUpdate& update) {
  if (update.report_path) last_report_ = update.report_path;
  if (update.status) set_status(q(*update.status));
  for (const DifferenceLine& line : update.rows) add_line(line);
  if (update.result_line) result_->setText(q(*update.result_line));
  if (update.audit_ended) emit audit_ended();
  if (update.box != WindowUpdate::Box::kNone) show_box(update.box, q(update.box_title), q(update.box_text));
}

void BackwardAuditApp::show_box(WindowUpdate::Box box, const QString& title, const QString& text) {
  // apply filters out kNone beforehand, so anything that is not an error is shown as information.
  if (box == WindowUpdate::Box::kError) {
    seams_.error(title, text);
  } else {
    seams_.information(title, text);
  }
}

// Status changes go through here so that listeners to status_shown get the same text as the label.
void BackwardAuditApp::set_status(const QString& text) {
  status_->setText(text);
  emit status_shown(text);
}

void BackwardAuditApp::closeEvent(QCloseEvent* event) {
  // Closing ends a running audit: its worker gets the stop request and its
  // command-line program is ended with its group. A worker held up by a slow
  // web service cannot be waited for; it is frozen and the process ends.
  if (!worker_.stop(CLOSE_GRACE)) {
    // Freezing comes first because the default end_process does not return.
    worker_.freeze();
    seams_.end_process();
  }
  // Reached when the worker stopped in time, or when a replaced end_process returns.
  event->accept();
}

}  // namespace vemora::audit
