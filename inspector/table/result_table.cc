// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/table/result_table.h"

#include <algorithm>
#include <fstream>
#include <set>

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "inspector/context/inspector_context.h"
#include "inspector/core/context/fonts.h"
#include "inspector/core/input/input_origins.h"
#include "inspector/core/run/run_texts.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/input/input_panel.h"
#include "inspector/table/column_layout.h"
#include "inspector/table/row_height_delegate.h"
#include "inspector/table/table_footer.h"

namespace vemora::inspector {
namespace {

// Keeps the table view, its sorting and filters, the blinking winner rows and the CSV export in
// step with one run's rows. New rows, a new sort order and a new object filter meet in
// redisplay(), which chooses row indices, hands them to the model and then reveals them at once or
// in timed chunks. Both ways end in finish_display(), which starts the blinking and tells
// listeners. display_token_ grows with each display and each clear, so a chunk timer left from an
// earlier one does nothing. build_panel() creates the widgets, and columns() and footer() may be
// used only after it.
constexpr int CHUNK_ROWS = 150;
constexpr int NOTICE_MS = 5000;
constexpr int BLINK_MS = 1000;

// std::unique drops only equal neighbours, so the sort has to come first: {7, 3, 7} becomes {3, 7,
// 7}, then {3, 7}.
void sort_unique(std::vector<int>& lines) {
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
}

}  // namespace

// No widget is made here. The blink timer only gets its interval and signal; finish_display()
// starts it once a display contains a winner.
ResultTable::ResultTable(InspectorContext& context, const InputPanel& input, QWidget* window)
    : QObject(window), context_(context), input_(input), window_(window) {
  // A name typed without ".csv" gets it, as the filter says.
  save_file_name = [this](QWidget* parent, const QString& proposed) {
    return context_.dialogs().save_file_name(parent, context_._t("labels", "save_csv"),
                                             context_._t("table", "csv_filters"), "csv", proposed);
  };
  blink_timer_.setInterval(BLINK_MS);
  connect(&blink_timer_, &QTimer::timeout, this, [this] {
    blink_on_ = !blink_on_;
    model_.set_winner_phase(blink_on_);
    emit winner_phase_changed(blink_on_);
  });
  model_.set_language(context_.language(), false);
  connect(&context_, &InspectorContext::font_changed, this, &ResultTable::follow_font);
  connect(&context_, &InspectorContext::language_changed, this, [this](bool by_user) {
    retranslate(by_user);
    relabel();
  });
}

// The model is set before the columns are laid out because a header has no sections without one.
// The view belongs to the frame, not to this object, so it can be destroyed first; view_ is a
// QPointer for that reason.
void ResultTable::build_panel(QFrame* content) {
  auto* outer = new QVBoxLayout(content);
  outer->setContentsMargins(4, 4, 4, 4);
  frame_ = new QGroupBox(content);
  auto* layout = new QVBoxLayout(frame_);
  view_ = new QTreeView(frame_);
  view_->setModel(&model_);
  view_->header()->setSectionsClickable(true);
  // Mouse presses in an item view arrive at its viewport, so the filter for the object stripe sits
  // there and not on the view.
  view_->viewport()->installEventFilter(this);
  // The header reports the logical index, which stays the same when the user moves a column, so it
  // can index TABLE_COLUMNS directly.
  connect(view_->header(), &QHeaderView::sectionClicked, this, [this](int logical) {
    if (logical >= 0 && logical < static_cast<int>(TABLE_COLUMNS.size())) _sort_table(TABLE_COLUMNS[logical].id);
  });
  view_->setRootIsDecorated(false);
  // With uniform heights the view measures one row and uses that height for all, so the delegate
  // must not vary it by row.
  view_->setUniformRowHeights(true);
  row_height_ = new RowHeightDelegate(view_);
  row_height_->set_row_height(table_row_height(QFontMetrics(context_.text_font()).lineSpacing()));
  view_->setItemDelegate(row_height_);
  view_->header()->setStretchLastSection(false);
  view_->header()->setSectionsMovable(true);
  // The object column is narrowed to 1 pixel in apply_object_column(); a larger minimum from the
  // style would prevent that.
  view_->header()->setMinimumSectionSize(1);
  columns_ = new ColumnLayout(context_, *this, view_, this);

  auto* footer_row = new QHBoxLayout;
  footer_ = new TableFooter(context_, *this, frame_, this);
  save_button_ = new QPushButton(frame_);
  save_button_->setAutoDefault(false);
  connect(save_button_, &QPushButton::clicked, this, [this] { _save_table(); });
  footer_row->addWidget(footer_->label(), 1);
  footer_row->addWidget(save_button_);
  layout->addWidget(view_, 1);
  layout->addLayout(footer_row);
  outer->addWidget(frame_);
  columns_->_apply_table_column_layout(nullptr, nullptr);
  context_.register_widget(frame_, "output_frame");
  context_.register_widget(save_button_, "save_csv");
  context_.register_widget(footer_->label(), "discovered_line");
  view_->setFont(context_.text_font());
}

// The frame, the button and the footer are made together in build_panel(), so testing frame_
// covers all three. A language change before that is harmless, as the labels are set by a later
// call.
void ResultTable::relabel() {
  if (!frame_) return;
  frame_->setTitle(context_._t("labels", "output_frame"));
  save_button_->setText(context_._t("labels", "save_csv"));
  footer_->relabel();
}

// The row height is derived from the new font's line spacing and set before doItemsLayout(), so
// that the new layout already uses it.
void ResultTable::follow_font() {
  if (!view_) return;
  view_->setFont(context_.text_font());
  row_height_->set_row_height(table_row_height(QFontMetrics(context_.text_font()).lineSpacing()));
  view_->doItemsLayout();
  view_->header()->setFont(context_.bold_font());
}

ResultTable::~ResultTable() {
  if (view_) view_->viewport()->removeEventFilter(this);
}

QString ResultTable::text(const char* key, const std::map<std::string, std::string>& values) const {
  return QString::fromStdString(run_text(key, context_.language().toStdString(), values));
}

// Only stores the state: the rows keep their order until the next redisplay(). True in the map
// means descending.
void ResultTable::set_sort_state(const std::string& column, const std::map<std::string, bool>& directions) {
  sort_column_ = column;
  sort_direction_ = directions;
}

void ResultTable::forget_sort() {
  sort_column_.clear();
  sort_direction_.clear();
}

ColumnContext ResultTable::column_context() const {
  return {model_.objects().several(), mpec_issue_time_.has_value()};
}

// The new time is stored before redisplay(), which copies it into the model's context. A changed
// time alters the row order only when the table is sorted by the difference; otherwise the model's
// repaint of that column is enough.
void ResultTable::set_mpec_issue_time(const std::optional<UtcTime>& issue_time) {
  mpec_issue_time_ = issue_time;
  model_.set_mpec_issue_time(issue_time);
  if (sort_column_ == "mpec_diff" && held_count() > 0) redisplay();
  // The column comes and goes with the issue time, at once.
  if (columns_) columns_->reapply();
}

void ResultTable::retranslate(bool switched) { model_.set_language(context_.language(), switched); }

// Raising the token makes a waiting insert_chunk() return without adding rows. The sort state and
// both filters stay for the next run. The signal comes last, so listeners find everything already
// empty.
void ResultTable::clear() {
  ++display_token_;
  blink_timer_.stop();
  rows_.reset();
  lines_ = {};
  model_.clear_rows();
  winner_input_lines_.clear();
  winner_result_lines_.clear();
  winner_count_ = 0;
  truncated_ = false;
  building_ = false;
  emit cleared();
}

// The index is parked in pending_index_ and moved out by redisplay(), so it serves this one
// display and can't be taken for the index of later rows.
void ResultTable::_display_rows_in_table(SharedRows rows, const RowLines& lines,
                                         std::shared_ptr<const TableIndex> index) {
  rows_ = std::move(rows);
  lines_ = lines;
  pending_index_ = std::move(index);
  redisplay();
}

// Rebuilds the display from rows_ in a fixed order: object filter, row filter, model reset, sort,
// then insertion. The winner lists start empty because note_inserted() fills them again as rows
// are revealed.
void ResultTable::redisplay() {
  const int token = ++display_token_;
  blink_timer_.stop();
  winner_input_lines_.clear();
  winner_result_lines_.clear();
  winner_count_ = 0;

  static const std::vector<WamoMatchRow> no_rows;
  const std::vector<WamoMatchRow>& all = rows_ ? *rows_ : no_rows;
  // Sorting and filtering show the same rows again: their index is kept.
  std::shared_ptr<const TableIndex> index = std::move(pending_index_);
  // The pointers are compared, not the contents. Another sort or filter of the same run finds the
  // same pointer and reuses the model's index; a new run without an index gets one built here.
  if (!index) {
    index = rows_ == model_.shared_rows() ? model_.table_index() : std::make_shared<const TableIndex>(all);
  }
  std::vector<int> kept;
  kept.reserve(all.size());
  auto chosen = object_filter_key_.empty() ? index->objects.index_by_key.end()
                                           : index->objects.index_by_key.find(object_filter_key_);
  // A key chosen in an earlier run may be absent from this one. Clearing it shows all objects
  // instead of an empty table: with the filter on A and a run holding only B and C, every row
  // passes on to the row filter. In the loop, chosen is read only while the key is not empty, so
  // the end iterator is never dereferenced.
  if (chosen == index->objects.index_by_key.end()) object_filter_key_.clear();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (object_filter_key_.empty() || index->object_index_by_row[i] == chosen->second) kept.push_back(static_cast<int>(i));
  // The row filter gets the indices the object filter left, still in run order, and edits the list
  // in place.
  if (row_filter_) row_filter_->narrow(all, kept);
  TableContext context;
  context.mpec_issue_time = mpec_issue_time_;
  // The callback reads lines_ when a cell asks for it, not now. A line of 0 or a row beyond the
  // vector counts as having no input line.
  context.input_origin = [this](int row_index) {
    const auto& lines = lines_.input_line_by_row;
    const std::size_t i = static_cast<std::size_t>(row_index);
    return input_origin_for_line(input_.origins(),
                                 i < lines.size() && lines[i] > 0 ? std::optional<int>(lines[i]) : std::nullopt,
                                 context_.language().toStdString());
  };
  model_.reset_rows(rows_, std::move(kept), std::move(context), std::move(index));
  apply_object_column();
  // Sorting comes before any row is rendered, since sort_held() sets the rendered count back to
  // zero. A column without a remembered direction gets false from the map, which means ascending.
  if (!sort_column_.empty()) model_.sort_held(sort_column_, sort_direction_[sort_column_]);

  const int held = held_count();
  // A table holding exactly the limit is still inserted in one step; only one row more starts the
  // chunked way.
  truncated_ = held > MAX_TABLE_RENDER_ROWS;
  if (!truncated_) {
    model_.append_rendered(held);
    note_inserted(0, model_.rendered());
    finish_display();
    return;
  }
  building_ = true;
  context_._show_status_notice(
      text("large_table", {{"n", std::to_string(MAX_TABLE_RENDER_ROWS)}, {"N", std::to_string(held)}}), NOTICE_MS);
  QTimer::singleShot(1, this, [this, token] { insert_chunk(token); });
}

// moveSection() takes visual positions, so the marker's logical index is translated first. The
// stripe is put back at the far left on each display with several objects, even if the user had
// moved it.
void ResultTable::apply_object_column() {
  if (!view_) return;
  const int marker = table_column_index("object_marker");
  QHeaderView* header = view_->header();
  if (model_.objects().several()) {
    view_->setColumnHidden(marker, false);
    if (header->visualIndex(marker) != 0) header->moveSection(header->visualIndex(marker), 0);
    view_->setColumnWidth(marker, 10);
  } else {
    view_->setColumnHidden(marker, true);
    view_->setColumnWidth(marker, 1);
  }
}

// Adds one chunk and then returns to the event loop, so the window stays usable. If the limit were
// 400 rows, the chunks would be 150, 150 and 100.
void ResultTable::insert_chunk(int token) {
  if (token != display_token_) return;
  const int target = std::min(held_count(), MAX_TABLE_RENDER_ROWS);
  QElapsedTimer budget;
  budget.start();
  int inserted = 0;
  // The cells are made when painted, so a chunk rarely needs its budget; it
  // still stops early on a slow machine.
  while (inserted < CHUNK_ROWS && model_.rendered() < target && budget.elapsed() < 80) {
    const int from = model_.rendered();
    const int added = model_.append_rendered(std::min(CHUNK_ROWS - inserted, target - from));
    note_inserted(from, from + added);
    inserted += added;
    if (added == 0) break;
  }
  if (model_.rendered() < target) {
    // With full chunks this gives about one notice per thousand rows: 900 % 1000 is 900 and stays
    // quiet, 1050 % 1000 is 50 and reports, 1200 gives 200 and is quiet again.
    if (model_.rendered() % 1000 < CHUNK_ROWS || inserted == 0) {
      context_._show_status_notice(text("building_table", {{"k", std::to_string(model_.rendered())},
                                                           {"n", std::to_string(target)}}),
                                   NOTICE_MS);
    }
    QTimer::singleShot(1, this, [this, token] { insert_chunk(token); });
    return;
  }
  finish_display();
  context_._show_status_notice(
      text("table_visible", {{"n", std::to_string(model_.rendered())}, {"N", std::to_string(held_count())}}),
      NOTICE_MS);
}

void ResultTable::note_inserted(int from, int to) {
  const auto& rows = model_.rows();
  for (int r = from; r < to; ++r) {
    const int index = model_.row_index_at(r);
    const WamoMatchRow& row = rows[static_cast<std::size_t>(index)];
    if (!row.is_discovery || _is_invalid_wamo_row(row)) continue;
    ++winner_count_;
    const std::size_t i = static_cast<std::size_t>(index);
    const int result_line = i < lines_.result_line_by_row.size() && lines_.result_line_by_row[i] > 0
                                ? lines_.result_line_by_row[i]
                                : index + 1;
    winner_result_lines_.push_back(result_line);
    if (i < lines_.input_line_by_row.size() && lines_.input_line_by_row[i] > 0)
      winner_input_lines_.push_back(lines_.input_line_by_row[i]);
  }
}

// The lines were gathered in table order, which sorting may have changed, and several winners can
// share a line, hence the sorting and merging. building_ is already false when the signals go out.
void ResultTable::finish_display() {
  building_ = false;
  sort_unique(winner_input_lines_);
  sort_unique(winner_result_lines_);
  model_.set_language(context_.language(), false);
  if (view_) {
    const int sorted = table_column_index(sort_column_);
    view_->header()->setSortIndicatorShown(sorted >= 0);
    if (sorted >= 0)
      view_->header()->setSortIndicator(sorted, sort_direction_[sort_column_] ? Qt::DescendingOrder : Qt::AscendingOrder);
  }
  // This counts all rows of the run, not just those that passed the filters.
  if (model_.rows().size() > static_cast<std::size_t>(MAX_TEXT_HIGHLIGHT_ROWS)) {
    context_._show_status_notice(text("skipped_highlights", {{"n", std::to_string(model_.rows().size())}}),
                                 NOTICE_MS);
  }
  blink_on_ = true;
  model_.set_winner_phase(true);
  if (winner_count_ > 0) blink_timer_.start();
  emit display_finished();
  emit winner_phase_changed(blink_on_);
}

// A click on the current column flips its direction; a click on another one brings back the
// direction it last had. Clicking A, A, B, A gives ascending, descending, ascending, and then
// descending for A again.
void ResultTable::_sort_table(const std::string& column) {
  if (held_count() == 0) return;
  auto remembered = sort_direction_.find(column);
  bool descending = remembered != sort_direction_.end() && remembered->second;
  if (sort_column_ == column) descending = !descending;
  sort_direction_[column] = descending;
  sort_column_ = column;
  redisplay();
  context_.save_layout();
}

// The current index is put in the first visible column, because the leading object column is often
// hidden.
bool ResultTable::select_row(int row_index) {
  if (!view_) return false;
  for (int model_row = 0; model_row < model_.rendered(); ++model_row) {
    if (model_.row_index_at(model_row) != row_index) continue;
    int column = 0;
    while (column + 1 < model_.columnCount() && view_->isColumnHidden(column)) ++column;
    const QModelIndex index = model_.index(model_row, column);
    view_->setCurrentIndex(index);
    view_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
  }
  return false;
}

// The set makes lookups cheap and lets a repeated index count once.
int ResultTable::select_rows(const QList<int>& row_indices) {
  if (!view_) return 0;
  const std::set<int> wanted(row_indices.begin(), row_indices.end());
  int column = 0;
  while (column + 1 < model_.columnCount() && view_->isColumnHidden(column)) ++column;
  QItemSelection selection;
  QModelIndex first;
  int selected = 0;
  for (int model_row = 0; model_row < model_.rendered(); ++model_row) {
    if (wanted.count(model_.row_index_at(model_row)) == 0) continue;
    const QModelIndex index = model_.index(model_row, column);
    selection.select(index, index);
    if (!first.isValid()) first = index;
    ++selected;
  }
  QItemSelectionModel* selection_model = view_->selectionModel();
  if (!first.isValid()) {
    selection_model->clearSelection();
    return 0;
  }
  // The current line first (it moves the text views to it), then the whole selection.
  selection_model->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
  // Each range holds a single cell; the Rows flag widens it to the full line, and ClearAndSelect
  // drops the earlier selection.
  selection_model->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(first, QAbstractItemView::PositionAtCenter);
  return selected;
}

void ResultTable::_set_object_filter(const std::string& key) {
  object_filter_key_ = key;
  redisplay();
}

// Returning true swallows the press, so opening the menu from the stripe doesn't also change the
// selection. Other events go on to the view.
bool ResultTable::eventFilter(QObject* watched, QEvent* event) {
  if (view_ && watched == view_->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = view_->indexAt(mouse->position().toPoint());
    if (mouse->button() == Qt::LeftButton && index.isValid() &&
        index.column() == table_column_index("object_marker") && model_.objects().several()) {
      show_object_filter_menu(mouse->globalPosition().toPoint());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void ResultTable::show_object_filter_menu(const QPoint& global) {
  QMenu menu(window_);
  menu.setFont(context_.text_font());
  const QString all = text("all_objects");
  menu.addAction(all, this, [this] { _set_object_filter({}); });
  menu.addSeparator();
  // Each action keeps its own copy of the key, so it doesn't depend on the model's option list
  // when it runs.
  for (const auto& [key, label] : model_.objects().options) {
    const QString prefix = key == object_filter_key_ ? "* " : "";
    QAction* action = menu.addAction(prefix + "| " + QString::fromStdString(label), this,
                                     [this, key = key] { _set_object_filter(key); });
    QPixmap swatch(10, 10);
    swatch.fill(QColor(object_color(model_.objects().color_index(key))));
    action->setIcon(QIcon(swatch));
  }
  menu.addSeparator();
  menu.addAction(all, this, [this] { _set_object_filter({}); });
  menu.exec(global);
}

// Exports the held rows, filtered and sorted as in the table, including those beyond the render
// limit.
void ResultTable::_save_table() {
  Dialogs& dialogs = context_.dialogs();
  if (model_.rows().empty()) {
    dialogs.information(window_, context_._t("dialogs", "no_data_save_title"), context_._t("dialogs", "no_data_save_text"));
    return;
  }
  const QString path = save_file_name(window_, "wamo_results_table.csv");
  if (path.isEmpty()) return;
  std::vector<std::string> columns;
  if (!view_) return;
  QHeaderView* header = view_->header();
  // Walking by visual position writes the columns in the order the user sees, without the hidden
  // ones.
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (logical >= 0 && !view_->isColumnHidden(logical)) columns.emplace_back(TABLE_COLUMNS[logical].id);
  }
  const std::string csv = table_csv_text(columns, model_.held(), model_.context());
  std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
  out.write(csv.data(), static_cast<std::streamsize>(csv.size()));
  // Buffered data may reach the disk only on close, so the stream is tested afterwards; testing
  // earlier could miss a full disk.
  out.close();
  if (!out) {
    // The text reads English whatever the window's language, as it always did.
    dialogs.error(window_, context_._t("dialogs", "save_error_title"),
                  QString::fromStdString(run_text("csv_not_written", "en", {{"path", path.toStdString()}})));
    return;
  }
  dialogs.information(window_, context_._t("dialogs", "save_ok_title"),
                      text("saved_text", {{"path", path.toStdString()}}));
}

}  // namespace vemora::inspector
