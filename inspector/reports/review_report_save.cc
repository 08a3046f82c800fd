// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/reports/review_report_save.h"

#include <QWidget>
#include <algorithm>

#include "inspector/context/inspector_context.h"
#include "inspector/core/context/features.h"
#include "inspector/core/reports/discovery_audit.h"
#include "inspector/core/reports/report_dialogs.h"
#include "inspector/core/reports/review_report.h"
#include "inspector/core/table/table_filters.h"
#include "inspector/input/input_panel.h"
#include "inspector/reports/report_output.h"
#include "inspector/run/run_control.h"
#include "inspector/table/result_table.h"

namespace vemora::inspector {

ReviewReportSave::ReviewReportSave(InspectorContext& context, RunControl& run, ResultTable& table, InputPanel& input,
                                   QWidget* window)
    : QObject(window), context_(context), run_(run), table_(table), input_(input), window_(window) {
  context_.register_feature(features::REVIEW_REPORT, [this] { _save_review_report(); });
}

// Everything the report reads, owned, so a pool thread can build from it
// while the window goes on.
struct ReviewReportSave::Snapshot {
  // Null when the run control has no rows; build() then works on an empty list.
  SharedRows rows;
  // Stays null when there is no run result, and is passed on to the report as a null pointer.
  std::shared_ptr<const std::vector<std::string>> summary;
  InspectorSettings settings;
  std::string object_key;
  std::optional<UtcTime> mpec_issue_time;
  RowLines lines;
  InputOrigins origins;
  std::string lang;
};

// Call this on the window thread: it reads the live run control, table, input panel and context.
// Taking everything in one go keeps rows, line numbers, filters and origins in step with each
// other, whatever the user changes afterwards.
std::shared_ptr<const ReviewReportSave::Snapshot> ReviewReportSave::snapshot() const {
  auto snap = std::make_shared<Snapshot>();
  snap->rows = run_.rows();
  if (const WamoRunResult* result = run_.result())
    snap->summary = std::make_shared<const std::vector<std::string>>(result->discovery_summary);
  snap->settings = context_.settings();
  snap->object_key = table_.object_filter_key();
  snap->mpec_issue_time = table_.mpec_issue_time();
  snap->lines = run_.row_lines();
  snap->origins = input_.origins();
  snap->lang = context_.language().toStdString();
  return snap;
}

// Static, so it cannot reach the live members by accident; whatever it needs has to come through
// the snapshot. It first picks the rows, then describes the filter, then gathers the table context
// and the audit text for _review_report_text.
std::string ReviewReportSave::build(const Snapshot& snap) {
  static const std::vector<WamoMatchRow> no_rows;
  const std::vector<WamoMatchRow>& rows = snap.rows ? *snap.rows : no_rows;
  const std::string& lang = snap.lang;
  const MarginIndex margins(rows);
  const TableObjects objects(rows);
  // The context holds pointers to locals and to the snapshot, so it must not be kept beyond this
  // call.
  const TableFilterContext filter{&rows, &margins, snap.mpec_issue_time, &snap.lines.input_line_by_row, &snap.origins};
  std::vector<int> held = _collect_rows_for_table(snap.settings, filter, snap.object_key, objects);

  TableFilterStatus status;
  status.mode = effective_table_filter_mode(snap.settings);
  // The filter stores a key, but the status line wants its label. If no option has that key,
  // status.object keeps its default.
  for (const auto& [key, label] : objects.options)
    if (key == snap.object_key) status.object = label;
  // Counted before `held` is moved away below. With one row more than MAX_TABLE_RENDER_ROWS,
  // rendered stops at the maximum and truncated is true; with exactly the maximum it is false.
  // These numbers describe the table's limit, while `held` itself goes to the report uncut.
  status.shown = static_cast<int>(held.size());
  status.rendered = std::min(status.shown, MAX_TABLE_RENDER_ROWS);
  status.truncated = status.shown > MAX_TABLE_RENDER_ROWS;

  TableContext table;
  table.rows = &rows;
  table.margins = &margins;
  table.mpec_issue_time = snap.mpec_issue_time;
  table.lang = lang;
  table.several_objects = objects.several();
  table.input_origin = [&snap](int row_index) {
    const auto& by_row = snap.lines.input_line_by_row;
    const std::size_t i = static_cast<std::size_t>(row_index);
    return input_origin_for_line(snap.origins,
                                 i < by_row.size() && by_row[i] > 0 ? std::optional<int>(by_row[i]) : std::nullopt,
                                 snap.lang);
  };

  ReviewReportInput input;
  input.filter_status = _table_filter_status_text(rows, status, lang);
  input.discovery_summary = snap.summary.get();
  input.audit_text = _build_discovery_audit_text(
      {&rows, snap.summary.get(), snap.settings.count_same_night_different_stations, lang});
  input.table_rows = std::move(held);
  // Points to the local `table`, so the text has to be finished before this method returns.
  input.table = &table;
  input.lang = lang;
  return _review_report_text(input);
}

void ReviewReportSave::_save_review_report() {
  const QString path = ask_report_file(context_, window_, review_report_dialog(context_.language().toStdString()));
  if (path.isEmpty()) return;
  // The capture runs snapshot() here, on the window thread and after the dialog has closed, so the
  // report shows the state at that moment. Only build() runs on the pool. With `this` as owner,
  // saved() is not emitted once this object is gone.
  write_report_in_background(
      this, context_, path, [snap = snapshot()] { return build(*snap); },
      [this, path](bool ok) { emit saved(path, ok); });
}

}  // namespace vemora::inspector
