// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vemora::inspector {

class InputPanel;
class InspectorContext;

// "ADES conversion report": the report of the last ADES file the input panel
// converted, else the report file, else a box saying there is none yet.
class AdesReportWindow : public QObject {
  Q_OBJECT

 public:
  AdesReportWindow(InspectorContext& context, InputPanel& input, QWidget* window);

  // The report window, or null when the box was shown.
  QWidget* _show_ades_report_from_menu();

 private:
  InspectorContext& context_;
  InputPanel& input_;
  QPointer<QWidget> window_;
};

}  // namespace vemora::inspector
