// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>

#include <QObject>
#include <QPointer>

class QPlainTextEdit;
class QTreeView;

namespace vemora::inspector {

class CrossViewMarks;
class InspectorContext;
class ResultTable;

// Keeps the current line and the cursor in step across the input view, the
// WAMO output view, the original-output view and the table when the user
// clicks or moves in one of them ("Set same position"). A sync moves the
// others, and the selection change that causes in the table starts no
// second sync.
class PositionSync : public QObject {
  Q_OBJECT

 public:
  PositionSync(InspectorContext& context, CrossViewMarks& marks, ResultTable& table, QTreeView* tree,
               QObject* parent = nullptr);

  // `source`: "input" or "result".
  void _sync_from_text_widget(const std::string& source);
  // The table row at `y` in the viewport, else the current row.
  void _sync_from_tree_event(std::optional<int> y);
  // `source`: "input", "result" or "table".
  void _sync_to_row_index(std::optional<int> row_index, const std::string& source);
  // Moves the cursor to the start of `line` (1-based) and shows it.
  static void _set_text_cursor_line(QPlainTextEdit* view, int line);
  bool _select_table_row_index(int row_index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  InspectorContext& context_;
  CrossViewMarks& marks_;
  ResultTable& table_;
  QPointer<QTreeView> tree_;
  bool syncing_ = false;
};

}  // namespace vemora::inspector
