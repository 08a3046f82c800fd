// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/crossview/position_sync.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTreeView>

#include "inspector/context/inspector_context.h"
#include "inspector/crossview/cross_view_marks.h"
#include "inspector/table/result_table.h"

namespace vemora::inspector {
namespace {

// Ends the guard however the sync returns.
class SyncGuard {
 public:
  // The destructor sets false rather than the earlier value, so a guard must not be nested.
  // Callers return early if the flag is already up.
  explicit SyncGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~SyncGuard() { flag_ = false; }
  // A copy would lower the flag when it dies, while the first guard is still at work.
  SyncGuard(const SyncGuard&) = delete;
  SyncGuard& operator=(const SyncGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace

PositionSync::PositionSync(InspectorContext& context, CrossViewMarks& marks, ResultTable& table, QTreeView* tree,
                           QObject* parent)
    : QObject(parent), context_(context), marks_(marks), table_(table), tree_(tree) {
  for (auto view : {CrossViewMarks::View::input, CrossViewMarks::View::result}) {
    QPlainTextEdit* text = marks_.text_view(view);
    // Keys reach the text edit and mouse clicks its viewport, so both are watched. Both views must
    // exist by now, as the pointer is used unchecked.
    text->installEventFilter(this);
    text->viewport()->installEventFilter(this);
  }
  tree_->viewport()->installEventFilter(this);
  // Covers keyboard moves and selections made by code, which have no pointer position. The ones a
  // sync causes itself stop at syncing_.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    _sync_from_tree_event(std::nullopt);
  });
}

// Only listens: the release events handled here still go on to their widgets. Release is used
// because the cursor has moved by then.
bool PositionSync::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease) {
    for (auto [view, source] : {std::pair{CrossViewMarks::View::input, "input"},
                                std::pair{CrossViewMarks::View::result, "result"}}) {
      QPlainTextEdit* text = marks_.text_view(view);
      if (text && (watched == text || watched == text->viewport())) {
        // After the view itself has moved its cursor.
        if (type == QEvent::KeyRelease || watched == text->viewport()) _sync_from_text_widget(source);
        return false;
      }
    }
    if (tree_ && watched == tree_->viewport() && type == QEvent::MouseButtonRelease)
      _sync_from_tree_event(static_cast<QMouseEvent*>(event)->position().toPoint().y());
  }
  return QObject::eventFilter(watched, event);
}

void PositionSync::_sync_from_text_widget(const std::string& source) {
  if (syncing_) return;
  const auto view = source == "input" ? CrossViewMarks::View::input : CrossViewMarks::View::result;
  QPlainTextEdit* text = marks_.text_view(view);
  if (!text) return;
  const int line = text->textCursor().blockNumber() + 1;
  // The clicked line is marked even when position sync is switched off; the setting decides only
  // whether the others follow.
  marks_._highlight_current_text_line(view, line);
  if (!context_.settings().sync_positions) return;
  const auto row = view == CrossViewMarks::View::input ? marks_.row_index_at_input_line(line)
                                                       : marks_.row_index_at_result_line(line);
  _sync_to_row_index(row, source);
}

// Finds the row in steps: the cell at the left edge at height y, then any visible column at that
// height, then the selected or current row. Without y, as after a key press, it starts at the last
// step.
void PositionSync::_sync_from_tree_event(std::optional<int> y) {
  if (syncing_ || !context_.settings().sync_positions || !tree_) return;
  QModelIndex index;
  if (y) index = tree_->indexAt(QPoint(0, *y)).siblingAtColumn(0);
  if (y && !index.isValid()) {
    // The first column may be hidden: any cell of the line under the pointer.
    for (int column = 0; column < table_.model().columnCount() && !index.isValid(); ++column)
      if (!tree_->isColumnHidden(column)) index = tree_->indexAt(QPoint(tree_->columnViewportPosition(column) + 1, *y));
  }
  if (!index.isValid()) {
    const QModelIndexList selected = tree_->selectionModel()->selectedIndexes();
    index = selected.isEmpty() ? tree_->currentIndex() : selected.front();
  }
  // View rows from rendered() on stand for no result row, so they are refused before
  // row_index_at() is asked.
  if (!index.isValid() || index.row() >= table_.model().rendered()) return;
  _sync_to_row_index(table_.model().row_index_at(index.row()), "table");
}

// Marks the row's line in all three text views, then moves the cursor in each synced view except
// the one the user is in, whose cursor would otherwise jump to the start of its line. The original
// view gets the mark alone.
void PositionSync::_sync_to_row_index(std::optional<int> row_index, const std::string& source) {
  if (!row_index || syncing_ || !context_.settings().sync_positions) return;
  // Selecting the table row below fires currentChanged, which would come back here as a sync from
  // the table; the raised flag ends that at once.
  SyncGuard guard(syncing_);
  const auto input_line = marks_.input_view_line(*row_index);
  const auto result_line = marks_.result_view_line_of_row(*row_index);
  // Passed on even when empty: a row without a line in a view takes the old mark away there.
  marks_._highlight_current_text_line(CrossViewMarks::View::input, input_line);
  marks_._highlight_current_text_line(CrossViewMarks::View::result, result_line);
  marks_._highlight_current_text_line(CrossViewMarks::View::original, marks_.original_view_line_of_row(*row_index));
  if (source != "input" && input_line) _set_text_cursor_line(marks_.text_view(CrossViewMarks::View::input), *input_line);
  if (source != "result" && result_line)
    _set_text_cursor_line(marks_.text_view(CrossViewMarks::View::result), *result_line);
  if (source != "table") _select_table_row_index(*row_index);
}

// A line past the end of the text leaves the cursor where it is.
void PositionSync::_set_text_cursor_line(QPlainTextEdit* view, int line) {
  if (!view) return;
  const QTextBlock block = view->document()->findBlockByNumber(line - 1);
  if (!block.isValid()) return;
  view->setTextCursor(QTextCursor(block));
  view->ensureCursorVisible();
}

// The row becomes the table's current item; the keyboard focus stays where the user is.
bool PositionSync::_select_table_row_index(int row_index) { return table_.select_row(row_index); }

}  // namespace vemora::inspector
