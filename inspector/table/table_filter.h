// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>

#include <QObject>

#include "inspector/table/result_table.h"

namespace vemora::inspector {

class InputPanel;
class InspectorContext;

// The table filter concern: narrows every display of the result table (final
// and interim) to the rows of the chosen mode before the object filter, and
// gives the footer its filter part. The mode and the problem flag live in the
// settings, so the layout file brings them back at start.
class TableFilter : public QObject, public RowFilter {
  Q_OBJECT

 public:
  TableFilter(InspectorContext& context, ResultTable& table, const InputPanel& input_panel, QObject* parent = nullptr);
  ~TableFilter() override;

  // The menu action of every mode: stores it, shows the table again and saves the layout.
  void _set_table_filter(const std::string& mode);
  // Shows the table again under the stored mode; the menu's "apply_table_filter".
  void apply();
  // The footer's filter part for what the table holds now.
  QString _table_filter_status_text() const;

  void narrow(const std::vector<WamoMatchRow>& rows, std::vector<int>& kept) const override;

 private:
  void update_footer();

  InspectorContext& context_;
  ResultTable& table_;
  const InputPanel& input_panel_;
};

}  // namespace vemora::inspector
