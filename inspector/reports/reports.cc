// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/reports/reports.h"

#include <QWidget>

#include "inspector/reports/ades_report_window.h"
#include "inspector/reports/color_legend_window.h"
#include "inspector/reports/discovery_audit_window.h"
#include "inspector/reports/duplicate_reports.h"
#include "inspector/reports/release_problem_cases.h"
#include "inspector/reports/reports_folder.h"
#include "inspector/reports/review_report_save.h"

namespace vemora::inspector {

// Reports keeps plain pointers and deletes none of them; ReportsFolder and ReviewReportSave, for
// example, make themselves children of `window`, which deletes them. The context, run control,
// table and input panel are passed on by reference, so they must outlive these objects. Keep the
// initialisers in the order in which the header declares the members, since that is the order they
// run in.
Reports::Reports(InspectorContext& context, RunControl& run, ResultTable& table, InputPanel& input, QWidget* window)
    : QObject(window),
      discovery_audit_(new DiscoveryAuditWindow(context, run, window)),
      review_report_(new ReviewReportSave(context, run, table, input, window)),
      color_legend_(new ColorLegendWindow(context, table, window)),
      duplicates_(new DuplicateReports(context, input, window)),
      ades_report_(new AdesReportWindow(context, input, window)),
      reports_folder_(new ReportsFolder(context, window)),
      release_problem_cases_(new ReleaseProblemCases(context, window)) {}

}  // namespace vemora::inspector
