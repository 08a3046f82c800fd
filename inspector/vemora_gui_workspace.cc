// SPDX-License-Identifier: BSD-3-Clause
#include <stdexcept>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeView>
#include <QVBoxLayout>

#include "inspector/context/inspector_context.h"
#include "inspector/core/context/fonts.h"
#include "inspector/core/input/input_origins.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/core/workspace/panel_titles.h"
#include "inspector/crossview/cross_view_marks.h"
#include "inspector/crossview/position_sync.h"
#include "inspector/help/help_windows.h"
#include "inspector/input/input_panel.h"
#include "inspector/mpec/mpec_context.h"
#include "inspector/reports/reports.h"
#include "inspector/run/original_output_window.h"
#include "inspector/run/run_control.h"
#include "inspector/stations/station_views.h"
#include "inspector/table/discoverer_check.h"
#include "inspector/table/result_table.h"
#include "inspector/table/row_height_delegate.h"
#include "inspector/table/table_filter.h"
#include "inspector/table/table_tooltips.h"
#include "inspector/timeline/timeline_window.h"
#include "inspector/vemora_gui.h"
#include "inspector/workspace/floating_panel.h"

namespace vemora::inspector {
namespace {

// Builds the floating panels of the workspace, fills them with their widgets and connects the
// helper objects that work on the input, the output text and the table. The layout state lives in
// workspace_, keyed by panel: a method here changes that state first and then calls sync_panels,
// which copies it to the FloatingPanel widgets. Panels have to be created before
// build_panel_contents runs, because it looks them up by key and fills them. Column methods use
// the header's logical index as the index into TABLE_COLUMNS, while the visual index gives the
// order on screen.
std::string key_of(const QString& key) { return key.toStdString(); }

}  // namespace

// Returns null for a key that was never created, so callers that cannot be sure of the panel test
// the result first.
FloatingPanel* VemoraGui::panel(const QString& key) const {
  auto it = panels_.find(key);
  return it == panels_.end() ? nullptr : it->second;
}

QWidget* VemoraGui::panel_widget(const QString& key) const { return panel(key); }

// Creates the panel as a child of the canvas, which therefore has to exist already. The geometry
// string goes to workspace_ and not to the widget, so the panel takes its place only at the next
// sync_panels. The returned content frame is what the caller fills.
QFrame* VemoraGui::_create_floating_panel(const QString& key, const QString& title, const QString& geometry) {
  if (!canvas_) throw std::runtime_error("Workspace canvas was not created.");
  auto* p = new FloatingPanel(key, title, canvas_);
  panels_[key] = p;
  // The lambdas copy key, since the reference parameter may be gone by the time a signal arrives.
  connect(p, &FloatingPanel::minimize_requested, this, [this, key] { _minimize_floating_window(key); });
  connect(p, &FloatingPanel::maximize_requested, this, [this, key] { _toggle_maximize_floating_window(key); });
  connect(p, &FloatingPanel::close_requested, this, [this, key] { _close_floating_window(key); });
  connect(p, &FloatingPanel::drag_started, this, [this, key](QPoint g) { _begin_floating_panel_drag(key, g); });
  // Move and finish carry no key: workspace_ remembers which panel _begin_floating_panel_drag
  // picked up.
  connect(p, &FloatingPanel::drag_moved, this, [this](QPoint g) { _drag_floating_panel(g); });
  connect(p, &FloatingPanel::drag_finished, this, [this] { _end_floating_panel_drag(); });
  workspace_.set_panel_geometry(key_of(key), geometry.toStdString());
  return p->content();
}

// Fills the existing panels and then creates the helpers in dependency order. Each helper takes
// references or pointers to earlier ones, for example PositionSync needs cross_view_marks_ and
// TableToolTips needs station_views_, so moving a block up can dereference a pointer that is not
// set yet.
void VemoraGui::build_panel_contents() {
  input_panel_->build_input_frame(panel("input_window")->content());
  // WAMO output panel: read-only text in the command-line format.
  {
    QFrame* content = panel("wamo_result_window")->content();
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(4, 4, 4, 4);
    result_frame_ = new QGroupBox(content);
    auto* layout = new QVBoxLayout(result_frame_);
    result_text_ = new QPlainTextEdit(result_frame_);
    result_text_->setReadOnly(true);
    // Without wrapping, each output line stays on one row and its fixed columns stay aligned; long
    // lines scroll sideways.
    result_text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(result_text_, 1);
    outer->addWidget(result_frame_);
  }
  // Table panel: the result table, the footer line and the CSV button.
  {
    QFrame* content = panel("output_window")->content();
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(4, 4, 4, 4);
    output_frame_ = new QGroupBox(content);
    auto* layout = new QVBoxLayout(output_frame_);
    table_ = new QTreeView(output_frame_);
    result_table_ = new ResultTable(*context_, table_, this);
    table_->setRootIsDecorated(false);
    // Lets the view measure one row and reuse that height for the rest, which keeps long tables
    // quick. It holds only while the rows really share one height, which the delegate below sets
    // from the text font's line spacing.
    table_->setUniformRowHeights(true);
    row_height_delegate_ = new RowHeightDelegate(table_);
    row_height_delegate_->set_row_height(table_row_height(QFontMetrics(context_->text_font()).lineSpacing()));
    table_->setItemDelegate(row_height_delegate_);
    table_->header()->setStretchLastSection(false);
    // Dragging a section changes only its visual index. The logical index still points to the same
    // TABLE_COLUMNS entry.
    table_->header()->setSectionsMovable(true);
    table_->header()->setMinimumSectionSize(1);
    // The default widths are set before sectionResized is connected below, so this loop neither
    // fills column_widths_ nor schedules a save.
    for (size_t i = 0; i < TABLE_COLUMNS.size(); ++i) {
      const int column = static_cast<int>(i);
      table_->setColumnWidth(column, TABLE_COLUMNS[i].width);
    }
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { _show_table_column_menu(table_->viewport()->mapToGlobal(pos)); });
    connect(table_->header(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { _show_table_column_menu(table_->header()->mapToGlobal(pos)); });
    // Hiding a column makes the header report size 0. Skipping that value keeps the last real
    // width in column_widths_, so a column resized to 140 and then hidden is still remembered as
    // 140. The save is scheduled in either case.
    connect(table_->header(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
      if (size > 0 && logical >= 0 && logical < static_cast<int>(TABLE_COLUMNS.size()))
        column_widths_[TABLE_COLUMNS[logical].id] = size;
      schedule_save();
    });
    connect(table_->header(), &QHeaderView::sectionMoved, this, [this] { schedule_save(); });

    auto* footer = new QHBoxLayout;
    discovered_line_ = new QLabel(output_frame_);
    // A QLabel guesses the format by default and would render text that looks like HTML as markup.
    discovered_line_->setTextFormat(Qt::PlainText);
    discovered_line_->setProperty("empty", true);
    save_csv_button_ = new QPushButton(output_frame_);
    save_csv_button_->setAutoDefault(false);
    save_csv_button_->setEnabled(false);
    footer->addWidget(discovered_line_, 1);
    footer->addWidget(save_csv_button_);
    layout->addWidget(table_, 1);
    layout->addLayout(footer);
    outer->addWidget(output_frame_);
    result_table_->attach_save_button(save_csv_button_);
    result_table_->attach_footer(discovered_line_, output_frame_);
    // Two null JSON values mean that no stored layout is given: the column choice is resolved from
    // null and the width step is skipped.
    _apply_table_column_layout(nullptr, nullptr);
  }
  run_control_ = new RunControl(*context_, *result_table_, result_text_, run_button_, original_output_button_, this);
  // RunControl reaches the input panel only through these callbacks, so it reads the current text
  // at the time of the call and not a copy taken here.
  run_control_->input_text = [this] { return input_panel_->input_text()->toPlainText(); };
  run_control_->collect_lines = [this] { return input_panel_->_collect_lines(); };
  // Walks the document block by block and stops at the first one with visible text, which avoids
  // copying a long input into one string. Lines of spaces or tabs count as blank, and so does an
  // empty document.
  run_control_->input_is_blank = [this] {
    for (QTextBlock block = input_panel_->input_text()->document()->begin(); block.isValid(); block = block.next())
      if (!block.text().trimmed().isEmpty()) return false;
    return true;
  };
  connect(input_panel_->input_text()->document(), &QTextDocument::contentsChanged, run_control_,
          &RunControl::note_input_changed);
  run_control_->update_required = [this] { return context_->update_gate_blocks(); };
  original_output_ = new OriginalOutputWindow(*context_, *run_control_, this);
  original_output_->apply_text_styles = [this](QPlainTextEdit* view) { _apply_text_font(view); };
  help_windows_ = new HelpWindows(*context_, this);
  // The picture shows what the table holds, under the table's object filter,
  // and a click on a mark finds the row in the table.
  timeline_window_ = new TimelineWindow(*context_, this);
  // Runs after each finished table display, so the timeline gets the new rows first and then the
  // object filter that belongs to them.
  connect(result_table_, &ResultTable::display_finished, this, [this] {
    timeline_window_->set_rows(result_table_->model().shared_rows());
    timeline_window_->set_object_filter(result_table_->object_filter_key());
  });
  connect(timeline_window_, &TimelineWindow::row_selected, this,
          [this](int row_index) { result_table_->select_row(row_index); });
  station_views_ = new StationViews(*context_, this);
  table_tooltips_ = new TableToolTips(*context_, table_, result_table_->model(), tooltip_, *station_views_, this);
  mpec_context_->table_rows = [this] { return result_table_->model().shared_rows(); };
  reports_ = new Reports(*context_, *run_control_, *result_table_, *input_panel_, this);
  run_control_->ades_notice = [this] { return input_panel_->ades_notice(); };
  table_filter_ = new TableFilter(*context_, *result_table_, *input_panel_, this);
  cross_view_marks_ =
      new CrossViewMarks(*context_, *result_table_, *run_control_, input_panel_->input_text(), result_text_, this);
  position_sync_ = new PositionSync(*context_, *cross_view_marks_, *result_table_, table_, this);
  // cross_view_marks_ is the context object, so Qt drops this connection when it is destroyed.
  connect(original_output_, &OriginalOutputWindow::filled, cross_view_marks_,
          [this](QPlainTextEdit* view, int line_count) { cross_view_marks_->attach_original_output(view, line_count); });
  discoverer_check_ = new DiscovererCheck(*context_, *run_control_, discovered_line_, this);
  discoverer_check_->restore_footer_text = [this] { input_panel_->_set_discovered_line_text(); };
  connect(result_table_, &ResultTable::cleared, discoverer_check_, &DiscovererCheck::_cancel_mpc_wamo_footer_blink);
  // An empty text removes the entry instead of storing an empty tooltip for the footer line.
  connect(discoverer_check_, &DiscovererCheck::hover_text_changed, this, [this](const QString& text) {
    if (text.isEmpty()) {
      dynamic_tooltips_.erase(discovered_line_);
    } else {
      dynamic_tooltips_[discovered_line_] = text;
    }
  });
  // The language is read on each call, so a later language change takes effect without setting the
  // callback again.
  result_table_->origin_for_line = [this](std::optional<int> line) {
    return input_origin_for_line(input_panel_->origins(), line, context_->language().toStdString());
  };
  const std::vector<std::pair<QWidget*, const char*>> registered{
      {result_frame_, "wamo_result_frame"}, {result_text_, "result_text"}, {output_frame_, "output_frame"},
      {save_csv_button_, "save_csv"},    {discovered_line_, "discovered_line"},
  };
  for (auto [widget, key] : registered) {
    _register_widget_tooltip(widget, key);
    follow_font(widget);
  }
  // The table follows the font but is not in the list above, because table_tooltips_ handles its
  // tooltips.
  follow_font(table_);
}

// Copies the state in workspace_ to the widgets. A definition without a created panel is skipped,
// and a panel without a rectangle is hidden with its old geometry left alone. Call it after each
// change to workspace_, or the screen keeps showing the former layout.
void VemoraGui::sync_panels() {
  for (const auto& panel_def : PANEL_DEFINITIONS) {
    FloatingPanel* p = panel(panel_def.key);
    if (!p) continue;
    auto rect = workspace_.rect(panel_def.key);
    const bool show = rect && workspace_.visible(panel_def.key);
    if (rect) p->setGeometry(rect->x, rect->y, rect->w, rect->h);
    p->setVisible(show);
  }
  // A maximised panel lies over the others.
  for (const auto& panel_def : PANEL_DEFINITIONS)
    if (workspace_.maximized(panel_def.key) && panel(panel_def.key)) panel(panel_def.key)->raise();
  _update_workspace_scrollregion();
}

// Sizes the canvas to the region workspace_ reports, so that panels beyond the visible part can
// still be reached by scrolling.
void VemoraGui::_update_workspace_scrollregion() {
  if (!canvas_) return;
  Size region = workspace_.scroll_region();
  canvas_->resize(region.w, region.h);
}

Size VemoraGui::_workspace_available_size() const { return workspace_.available_size(); }

// Entry 0 of PANEL_DEFINITIONS supplies the minimum, so the order of that table matters here.
// Before the input panel exists, the minimum itself is the limit.
int VemoraGui::_input_window_content_width_limit() const {
  const int minimum = PANEL_DEFINITIONS[0].min_w;
  return input_panel_ ? input_panel_->content_width_limit(minimum) : minimum;
}

// The viewport size has to reach workspace_ before fit, which would otherwise work with the former
// size. The save is skipped while a stored layout is being restored, so a half-restored state is
// not written back. Callers that save on their own pass false.
void VemoraGui::_fit_workspace_to_viewport(bool save_layout) {
  if (!workspace_area_) return;
  const QSize view = workspace_area_->viewport()->size();
  workspace_.set_viewport(view.width(), view.height());
  workspace_.fit(_input_window_content_width_limit());
  sync_panels();
  if (save_layout && !context_->layout_restoring()) schedule_save();
}

// Scroll bars clamp their value: for a panel at x 640 and a horizontal maximum of 300, the view
// stops at 300. Callers run sync_panels first so that the canvas already has its new size.
void VemoraGui::_scroll_workspace_to_panel(const QString& key) {
  auto rect = workspace_.rect(key_of(key));
  if (!rect || !workspace_area_) return;
  workspace_area_->horizontalScrollBar()->setValue(rect->x);
  workspace_area_->verticalScrollBar()->setValue(rect->y);
}

void VemoraGui::_set_internal_panel_rect(const QString& key, int x, int y, int w, int h) {
  workspace_.set_panel_rect(key_of(key), x, y, w, h);
  sync_panels();
}

void VemoraGui::_set_internal_panel_geometry(const QString& key, const QString& geometry, bool legacy) {
  workspace_.set_panel_geometry(key_of(key), geometry.toStdString(), legacy);
  sync_panels();
}

// Only brings the panel up and scrolls to it; unlike closing or minimizing, it does not save the
// layout.
void VemoraGui::_show_floating_window(const QString& key, bool fit) {
  workspace_.show(key_of(key));
  if (fit) {
    _fit_workspace_to_viewport(false);
  } else {
    sync_panels();
  }
  _scroll_workspace_to_panel(key);
}

void VemoraGui::_close_floating_window(const QString& key) {
  workspace_.close(key_of(key));
  sync_panels();
  _save_layout();
}

void VemoraGui::_minimize_floating_window(const QString& key) {
  workspace_.minimize(key_of(key));
  sync_panels();
  _save_layout();
}

// A minimized panel counts as a case for restoring too, so the first press on it brings back the
// normal panel and only the next one maximizes it.
void VemoraGui::_toggle_maximize_floating_window(const QString& key) {
  const bool restore = workspace_.minimized(key_of(key)) || workspace_.maximized(key_of(key));
  if (restore) {
    _restore_panel_from_control(key);
    return;
  }
  workspace_.maximize(key_of(key));
  sync_panels();
  _scroll_workspace_to_panel(key);
  _save_layout();
}

// Passes on the current viewport and input width before restore, so that the panel comes back
// under today's window size and not the one it had when it was minimized or maximized.
void VemoraGui::_restore_panel_from_control(const QString& key) {
  if (workspace_area_) {
    const QSize view = workspace_area_->viewport()->size();
    workspace_.set_viewport(view.width(), view.height());
  }
  workspace_.set_input_content_width(_input_window_content_width_limit());
  workspace_.restore(key_of(key));
  sync_panels();
  _save_layout();
}

// The fit is told not to schedule a save, because _save_layout follows directly. Scrolling comes
// last, after the canvas has its final size.
void VemoraGui::_show_all_floating_windows() {
  workspace_.set_input_content_width(_input_window_content_width_limit());
  workspace_.show_all();
  _fit_workspace_to_viewport(false);
  _save_layout();
  if (workspace_area_) {
    workspace_area_->horizontalScrollBar()->setValue(0);
    workspace_area_->verticalScrollBar()->setValue(0);
  }
}

void VemoraGui::_arrange_floating_windows_evenly() {
  workspace_.arrange_evenly();
  _fit_workspace_to_viewport(false);
  _save_layout();
  if (workspace_area_) {
    workspace_area_->horizontalScrollBar()->setValue(0);
    workspace_area_->verticalScrollBar()->setValue(0);
  }
}

// The panel is raised only if workspace_ accepts the drag, so a refused drag leaves the stacking
// order as it was.
void VemoraGui::_begin_floating_panel_drag(const QString& key, const QPoint& global) {
  if (workspace_.begin_drag(key_of(key), global.x(), global.y()) && panel(key)) panel(key)->raise();
}

// Runs for each mouse move and so never saves; the layout is written once, when the drag ends.
void VemoraGui::_drag_floating_panel(const QPoint& global) {
  if (!workspace_.drag_to(global.x(), global.y())) return;
  sync_panels();
}

// A finish signal without a running drag does nothing, which avoids a needless save.
void VemoraGui::_end_floating_panel_drag() {
  if (!workspace_.dragging()) return;
  workspace_.end_drag();
  _update_workspace_scrollregion();
  _save_layout();
}

// An unknown key is returned as the title itself, so the result is still something readable.
QString VemoraGui::panel_base_title(const QString& key) const {
  const PanelDefinition* panel_def = find_panel_definition(key_of(key));
  return panel_def ? _t("labels", panel_def->title_label) : key;
}

// Rebuilds the titles from the current input, MPEC context and run result. It may run before any
// panel exists and then does nothing; once there are panels, the input, output and table panels
// are all expected.
void VemoraGui::_update_workspace_panel_titles() {
  if (panels_.empty()) return;
  const int observations = input_panel_ ? input_panel_->observation_count() : 0;
  const MpecContextInfo mpec = context_->mpec_context_info();
  std::optional<QDateTime> issue;
  // Converts the time point to whole milliseconds, cutting off finer parts, and marks it as UTC so
  // that the title does not shift to the local time zone.
  if (mpec.issue_time)
    issue = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(mpec.issue_time->time_since_epoch()).count(), Qt::UTC);
  panel("input_window")
      ->set_title(input_panel_title(panel_base_title("input_window"), context_->language(), observations,
                                    mpec_context_->_format_mpec_object_for_title(), issue));
  mpec_context_->_update_mpec_status_line();
  // Both values stay empty until a run has rows, which lets the titles tell "no result yet" from a
  // result with zero hits.
  std::optional<int> found;
  std::optional<TableCounts> counts;
  if (run_control_ && run_control_->rows()) {
    found = run_control_->_found_return_count();
    counts = run_control_->table_counts();
  }
  panel("wamo_result_window")
      ->set_title(result_panel_title(panel_base_title("wamo_result_window"), context_->language(), found));
  panel("output_window")->set_title(table_panel_title(panel_base_title("output_window"), context_->language(), counts));
}

