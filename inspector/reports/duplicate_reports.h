// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

class QWidget;

namespace vemora::inspector {

class InputPanel;
class InspectorContext;

// Duplicate input lines: removing them from the input on request, and the
// duplicate report (two files in the reports folder and its window) of the
// lines hidden or removed most recently.
class DuplicateReports : public QObject {
  Q_OBJECT

 public:
  DuplicateReports(InspectorContext& context, InputPanel& input, QWidget* window);

  void _remove_duplicate_input_lines();
  // Writes both report files and, when asked, shows the report window (which
  // is returned). Nothing for an empty list. The MPEC concern calls it after
  // an append that hid lines.
  QWidget* _show_duplicate_append_report(const std::vector<std::string>& duplicate_lines, bool open_window = true);
  void _show_duplicate_report_from_menu();

 private:
  InspectorContext& context_;
  InputPanel& input_;
  QPointer<QWidget> window_;
};

}  // namespace vemora::inspector
