// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/table/table_filter.h"

#include <algorithm>

#include "inspector/context/inspector_context.h"
#include "inspector/core/context/features.h"
#include "inspector/core/run/result_lines.h"
#include "inspector/core/table/table_filters.h"
#include "inspector/input/input_panel.h"
#include "inspector/table/table_footer.h"

namespace vemora::inspector {

// Hooks into the result table as its row filter and drops from the kept indices those that the
// mode in the settings rejects. Choosing a mode stores it, redisplays the rows and then saves the
// layout. The footer status is rewritten when the table signals display_finished and emptied when
// it signals cleared. Filtering and status both read the mode afresh from the settings, so there
// is no copy here to go stale. The destructor unhooks the filter, so the table must outlive this
// object.
TableFilter::TableFilter(InspectorContext& context, ResultTable& table, const InputPanel& input_panel, QObject* parent)
    : QObject(parent), context_(context), table_(table), input_panel_(input_panel) {
  table_.set_row_filter(this);
  connect(&table_, &ResultTable::display_finished, this, &TableFilter::update_footer);
  connect(&table_, &ResultTable::cleared, this, [this] { table_.footer().set_filter_status({}); });
  connect(&context_, &InspectorContext::language_changed, this, [this] {
    if (!table_.footer().filter_status().isEmpty()) update_footer();
  });
  context_.register_feature(features::APPLY_TABLE_FILTER, [this] { apply(); });
}

TableFilter::~TableFilter() { table_.set_row_filter(nullptr); }

void TableFilter::narrow(const std::vector<WamoMatchRow>& rows, std::vector<int>& kept) const {
  const std::string mode = effective_table_filter_mode(context_.settings());
  if (mode == "all") return;
  // Built over all of `rows`, not just the kept ones, and only after the early return, so mode
  // "all" does not pay for it.
  const MarginIndex margins(rows);
  TableFilterContext filter;
  filter.rows = &rows;
  filter.margins = &margins;
  filter.mpec_issue_time = table_.mpec_issue_time();
  // The appended modes look at the origin of each row's line as the input
  // holds it now: lines may have been appended since the run.
  std::vector<int> input_lines;
  if (mode == "appended" || mode == "appended_late") {
    input_lines = _build_input_line_index_cache(rows, input_panel_.input_text().toStdString());
    // The filter only points at input_lines, which is declared outside this block so that it lives
    // until the erase below.
    filter.input_line_by_row = &input_lines;
    filter.origins = &input_panel_.origins();
  }
  // Only removes, and keeps the order: kept {4, 7, 9} with 7 rejected becomes {4, 9}.
  std::erase_if(kept, [&](int index) { return !row_passes_table_filter(mode, index, filter); });
}

void TableFilter::_set_table_filter(const std::string& mode) {
  // The qualified name reaches the free function; unqualified, it would find this member.
  vemora::inspector::_set_table_filter(context_.settings(), mode);
  apply();
  context_.save_layout();
}

void TableFilter::apply() {
  // Without rows there is nothing to narrow; the next display reads the mode.
  if (!table_.model().shared_rows()) return;
  table_.redisplay_rows();
}

QString TableFilter::_table_filter_status_text() const {
  const SharedRows& rows = table_.model().shared_rows();
  if (!rows) return {};
  TableFilterStatus status;
  status.mode = effective_table_filter_mode(context_.settings());
  const std::string& key = table_.object_filter_key();
  if (!key.empty()) {
    for (const auto& [option, label] : table_.model().objects().options)
      if (option == key) status.object = label;
  }
  status.shown = table_.held_count();
  status.truncated = table_.truncated();
  status.rendered = status.truncated ? std::min(status.shown, MAX_TABLE_RENDER_ROWS) : status.shown;
  return QString::fromStdString(vemora::inspector::_table_filter_status_text(*rows, status, context_.language().toStdString()));
}

void TableFilter::update_footer() {
  // set_filter_status only stores the text, so the refresh has to follow it.
  table_.footer().set_filter_status(_table_filter_status_text());
  table_.footer().refresh();
}

}  // namespace vemora::inspector
