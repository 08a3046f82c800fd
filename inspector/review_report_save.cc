/*
 * Saves the review report in one synchronous pass: the user picks a file, the text is built from
 * the current state, and the bytes are written before control returns. The builder reads the run
 * control, result table, input panel and context directly and keeps references into them instead
 * of copies. It therefore has to run on the thread that changes those objects, with nothing
 * altering them meanwhile. One list of row indices, picked by the table and object filters,
 * supplies both the counts in the status text and the rows of the report.
 */
#include "inspector/review_report_save.h"

#include <QWidget>
#include <algorithm>

#include "inspector/core/discovery_audit.h"
#include "inspector/core/report_dialogs.h"
#include "inspector/core/review_report.h"
#include "inspector/core/table_filters.h"
#include "inspector/input_panel.h"
#include "inspector/inspector_context.h"
#include "inspector/report_output.h"
#include "inspector/result_table.h"
#include "inspector/run_control.h"

namespace vemora::inspector {

ReviewReportSave::ReviewReportSave(InspectorContext& context, RunControl& run, ResultTable& table, InputPanel& input,
                                   QWidget* window)
    : QObject(window), context_(context), run_(run), table_(table), input_(input), window_(window) {
  context_.register_feature("review_report", [this] { _save_review_report(); });
}

std::string ReviewReportSave::review_report_bytes() const {
  static const std::vector<WamoMatchRow> no_rows;
  // This local handle keeps the rows alive for the whole call, as `rows` below is only a reference
  // into them.
  const SharedRows shared = run_.rows();
  const std::vector<WamoMatchRow>& rows = shared ? *shared : no_rows;
  const std::string lang = context_.language().toStdString();
  const WamoRunResult* result = run_.result();
  // Points into the run result without copying; null when there is no result, and both the audit
  // and the report receive it that way.
  const std::vector<std::string>* summary = result ? &result->discovery_summary : nullptr;

  const MarginIndex margins(rows);
  const TableObjects objects(rows);
  const InputOrigins& origins = input_.origins();
  const RowLines& lines = run_.row_lines();
  // Built from addresses of locals and of live run and input data, so it is valid only within this
  // call.
  TableFilterContext filter{&rows, &margins, context_.mpec_context_info().issue_time, &lines.input_line_by_row,
                            &origins};
  const std::string& object_key = table_.object_filter_key();
  std::vector<int> held = _collect_rows_for_table(context_.settings(), filter, object_key, objects);

  TableFilterStatus status;
  status.mode = effective_table_filter_mode(context_.settings());
  // Turns the selected key into the label shown to the user; an unmatched key leaves status.object
  // at its default.
  for (const auto& [key, label] : objects.options)
    if (key == object_key) status.object = label;
  // Has to come before `held` is moved into the report input, which leaves the vector with no
  // dependable size.
  status.shown = static_cast<int>(held.size());
  status.rendered = std::min(status.shown, MAX_TABLE_RENDER_ROWS);
  status.truncated = status.shown > MAX_TABLE_RENDER_ROWS;

  TableContext table;
  table.rows = &rows;
  table.margins = &margins;
  // Taken from the filter context, so row selection and table output work with the same issue
  // time.
  table.mpec_issue_time = filter.mpec_issue_time;
  table.lang = lang;
  table.several_objects = objects.several();
  table.input_origin = [&](int row_index) {
    const auto& by_row = lines.input_line_by_row;
    const std::size_t i = static_cast<std::size_t>(row_index);
    // Zero and missing entries both mean no input line. With by_row = {0, 7}, row 0 gives nullopt,
    // row 1 gives 7, and row 2 is out of range and gives nullopt.
    return input_origin_for_line(origins, i < by_row.size() && by_row[i] > 0 ? std::optional<int>(by_row[i]) : std::nullopt,
                                 lang);
  };

  ReviewReportInput input;
  input.filter_status = _table_filter_status_text(rows, status, lang);
  input.discovery_summary = summary;
  input.audit_text =
      _build_discovery_audit_text({&rows, summary, context_.settings().count_same_night_different_stations, lang});
  input.table_rows = std::move(held);
  input.table = &table;
  input.lang = lang;
  return _review_report_text(input);
}

void ReviewReportSave::_save_review_report() {
  const QString path = ask_report_file(context_, window_, review_report_dialog(context_.language().toStdString()));
  if (path.isEmpty()) return;
  // The bytes are complete before the write begins, so an exception while building leaves the
  // chosen file untouched. The returned bool is dropped because a failed write has already shown
  // its notice.
  write_report_or_notify(context_, path.toStdString(), review_report_bytes());
}

}  // namespace vemora::inspector
