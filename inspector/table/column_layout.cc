// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/table/column_layout.h"

#include <algorithm>

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTreeView>

#include "inspector/context/inspector_context.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/table/result_table.h"

namespace vemora::inspector {

// Controls which table columns are shown, in what order and how wide, and offers a context menu to
// switch them. The view's header holds the live order and visibility, while widths_ keeps the last
// width of each column by id, hidden ones included. reapply() and switching a column on both go
// through _apply_table_column_layout(); switching one off just hides it. Resizing or moving a
// section emits changed().
ColumnLayout::ColumnLayout(InspectorContext& context, ResultTable& table, QTreeView* view, QObject* parent)
    : QObject(parent), context_(context), table_(table), view_(view) {
  for (const auto& column : TABLE_COLUMNS) widths_[column.id] = column.width;
  // A column's logical index is its position in TABLE_COLUMNS, and the whole class relies on that.
  for (size_t i = 0; i < TABLE_COLUMNS.size(); ++i) view_->setColumnWidth(static_cast<int>(i), TABLE_COLUMNS[i].width);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  view_->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  // The view reports the position in viewport coordinates; mapped through the view itself, the
  // menu would be off by the header's height.
  connect(view_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { _show_table_column_menu(view_->viewport()->mapToGlobal(pos)); });
  connect(view_->header(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { _show_table_column_menu(view_->header()->mapToGlobal(pos)); });
  connect(view_->header(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    // Hiding a section reports size 0. Skipping it keeps the last real width: a column hidden at
    // 120 is still held as 120.
    if (size > 0 && logical >= 0 && logical < static_cast<int>(TABLE_COLUMNS.size()))
      widths_[TABLE_COLUMNS[logical].id] = size;
    emit changed();
  });
  connect(view_->header(), &QHeaderView::sectionMoved, this, [this] { emit changed(); });
}

std::vector<std::string> ColumnLayout::_table_display_columns() const {
  std::vector<std::string> ids;
  if (!view_) return ids;
  QHeaderView* header = view_->header();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (logical < 0 || view_->isColumnHidden(logical)) continue;
    ids.emplace_back(TABLE_COLUMNS[logical].id);
  }
  return ids;
}

// Starts from the remembered widths so that hidden columns are included, then lets the live width
// of each visible column win.
std::map<std::string, int> ColumnLayout::column_widths() const {
  std::map<std::string, int> widths = widths_;
  if (view_) {
    for (size_t i = 0; i < TABLE_COLUMNS.size(); ++i) {
      const int width = view_->columnWidth(static_cast<int>(i));
      if (!view_->isColumnHidden(static_cast<int>(i)) && width > 0) widths[TABLE_COLUMNS[i].id] = width;
    }
  }
  return widths;
}

// Sends the present columns through the resolver again, for when the table's column context has
// changed. The null leaves the widths alone.
void ColumnLayout::reapply() {
  nlohmann::json shown = _table_display_columns();
  _apply_table_column_layout(shown, nullptr);
}

void ColumnLayout::_apply_table_column_layout(const nlohmann::json& display_columns, const nlohmann::json& widths) {
  if (!view_) return;
  const std::vector<std::string> shown = resolve_display_columns(display_columns, table_.column_context());
  QHeaderView* header = view_->header();
  // Works from left to right, so positions before the target are already final. With A, B, C on
  // screen and C, A wanted, C moves to 0, giving C, A, B; A is then in place and B is hidden
  // below.
  for (size_t target = 0; target < shown.size(); ++target) {
    const int logical = table_column_index(shown[target]);
    const int visual = header->visualIndex(logical);
    if (visual != static_cast<int>(target)) header->moveSection(visual, static_cast<int>(target));
  }
  for (size_t i = 0; i < TABLE_COLUMNS.size(); ++i) {
    const bool visible = std::find(shown.begin(), shown.end(), TABLE_COLUMNS[i].id) != shown.end();
    view_->setColumnHidden(static_cast<int>(i), !visible);
  }
  if (widths.is_object()) {
    for (const auto& [id, value] : widths.items()) {
      const int column = table_column_index(id);
      // A bad entry is skipped without losing the rest: 0, -5, 120.5 and the text "120" are all
      // passed over. The type is checked first because get() throws on a non-number.
      if (column < 0 || !value.is_number_integer() || value.get<long long>() <= 0 || value.get<long long>() > 100000)
        continue;
      const int width = static_cast<int>(value.get<long long>());
      // Remembered for a hidden column too, which takes up no width on screen until it is shown.
      widths_[id] = width;
      if (!view_->isColumnHidden(column)) view_->setColumnWidth(column, width);
    }
  }
  for (const std::string& id : shown) {
    const int column = table_column_index(id);
    // A column that comes back without a width would be invisible though shown, so it gets the
    // remembered one.
    if (view_->columnWidth(column) <= 0) view_->setColumnWidth(column, widths_[id]);
  }
}

void ColumnLayout::_show_table_column_menu(const QPoint& global) {
  if (!view_) return;
  QMenu menu(view_->window());
  menu.setFont(context_.text_font());
  const std::vector<std::string> visible = _table_display_columns();
  std::vector<std::string> all;
  for (const auto& c : TABLE_COLUMNS) all.emplace_back(c.id);
  for (const std::string& id : columns_for_context(all, table_.column_context())) {
    if (id == "object_marker") continue;
    const QString column = QString::fromStdString(id);
    QAction* action = menu.addAction(context_._t("columns", column, column));
    action->setCheckable(true);
    // Checked before the signal is connected, or filling the menu would itself toggle columns.
    action->setChecked(std::find(visible.begin(), visible.end(), id) != visible.end());
    connect(action, &QAction::toggled, this, [this, column](bool on) { _toggle_table_column(column, on); });
  }
  menu.exec(global);
}

// False means nothing changed: unknown column, view gone, or the last visible column, which has to
// stay. True means the layout was saved.
bool ColumnLayout::_toggle_table_column(const QString& column, bool visible) {
  const int logical = table_column_index(column.toStdString());
  if (!view_ || logical < 0) return false;
  std::vector<std::string> shown = _table_display_columns();
  if (!visible) {
    if (shown.size() <= 1 && !view_->isColumnHidden(logical)) {
      context_.dialogs().information(view_->window(), context_._t("labels", "menu_view"),
                                     context_._t("table", "one_column_stays"));
      return false;
    }
    view_->setColumnHidden(logical, true);
  } else {
    shown.push_back(column.toStdString());
    // Showing a column puts all shown ones back in table order: with 2, 0 on screen, adding 1
    // gives 0, 1, 2.
    std::sort(shown.begin(), shown.end(), [](const std::string& a, const std::string& b) {
      return table_column_index(a) < table_column_index(b);
    });
    nlohmann::json ids = shown;
    _apply_table_column_layout(ids, nullptr);
  }
  context_.save_layout();
  return true;
}

// Call before a change that may disturb the widths, and restore_widths() after it. Hidden columns
// report 0 and are left out.
void ColumnLayout::remember_widths() {
  remembered_.clear();
  if (!view_) return;
  for (int i = 0; i < view_->header()->count(); ++i)
    if (!view_->isColumnHidden(i)) remembered_[i] = view_->columnWidth(i);
}

void ColumnLayout::restore_widths() {
  if (view_)
    for (auto [column, width] : remembered_) view_->setColumnWidth(column, std::max(15, width));
  // Emptied so that a second call without a new remember_widths() changes nothing.
  remembered_.clear();
}

}  // namespace vemora::inspector
