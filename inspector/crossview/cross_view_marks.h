// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTextCharFormat>

#include "inspector/core/crossview/cross_view_marks.h"

class QPlainTextEdit;

namespace vemora::inspector {

class InspectorContext;
class ResultTable;
class RunControl;

inline constexpr const char* TEXT_WINNER_BACKGROUND = "#ffe08f";
inline constexpr const char* CURRENT_LINE_BACKGROUND = "#b7d7ff";
// Behind the text of a line whose MPC status moved since the last check.
inline constexpr const char* CHANGED_LINE_BACKGROUND = "#c8f0c8";
// The WAMO output view holds at most this many lines (the ADES notice among
// them); a note about the rest follows, and it belongs to no row.
inline constexpr int RESULT_VIEW_LINES = 2000;

// The marks of one text view, by physical line (1-based). Colours and bold are
// extra formats of the marked blocks' layouts (what a syntax highlighter
// sets, without one running over every block of a large input): laid once per
// display, never part of the text, its undo or its modified flag. The winner
// and current-line backgrounds are a handful of extra selections, the current
// line last so it lies above everything.
class TextLineMarks : public QObject {
  Q_OBJECT

 public:
  explicit TextLineMarks(QPlainTextEdit* view, QObject* parent = nullptr);
  ~TextLineMarks() override;

  void set_line_marks(const std::vector<LineMark>& marks);  // `line` physical here
  void clear_line_marks();
  void set_winner_lines(std::vector<int> lines);
  void set_winner_on(bool on);
  void set_current_line(std::optional<int> line);
  // Only lines up to this number carry marks (0: no limit).
  void set_line_limit(int lines) { line_limit_ = lines; }

  QPlainTextEdit* view() const { return view_; }
  std::optional<int> current_line() const { return current_line_; }
  const std::vector<int>& winner_lines() const { return winner_lines_; }
  // What a line shows: the top-most background of the extra selections
  // (invalid for none), and the text colour and weight the highlighter gives.
  QColor line_background(int line) const;
  std::optional<LineMark> line_mark(int line) const;

 private:
  void refresh_selections();
  void schedule_refresh();
  void format_block(int block_number, const LineMark* mark);
  bool in_limit(int line) const { return line >= 1 && (line_limit_ <= 0 || line <= line_limit_); }

  QPointer<QPlainTextEdit> view_;
  std::unordered_map<int, LineMark> marks_;  // by 0-based block number
  std::vector<int> winner_lines_;
  bool winner_on_ = false;
  std::optional<int> current_line_;
  int line_limit_ = 0;
  bool refresh_pending_ = false;
};

// The cross-view marks concern: colours the input and WAMO output lines like
// the table rows, lets the winner blink there in step with the table, and
// keeps one current line per view. It also knows where a row's line lies in
// each view, for the position sync.
class CrossViewMarks : public QObject {
  Q_OBJECT

 public:
  enum class View { input, result, original };

  CrossViewMarks(InspectorContext& context, ResultTable& table, RunControl& run_control, QPlainTextEdit* input,
                 QPlainTextEdit* result, QObject* parent = nullptr);

  void _apply_row_highlights();
  void _sync_winner_highlights();
  void clear();
  // Hooks a view showing one line per result line (the original-output
  // window): it gets the winner and current-line marks, no colours. It shows
  // `line_count` lines; marks past them are left out.
  void attach_original_output(QPlainTextEdit* view, int line_count);

  // Marks `line` (physical, 1-based) as the view's current line; none or a
  // non-positive number removes the mark.
  void _highlight_current_text_line(View view, std::optional<int> line);

  // Where rows sit in each view, and back.
  std::optional<int> input_view_line(int row_index);
  std::optional<int> result_view_line_of_row(int row_index) const;
  std::optional<int> original_view_line_of_row(int row_index) const;
  std::optional<int> row_index_at_input_line(int physical);
  std::optional<int> row_index_at_result_line(int view_line) const;
  int result_notice_offset() const;

  TextLineMarks* marks(View view) const;
  QPlainTextEdit* text_view(View view) const;

 private:
  const NonEmptyLineMap& input_line_map();
  std::optional<int> result_line_of_row(int row_index) const;

  InspectorContext& context_;
  ResultTable& table_;
  RunControl& run_control_;
  TextLineMarks* input_;
  TextLineMarks* result_;
  QPointer<TextLineMarks> original_;
  NonEmptyLineMap input_map_;
  bool input_map_valid_ = false;
};

}  // namespace vemora::inspector
