// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "engine/rows/match_row.h"

class QWidget;

namespace vemora::inspector {

class InspectorContext;
class RunControl;

// The "Discovery audit" window: one window, made on first use and reused,
// refilled with a fresh audit text on every call, with its TXT and CSV
// exports. The text of a large run is built on a pool thread and filled in
// by chunks, so the window keeps painting while it grows.
class DiscoveryAuditWindow : public QObject {
  Q_OBJECT

 public:
  DiscoveryAuditWindow(InspectorContext& context, RunControl& run, QWidget* parent);
  ~DiscoveryAuditWindow() override;

  void _show_discovery_audit();
  void _export_discovery_audit_txt();
  void _export_discovery_audit_csv();

  // Null until first shown.
  QWidget* window() const { return window_; }
  QPlainTextEdit* text_view() const { return text_; }
  // True while the text of the last call is still being built or filled in.
  bool filling() const { return filling_; }

 signals:
  // The text of the last call is complete in the window.
  void filled();
  // An export has been written (`ok`) or has failed; `path` is its file.
  void exported(const QString& path, bool ok);

 private:
  struct Snapshot;
  Snapshot snapshot() const;
  void create_window();
  void retranslate();
  void fill_chunk(int token, std::shared_ptr<const std::vector<std::string>> lines, std::size_t from);
  void export_file(bool csv);

  InspectorContext& context_;
  RunControl& run_;
  QPointer<QWidget> parent_;
  QPointer<QWidget> window_;
  QPointer<QPlainTextEdit> text_;
  QPointer<QPushButton> txt_button_;
  QPointer<QPushButton> csv_button_;
  int token_ = 0;
  bool filling_ = false;
};

}  // namespace vemora::inspector
