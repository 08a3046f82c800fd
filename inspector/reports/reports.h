// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QObject>

class QWidget;

namespace vemora::inspector {

class AdesReportWindow;
class ColorLegendWindow;
class DiscoveryAuditWindow;
class DuplicateReports;
class InputPanel;
class InspectorContext;
class ReleaseProblemCases;
class ReportsFolder;
class ResultTable;
class ReviewReportSave;
class RunControl;

// The report concerns of the window, built together once the run control,
// the table and the input panel exist; each registers the features it carries
// out ("discovery_audit", "review_report", "color_legend", "duplicate_report",
// "remove_input_duplicates", "ades_report", "reports_folder", and
// "release_problem_cases" when the environment enables it).
class Reports : public QObject {
  Q_OBJECT

 public:
  Reports(InspectorContext& context, RunControl& run, ResultTable& table, InputPanel& input, QWidget* window);

  DiscoveryAuditWindow& discovery_audit() const { return *discovery_audit_; }
  ReviewReportSave& review_report() const { return *review_report_; }
  ColorLegendWindow& color_legend() const { return *color_legend_; }
  DuplicateReports& duplicates() const { return *duplicates_; }
  AdesReportWindow& ades_report() const { return *ades_report_; }
  ReportsFolder& reports_folder() const { return *reports_folder_; }
  ReleaseProblemCases& release_problem_cases() const { return *release_problem_cases_; }

 private:
  DiscoveryAuditWindow* discovery_audit_;
  ReviewReportSave* review_report_;
  ColorLegendWindow* color_legend_;
  DuplicateReports* duplicates_;
  AdesReportWindow* ades_report_;
  ReportsFolder* reports_folder_;
  ReleaseProblemCases* release_problem_cases_;
};

}  // namespace vemora::inspector
