// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTreeView>
#include <QTimer>

#include "inspector/core/table/table_columns.h"
#include "inspector/table/result_table_model.h"

class QFrame;
class QGroupBox;
class QPushButton;
class QWidget;

namespace vemora::inspector {

class ColumnLayout;
class InputPanel;
class InspectorContext;
class RowHeightDelegate;
class TableFooter;

// Where each row sits in the two text views, from run control.
struct RowLines {
  std::vector<int> input_line_by_row;   // 0: the row has no input line
  std::vector<int> result_line_by_row;  // 1-based, without the ADES notice line
};

// Narrows the rows of a display (indices into the run's rows, in run
// order) before the object filter; the table filter is one.
class RowFilter {
 public:
  virtual ~RowFilter() = default;
  virtual void narrow(const std::vector<WamoMatchRow>& rows, std::vector<int>& kept) const = 0;
};

// The result table concern: the table panel with its view over
// ResultTableModel, its columns and its footer line; sorting inside object
// groups, the object stripe and its filter, the render limit with its
// chunked insertion, the winner marks and the CSV export.
class ResultTable : public QObject {
  Q_OBJECT

 public:
  ResultTable(InspectorContext& context, const InputPanel& input, QWidget* window);
  ~ResultTable() override;
  void build_panel(QFrame* content);
  void relabel();

  // Shows `rows` after the object filter; `lines` maps rows to text lines.
  // `index`, when given, is the TableIndex of `rows`, built elsewhere.
  void _display_rows_in_table(SharedRows rows, const RowLines& lines,
                              std::shared_ptr<const TableIndex> index = nullptr);
  void _sort_table(const std::string& column);
  void _set_object_filter(const std::string& key);
  const std::string& object_filter_key() const { return object_filter_key_; }
  // Selects and shows the table line of a run row; false when that row is
  // filtered out or lies beyond the rendered rows.
  bool select_row(int row_index);
  // Selects the table lines of these run rows together and shows the first;
  // returns how many were selected (rows filtered out or beyond the
  // rendered rows are not). None selected clears the selection.
  int select_rows(const QList<int>& row_indices);
  void _save_table();
  void clear();
  void forget_sort();
  // `switched`: the user changed the language, not the layout restoring it.
  void retranslate(bool switched);

  // Remembered in the layout file.
  const std::string& sort_column() const { return sort_column_; }
  const std::map<std::string, bool>& sort_direction() const { return sort_direction_; }
  void set_sort_state(const std::string& column, const std::map<std::string, bool>& directions);

  ResultTableModel& model() { return model_; }
  const ResultTableModel& model() const { return model_; }
  int held_count() const { return static_cast<int>(model_.held().size()); }
  bool truncated() const { return truncated_; }
  // What decides whether the stripe and the MPEC difference can be shown.
  ColumnContext column_context() const;
  // The issue time of the MPEC context: the MPEC difference and the late
  // appended rows are measured against it.
  void set_mpec_issue_time(const std::optional<UtcTime>& issue_time);
  const std::optional<UtcTime>& mpec_issue_time() const { return mpec_issue_time_; }
  const std::vector<int>& winner_input_lines() const { return winner_input_lines_; }
  const std::vector<int>& winner_result_lines() const { return winner_result_lines_; }
  int winner_count() const { return winner_count_; }
  // True while a chunked display is still inserting rows.
  bool building() const { return building_; }

  // The save dialog; tests answer it without a window.
  std::function<QString(QWidget* parent, const QString& proposed)> save_file_name;
  void set_row_filter(const RowFilter* filter) { row_filter_ = filter; }
  // Shows the held rows again under the current filters.
  void redisplay_rows() { redisplay(); }
  bool winner_phase() const { return blink_on_; }

  QTreeView* view() const { return view_; }
  ColumnLayout& columns() const { return *columns_; }
  TableFooter& footer() const { return *footer_; }

 signals:
  void display_finished();
  // The winner rows' blink state changed (true: the bright phase).
  void winner_phase_changed(bool on);
  void cleared();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void redisplay();
  void follow_font();
  void apply_object_column();
  void insert_chunk(int token);
  void note_inserted(int from, int to);
  void finish_display();
  void show_object_filter_menu(const QPoint& global);
  QString text(const char* key, const std::map<std::string, std::string>& values = {}) const;

  InspectorContext& context_;
  const InputPanel& input_;
  QWidget* window_;
  QPointer<QTreeView> view_;
  QGroupBox* frame_ = nullptr;
  QPushButton* save_button_ = nullptr;
  RowHeightDelegate* row_height_ = nullptr;
  ColumnLayout* columns_ = nullptr;
  TableFooter* footer_ = nullptr;
  const RowFilter* row_filter_ = nullptr;
  std::optional<UtcTime> mpec_issue_time_;
  ResultTableModel model_;
  SharedRows rows_;
  std::shared_ptr<const TableIndex> pending_index_;
  RowLines lines_;
  std::string sort_column_;
  std::map<std::string, bool> sort_direction_;
  std::string object_filter_key_;
  int display_token_ = 0;
  bool truncated_ = false;
  bool building_ = false;
  std::vector<int> winner_input_lines_;
  std::vector<int> winner_result_lines_;
  int winner_count_ = 0;
  QTimer blink_timer_;
  bool blink_on_ = true;
};

}  // namespace vemora::inspector
