// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>

#include <QObject>

namespace vemora::inspector {

class InputPanel;
class InspectorContext;
class ResultTable;

// The table filter concern: narrows every display of the result table (final
// and interim) to the rows of the chosen mode before the object filter, and
// keeps the filter's part of the footer line. The mode and the problem flag
// live in the settings, so the layout file brings them back at start.
class TableFilter : public QObject {
  Q_OBJECT

 public:
  TableFilter(InspectorContext& context, ResultTable& table, InputPanel& input_panel,
              QObject* parent = nullptr);

  // The menu action of every mode: stores it, shows the table again and saves the layout.
  void _set_table_filter(const std::string& mode);
  // Shows the table again under the stored mode; the menu's "apply_table_filter".
  void apply();
  // The footer's filter part for what the table holds now.
  QString _table_filter_status_text() const;

 private:
  void update_footer();

  InspectorContext& context_;
  ResultTable& table_;
  InputPanel& input_panel_;
};

}  // namespace vemora::inspector