// Lists the shown columns from left to right. With logical indexes 2, 0, 1 on screen and column 0
// hidden, the result holds the ids of 2 and 1.
std::vector<std::string> VemoraGui::_table_display_columns() const {
  std::vector<std::string> ids;
  if (!table_) return ids;
  QHeaderView* header = table_->header();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (logical < 0 || table_->isColumnHidden(logical)) continue;
    ids.emplace_back(TABLE_COLUMNS[logical].id);
  }
  return ids;
}

// Applies order, visibility and widths in that order. Moving and resizing sections fires the
// header signals, so a call from code can schedule a save as well.
void VemoraGui::_apply_table_column_layout(const nlohmann::json& display_columns, const nlohmann::json& widths) {
  if (!table_) return;
  const std::vector<std::string> shown = resolve_display_columns(display_columns, result_table_->column_context());
  QHeaderView* header = table_->header();
  // Settles one position per pass. For columns A B C D and shown C, A, the first pass moves C to
  // the front, giving C A B D, and the second finds A in place. Later moves start further right,
  // so settled positions stay put; the unlisted B and D end up behind and are hidden below.
  for (size_t target = 0; target < shown.size(); ++target) {
    const int logical = table_column_index(shown[target]);
    const int visual = header->visualIndex(logical);
    if (visual != static_cast<int>(target)) header->moveSection(visual, static_cast<int>(target));
  }
  for (size_t i = 0; i < TABLE_COLUMNS.size(); ++i) {
    const bool visible = std::find(shown.begin(), shown.end(), TABLE_COLUMNS[i].id) != shown.end();
    table_->setColumnHidden(static_cast<int>(i), !visible);
  }
  if (widths.is_object()) {
    for (const auto& [id, value] : widths.items()) {
      const int column = table_column_index(id);
      // The type test comes first because get would throw on a string. Whole numbers from 1 to
      // 100000 pass; 0, 100001, 120.5 and "120" are skipped, and the other entries still apply.
      if (column < 0 || !value.is_number_integer() || value.get<long long>() <= 0 || value.get<long long>() > 100000)
        continue;
      const int width = static_cast<int>(value.get<long long>());
      column_widths_[id] = width;
      // A hidden column only has its width remembered in column_widths_.
      if (!table_->isColumnHidden(column)) table_->setColumnWidth(column, width);
    }
  }
  // A shown column of width 0 could not be seen or grabbed, so it takes its remembered width.
  for (const std::string& id : shown) {
    const int column = table_column_index(id);
    if (table_->columnWidth(column) <= 0) table_->setColumnWidth(column, column_widths_[id]);
  }
}

