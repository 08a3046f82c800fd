// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include "audit/audit_fields.h"
#include "audit/audit_messages.h"
#include "audit/audit_worker.h"

namespace vemora::audit {

// Everything the window does outside itself. Tests replace the parts they
// watch; an empty part does the real thing.
struct AuditWindowSeams {
  using BoxFn = std::function<void(const QString& title, const QString& text)>;
  BoxFn information;
  BoxFn warning;
  BoxFn error;
  // Opens a file with the desktop's default application; false when that failed.
  std::function<bool(const std::filesystem::path&)> open_file;
  // Ends the process at once, after a worker that would not stop was frozen.
  std::function<void()> end_process;
};

// The backward audit window: six fields, Start / Pause / Report öffnen, the
// status text, the result line and the table of differences of the last
// finished audit. The audit runs on one worker thread whose messages a timer
// collects every 150 ms.
class BackwardAuditApp : public QWidget {
  Q_OBJECT

 public:
  BackwardAuditApp(const AuditSettings& initial, AuditHooks hooks, AuditWindowSeams seams = {},
                   QWidget* parent = nullptr);
  ~BackwardAuditApp() override;

  void start_audit();
  void toggle_pause();
  void open_report();
  void _poll_queue();

  bool running() const { return worker_.alive(); }
  QLineEdit* field(AuditField which) const { return fields_[static_cast<std::size_t>(which)]; }
  QPushButton* start_button() const { return start_button_; }
  QPushButton* pause_button() const { return pause_button_; }
  QPushButton* report_button() const { return report_button_; }
  QLabel* status_label() const { return status_; }
  QLabel* result_label() const { return result_; }
  QTreeWidget* table() const { return table_; }

 signals:
  void status_shown(const QString& text);
  // Done or failed, once the window shows it and before its box opens.
  void audit_ended();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build();
  void apply(const WindowUpdate& update);
  void show_box(WindowUpdate::Box box, const QString& title, const QString& text);
  void set_status(const QString& text);
  void add_line(const DifferenceLine& line);

  AuditWindowSeams seams_;
  AuditWorker worker_;
  std::optional<std::filesystem::path> last_report_;
  std::array<QLineEdit*, AUDIT_FIELD_COUNT> fields_{};
  QPushButton* start_button_ = nullptr;
  QPushButton* pause_button_ = nullptr;
  QPushButton* report_button_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* result_ = nullptr;
  QTreeWidget* table_ = nullptr;
  QTimer poll_timer_;
};

}  // namespace vemora::audit
