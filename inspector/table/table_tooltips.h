// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>

#include <QObject>
#include <QPointer>

#include "inspector/core/table/cell_tooltip_text.h"
#include "inspector/table/result_table_model.h"

class QPoint;
class QTreeView;

namespace vemora::inspector {

class CellToolTip;
class InspectorContext;
class ResultTable;
class StationViews;

// The result table's cell and heading tooltips: watches pointer motion over
// the table and its header and shows the texts of cell_tooltip_text in the
// window's tooltip popup, 12 pixels right of and below the pointer. Leaving
// the table or pressing a button in it hides the popup.
class TableToolTips : public QObject {
  Q_OBJECT

 public:
  TableToolTips(InspectorContext& context, ResultTable& table, CellToolTip& popup, StationViews& stations,
                QObject* parent);
  ~TableToolTips() override;

  // `pos` in the coordinates of the table's or the header's viewport.
  void _show_cell_tooltip(bool over_header, const QPoint& pos, const QPoint& global);
  std::string _station_summary_tooltip();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow_rows();

  InspectorContext& context_;
  const ResultTable& table_;
  QPointer<QTreeView> view_;
  ResultTableModel& model_;
  CellToolTip& popup_;
  StationViews& stations_;
  // The run the cached texts were made for; holding it keeps the rows the
  // margin explainer points into alive.
  SharedRows rows_;
  MarginExplainer margins_;
  std::optional<std::string> station_summary_;
  QString summary_language_;
};

}  // namespace vemora::inspector
