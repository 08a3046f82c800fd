// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <map>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

class QPoint;
class QTreeView;

namespace vemora::inspector {

class InspectorContext;
class ResultTable;

// Which columns the table shows, in which order and how wide: the display
// columns and widths of the layout file, the column menu of the table and
// its heading (one column always stays), and the columns that come and go
// with what the table holds (the object stripe, the MPEC difference).
class ColumnLayout : public QObject {
  Q_OBJECT

 public:
  ColumnLayout(InspectorContext& context, ResultTable& table, QTreeView* view, QObject* parent);

  // Null values: the defaults.
  void _apply_table_column_layout(const nlohmann::json& display_columns, const nlohmann::json& widths);
  // The shown columns again, for what the table holds now.
  void reapply();
  void _show_table_column_menu(const QPoint& global);
  bool _toggle_table_column(const QString& column, bool visible);
  std::vector<std::string> _table_display_columns() const;
  // The widths the layout file keeps: the last of every column, the shown ones as they are.
  std::map<std::string, int> column_widths() const;
  // A font step keeps the widths of the shown columns.
  void remember_widths();
  void restore_widths();

 signals:
  // A column was resized or moved.
  void changed();

 private:
  InspectorContext& context_;
  ResultTable& table_;
  QPointer<QTreeView> view_;
  std::map<std::string, int> widths_;
  std::map<int, int> remembered_;
};

}  // namespace vemora::inspector
