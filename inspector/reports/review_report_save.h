// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <memory>
#include <string>

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace vemora::inspector {

class InputPanel;
class InspectorContext;
class ResultTable;
class RunControl;

// "Save review report": the filter status, the discovery summary, the audit
// and the rows that pass the table filter and the object filter, in run order.
// The file is built and written on a pool thread from a copy of what it reads,
// since a large run's report takes seconds.
class ReviewReportSave : public QObject {
  Q_OBJECT

 public:
  ReviewReportSave(InspectorContext& context, RunControl& run, ResultTable& table, InputPanel& input,
                   QWidget* window);

  void _save_review_report();

 signals:
  // The report has been written (`ok`) or has failed; `path` is its file.
  void saved(const QString& path, bool ok);

 private:
  struct Snapshot;
  std::shared_ptr<const Snapshot> snapshot() const;
  static std::string build(const Snapshot& snap);

  InspectorContext& context_;
  RunControl& run_;
  ResultTable& table_;
  InputPanel& input_;
  QPointer<QWidget> window_;
};

}  // namespace vemora::inspector