// Expects screen coordinates; the callers map them from the table viewport or the header. Only
// columns that suit the current table context are offered.
void VemoraGui::_show_table_column_menu(const QPoint& global) {
  if (!table_) return;
  QMenu menu(this);
  menu.setFont(context_->text_font());
  const std::vector<std::string> visible = _table_display_columns();
  std::vector<std::string> all;
  for (const auto& c : TABLE_COLUMNS) all.emplace_back(c.id);
  for (const std::string& id : columns_for_context(all, result_table_->column_context())) {
    // This column cannot be switched from the menu.
    if (id == "object_marker") continue;
    const QString column = QString::fromStdString(id);
    QAction* action = menu.addAction(_t("columns", column, column));
    action->setCheckable(true);
    // Set before toggled is connected, so building the menu does not switch columns.
    action->setChecked(std::find(visible.begin(), visible.end(), id) != visible.end());
    connect(action, &QAction::toggled, this, [this, column](bool on) { _toggle_table_column(column, on); });
  }
  menu.exec(global);
}

// Returns false if nothing was changed: no table, an unknown column, or an attempt to hide the
// last visible one.
bool VemoraGui::_toggle_table_column(const QString& column, bool visible) {
  const int logical = table_column_index(column.toStdString());
  if (!table_ || logical < 0) return false;
  std::vector<std::string> shown = _table_display_columns();
  if (!visible) {
    if (shown.size() <= 1 && !table_->isColumnHidden(logical)) {
      QMessageBox::information(this, _t("labels", "menu_view"),
                               context_->language() == "de" ? "Mindestens eine Spalte muss sichtbar bleiben."
                                                 : "At least one column must stay visible.");
      return false;
    }
    // Hiding leaves the section at its place in the header, so the order of the others is
    // unchanged.
    table_->setColumnHidden(logical, true);
  } else {
    shown.push_back(column.toStdString());
    // Showing a column puts all shown columns back in TABLE_COLUMNS order, including ones the user
    // had moved: with 5, 1 on screen, adding 3 gives 1, 3, 5.
    std::sort(shown.begin(), shown.end(), [](const std::string& a, const std::string& b) {
      return table_column_index(a) < table_column_index(b);
    });
    nlohmann::json ids = shown;
    // Null widths leave the current column widths alone.
    _apply_table_column_layout(ids, nullptr);
  }
  _save_layout();
  return true;
}

}  // namespace vemora::inspector
