// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/table/table_tooltips.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTreeView>

#include "inspector/context/inspector_context.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/shell/cell_tooltip.h"
#include "inspector/stations/station_views.h"
#include "inspector/table/result_table.h"

namespace vemora::inspector {

// Turns pointer events on the viewports of the table and its header into texts in the popup.
// eventFilter() hands moves to _show_cell_tooltip(), which finds the heading or cell under the
// pointer, makes its text and places the popup. The margin explainer and the station summary are
// cached for one set of rows; follow_rows() must run before either is used and renews them when
// the model holds another set. The summary also depends on the language and the station names, and
// is made on demand.
TableToolTips::TableToolTips(InspectorContext& context, ResultTable& table, CellToolTip& popup, StationViews& stations,
                             QObject* parent)
    : QObject(parent),
      context_(context),
      table_(table),
      view_(table.view()),
      model_(table.model()),
      popup_(popup),
      stations_(stations) {
  for (QWidget* watched : {view_->viewport(), view_->header()->viewport()}) {
    // Without tracking, Qt sends move events only while a button is held down.
    watched->setMouseTracking(true);
    watched->installEventFilter(this);
  }
  connect(&stations_, &StationViews::station_names_changed, this, [this] { station_summary_.reset(); });
  // A new display may show other rows under a resting pointer.
  connect(&model_, &QAbstractItemModel::modelReset, this, [this] { popup_.hide(); });
}

TableToolTips::~TableToolTips() {
  // view_ is a QPointer: if the view went first, its viewports are gone too and there is no filter
  // to remove.
  if (view_) {
    view_->viewport()->removeEventFilter(this);
    view_->header()->viewport()->removeEventFilter(this);
  }
}

void TableToolTips::follow_rows() {
  // Compares the pointers, not the contents. As rows_ keeps the old vector alive, a new one cannot
  // appear at the same address and pass for it.
  if (rows_ == model_.shared_rows()) return;
  rows_ = model_.shared_rows();
  margins_ = rows_ ? MarginExplainer(*rows_) : MarginExplainer();
  station_summary_.reset();
}

std::string TableToolTips::_station_summary_tooltip() {
  follow_rows();
  // An unset optional means "not made yet"; an empty string is a finished result and is not made
  // again.
  if (!station_summary_ || summary_language_ != context_.language()) {
    summary_language_ = context_.language();
    station_summary_ = rows_ ? inspector::_station_summary_tooltip(*rows_, stations_._station_name_lookup(),
                                                                   summary_language_.toStdString())
                             : std::string();
  }
  return *station_summary_;
}

void TableToolTips::_show_cell_tooltip(bool over_header, const QPoint& pos, const QPoint& global) {
  if (!view_) return;
  const int x = global.x() + 12;
  const int y = global.y() + 12;
  const QString where = QString("%1|%2").arg(global.x()).arg(global.y());
  if (over_header) {
    // The logical index stays right when columns are moved; it is negative where the pointer is
    // past the last heading.
    const int column = view_->header()->logicalIndexAt(pos);
    if (column < 0 || view_->isColumnHidden(column)) {
      popup_.hide();
      return;
    }
    const QString text = model_.headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString();
    popup_.show(text, x, y, QString("heading|%1|%2").arg(column).arg(where));
    return;
  }
  const QModelIndex index = view_->indexAt(pos);
  // The size check guards the lookup in TABLE_COLUMNS below, which would otherwise read past its
  // end.
  if (!index.isValid() || index.column() >= static_cast<int>(TABLE_COLUMNS.size()) ||
      view_->isColumnHidden(index.column())) {
    popup_.hide();
    return;
  }
  follow_rows();
  // The view's row is a place among the filtered and sorted rows, so the role is needed to get the
  // index into rows(). An index out of range leaves `row` null.
  const int row_index = index.data(ResultTableModel::ROW_INDEX_ROLE).toInt();
  const auto& rows = model_.rows();
  const WamoMatchRow* row =
      row_index >= 0 && static_cast<std::size_t>(row_index) < rows.size() ? &rows[static_cast<std::size_t>(row_index)]
                                                                         : nullptr;
  CellTooltipContext cell;
  cell.lang = context_.language().toStdString();
  cell.mpec_issue_time = table_.mpec_issue_time();
  cell.station_summary = [this] { return _station_summary_tooltip(); };
  cell.margins = &margins_;
  const std::string text = _cell_tooltip_text(
      TABLE_COLUMNS[static_cast<std::size_t>(index.column())].id,
      model_.headerData(index.column(), Qt::Horizontal, Qt::ToolTipRole).toString().toStdString(),
      index.data(Qt::DisplayRole).toString().toStdString(), row, cell);
  // The key joins kind, place and pointer position: row 3, column 2 with the pointer at 640, 480
  // gives "cell|3|2|640|480".
  popup_.show(QString::fromStdString(text), x, y, QString("cell|%1|%2|%3").arg(index.row()).arg(index.column()).arg(where));
}

bool TableToolTips::eventFilter(QObject* watched, QEvent* event) {
  if (!view_) return QObject::eventFilter(watched, event);
  const bool header = watched == view_->header()->viewport();
  if (!header && watched != view_->viewport()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      _show_cell_tooltip(header, mouse->position().toPoint(), mouse->globalPosition().toPoint());
      break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
      popup_.hide();
      break;
    case QEvent::ToolTip:
      // The popup above replaces Qt's own tooltip of the header.
      return true;
    case QEvent::Wheel:
      // A station list taller than the screen scrolls under the wheel
      // until its end; then the table scrolls again.
      if (popup_.scroll_by(static_cast<QWheelEvent*>(event)->angleDelta().y())) return true;
      break;
    default:
      break;
  }
  // Events that were not consumed above go on, so the table still gets its moves, clicks and wheel
  // turns.
  return QObject::eventFilter(watched, event);
}

}  // namespace vemora::inspector
