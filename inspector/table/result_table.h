// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QTreeView>
#include <QTimer>

#include "inspector/core/table/table_columns.h"
#include "inspector/table/result_table_model.h"

class QLabel;
class QPushButton;
class QWidget;

namespace vemora::inspector {

class InspectorContext;

// Where each row sits in the two text views, from run control.
struct RowLines {
  std::vector<int> input_line_by_row;   // 0: the row has no input line
  std::vector<int> result_line_by_row;  // 1-based, without the ADES notice line
};

// The result table concern: the view over ResultTableModel, sorting inside
// object groups, the object stripe and its filter, the render limit with its
// chunked insertion, the winner marks and the CSV export.
class ResultTable : public QObject {
  Q_OBJECT

 public:
  ResultTable(InspectorContext& context, QTreeView* view, QWidget* window);
  void attach_save_button(QPushButton* button);
  // The footer line under the table wraps at the width of `footer` less 16
  // pixels, never below 180.
  void attach_footer(QLabel* line, QWidget* footer);
  static int footer_wrap_width(int footer_width);
  ~ResultTable() override;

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
  int held_count() const { return static_cast<int>(model_.held().size()); }
  bool truncated() const { return truncated_; }
  bool _has_multiple_table_objects() const { return model_.objects().several(); }
  // What decides whether the stripe and the MPEC difference can be shown.
  ColumnContext column_context() const;
  const std::vector<int>& winner_input_lines() const { return winner_input_lines_; }
  const std::vector<int>& winner_result_lines() const { return winner_result_lines_; }
  int winner_count() const { return winner_count_; }
  // True while a chunked display is still inserting rows.
  bool building() const { return building_; }

  // The origin label of an input line (1-based; none for a row without one).
  std::function<std::string(std::optional<int> line_number)> origin_for_line;
  // The save dialog; tests answer it without a window.
  std::function<QString(QWidget* parent, const QString& proposed)> save_file_name;
  // Narrows the rows of a display (indices into the run's rows, in run order)
  // before the object filter; the table filter installs it.
  std::function<void(const std::vector<WamoMatchRow>& rows, std::vector<int>& kept)> narrow_rows;
  // Shows the held rows again under the current filters.
  void redisplay_rows() { redisplay(); }
  bool winner_phase() const { return blink_on_; }

 signals:
  void display_finished();
  // The winner rows' blink state changed (true: the bright phase).
  void winner_phase_changed(bool on);
  void cleared();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void redisplay();
  void mpec_context_changed();
  void apply_object_column();
  void insert_chunk(int token);
  void note_inserted(int from, int to);
  void finish_display();
  void show_object_filter_menu(const QPoint& global);
  QString text(const char* key, const std::map<std::string, std::string>& values = {}) const;

  InspectorContext& context_;
  QPointer<QTreeView> view_;
  QWidget* window_;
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
  QPointer<QLabel> footer_line_;
  QPointer<QWidget> footer_;
  QTimer blink_timer_;
  bool blink_on_ = true;
};

}  // namespace vemora::inspector
