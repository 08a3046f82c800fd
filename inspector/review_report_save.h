#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vemora::inspector {

class InputPanel;
class InspectorContext;
class ResultTable;
class RunControl;

// "Save review report": the filter status, the discovery summary, the audit
// and the rows that pass the table filter and the object filter, in run order.
class ReviewReportSave : public QObject {
  Q_OBJECT

 public:
  ReviewReportSave(InspectorContext& context, RunControl& run, ResultTable& table, InputPanel& input,
                   QWidget* window);

  void _save_review_report();
  // The file's bytes as the current run, filters and language give them.
  std::string review_report_bytes() const;

 private:
  InspectorContext& context_;
  RunControl& run_;
  ResultTable& table_;
  InputPanel& input_;
  QPointer<QWidget> window_;
};

}  // namespace vemora::inspector
