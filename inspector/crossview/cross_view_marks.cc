// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/crossview/cross_view_marks.h"

#include <algorithm>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include "inspector/context/inspector_context.h"
#include "inspector/core/table/table_rows.h"
#include "inspector/run/run_control.h"
#include "inspector/table/result_table.h"

namespace vemora::inspector {

// ------------------------------------------------------------ one text view

TextLineMarks::TextLineMarks(QPlainTextEdit* view, QObject* parent) : QObject(parent), view_(view) {
  // A rewritten text (the WAMO output is written in pieces after the table)
  // has new blocks: lay the marks again once it settles.
  connect(view, &QPlainTextEdit::textChanged, this, [this] {
    // Lines of winners count even while the blink is off, because they must be right again when it
    // next turns on. A view without marks starts no timer.
    if (!marks_.empty() || !winner_lines_.empty() || current_line_) schedule_refresh();
  });
}

TextLineMarks::~TextLineMarks() = default;

// Replaces all layout formats of one block; a null mark leaves the list empty and so removes them.
// The number is 0-based. A block past the end of the text is skipped, so marks kept from a longer
// text do no harm. Callers check view_ first.
void TextLineMarks::format_block(int block_number, const LineMark* mark) {
  QTextDocument* document = view_->document();
  const QTextBlock block = document->findBlockByNumber(block_number);
  if (!block.isValid() || !block.layout()) return;
  QList<QTextLayout::FormatRange> formats;
  if (mark) {
    QTextLayout::FormatRange range;
    range.start = 0;
    range.length = block.length();  // the line end included
    // line_mark() reads colour, weight and background back from this one range, so a change here
    // needs one there too.
    range.format.setForeground(QColor(QString::fromStdString(mark->color)));
    if (mark->star) range.format.setFontWeight(QFont::Bold);
    if (mark->changed) range.format.setBackground(QColor(CHANGED_LINE_BACKGROUND));
    formats.push_back(range);
  }
  if (formats == block.layout()->formats()) return;  // a display that changed nothing here costs nothing
  block.layout()->setFormats(formats);
  // setFormats() leaves the text alone, so the document has to be told which range to lay out and
  // paint again.
  document->markContentsDirty(block.position(), block.length());
}

void TextLineMarks::set_line_marks(const std::vector<LineMark>& marks) {
  if (!view_) return;
  std::unordered_map<int, LineMark> next;
  for (const LineMark& mark : marks)
    if (in_limit(mark.line)) next[mark.line - 1] = mark;
  // Must run before marks_ is replaced, since the old map alone knows which blocks still hold
  // formats.
  for (const auto& [block, mark] : marks_)
    if (next.count(block) == 0) format_block(block, nullptr);
  marks_ = std::move(next);
  for (const auto& [block, mark] : marks_) format_block(block, &mark);
}

void TextLineMarks::clear_line_marks() { set_line_marks({}); }

// The limit is applied here, when the lines arrive. A later set_line_limit() filters nothing
// again, so the limit has to be set first.
void TextLineMarks::set_winner_lines(std::vector<int> lines) {
  std::erase_if(lines, [this](int line) { return !in_limit(line); });
  winner_lines_ = std::move(lines);
  refresh_selections();
}

// One step of the blink. The lines stay stored while it is off, so the next step needs no new
// list.
void TextLineMarks::set_winner_on(bool on) {
  if (winner_on_ == on) return;
  winner_on_ = on;
  if (!winner_lines_.empty()) refresh_selections();
}

// Zero and negative numbers count as no line. The line limit does not apply to the current line.
void TextLineMarks::set_current_line(std::optional<int> line) {
  if (line && *line < 1) line.reset();
  current_line_ = line;
  refresh_selections();
}

// Joins a burst of text changes into one refresh: the first sets the flag and later ones return
// until the timer has fired.
void TextLineMarks::schedule_refresh() {
  if (refresh_pending_) return;
  refresh_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Lowered before the work starts, so a change from here on can schedule a new refresh.
    refresh_pending_ = false;
    if (!view_) return;
    // Marks belong to block numbers, not to text: after a rewrite, block 4 gets its mark back
    // whatever it now says.
    for (const auto& [block, mark] : marks_) format_block(block, &mark);
    refresh_selections();
  });
}

// setExtraSelections() replaces the view's whole list, so winner and current lines are rebuilt
// together on each call. Extra selections set on this view from elsewhere would be lost here.
void TextLineMarks::refresh_selections() {
  if (!view_) return;
  QTextDocument* document = view_->document();
  QList<QTextEdit::ExtraSelection> selections;
  auto add = [&](int line, const char* color) {
    const QTextBlock block = document->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    QTextEdit::ExtraSelection selection;
    selection.cursor = QTextCursor(block);
    selection.format.setBackground(QColor(color));
    // The cursor selects no text; this property stretches the background over the full width of
    // the line.
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    selections.push_back(selection);
  };
  if (winner_on_)
    for (int line : winner_lines_) add(line, TEXT_WINNER_BACKGROUND);
  if (current_line_) add(*current_line_, CURRENT_LINE_BACKGROUND);
  view_->setExtraSelections(selections);
}

// Runs through the list to its end, so the last selection on the line wins, as it does on screen.
QColor TextLineMarks::line_background(int line) const {
  if (!view_) return {};
  QColor top;
  for (const auto& selection : view_->extraSelections())
    if (selection.cursor.blockNumber() == line - 1) top = selection.format.background().color();
  return top;
}

// Reads the mark back from the block's layout rather than from marks_, so it tells what is really
// laid. The first range is enough, because format_block() lays at most one.
std::optional<LineMark> TextLineMarks::line_mark(int line) const {
  if (!view_) return std::nullopt;
  const QTextBlock block = view_->document()->findBlockByNumber(line - 1);
  if (!block.isValid() || !block.layout() || block.layout()->formats().isEmpty()) return std::nullopt;
  const QTextCharFormat& format = block.layout()->formats().front().format;
  return LineMark{line, format.foreground().color().name().toStdString(), format.fontWeight() == QFont::Bold,
                  format.background().style() != Qt::NoBrush};
}

// ------------------------------------------------------------ the concern

CrossViewMarks::CrossViewMarks(InspectorContext& context, ResultTable& table, RunControl& run_control,
                               QPlainTextEdit* input, QPlainTextEdit* result, QObject* parent)
    : QObject(parent),
      context_(context),
      table_(table),
      run_control_(run_control),
      input_(new TextLineMarks(input, this)),
      result_(new TextLineMarks(result, this)) {
  // Comes before any marks arrive, because the setters filter by the limit in force when they are
  // called.
  result_->set_line_limit(RESULT_VIEW_LINES);
  // An edit just marks the map as stale; input_line_map() rebuilds it when it is next asked for,
  // so typing does not scan the text each time.
  connect(input->document(), &QTextDocument::contentsChanged, this, [this] { input_map_valid_ = false; });
  connect(&table_, &ResultTable::display_finished, this, [this] {
    // Beyond this many rows the colours are dropped, old ones included. The winner lines below are
    // still set.
    if (table_.model().rows().size() <= static_cast<std::size_t>(MAX_TEXT_HIGHLIGHT_ROWS)) {
      _apply_row_highlights();
    } else {
      input_->clear_line_marks();
      result_->clear_line_marks();
    }
    // Winner marks follow the rendered table rows, so a filter hides them here too.
    std::vector<int> input_lines;
    // The table counts non-empty input lines, while the view needs physical ones. A number without
    // a physical line is left out.
    for (int line : table_.winner_input_lines())
      if (auto physical = input_line_map().physical_line(line)) input_lines.push_back(*physical);
    input_->set_winner_lines(std::move(input_lines));
    std::vector<int> result_lines;
    for (int line : table_.winner_result_lines()) result_lines.push_back(line + result_notice_offset());
    result_->set_winner_lines(run_control_.result() ? std::move(result_lines) : std::vector<int>{});
    // No offset here: this view shows one line per result line, without the notice.
    if (original_) original_->set_winner_lines(table_.winner_result_lines());
    _sync_winner_highlights();
  });
  connect(&table_, &ResultTable::winner_phase_changed, this, [this] { _sync_winner_highlights(); });
  connect(&table_, &ResultTable::cleared, this, [this] { clear(); });
}

// Null for the original view until one is attached, and again once its marks are deleted, so
// callers have to check.
TextLineMarks* CrossViewMarks::marks(View view) const {
  switch (view) {
    case View::input: return input_;
    case View::result: return result_;
    case View::original: return original_;
  }
  return nullptr;
}

QPlainTextEdit* CrossViewMarks::text_view(View view) const {
  TextLineMarks* m = marks(view);
  return m ? m->view() : nullptr;
}

// Builds the map on demand, one flag per block. Lines holding just whitespace count as empty: the
// texts "a", "  " and "b" give true, false, true. If the view is gone, the map is built from no
// lines at all.
const NonEmptyLineMap& CrossViewMarks::input_line_map() {
  if (!input_map_valid_) {
    std::vector<bool> has_text;
    if (QPlainTextEdit* view = input_->view()) {
      has_text.reserve(static_cast<std::size_t>(view->document()->blockCount()));
      for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        has_text.push_back(!block.text().trimmed().isEmpty());
    }
    input_map_ = NonEmptyLineMap(has_text);
    input_map_valid_ = true;
  }
  return input_map_;
}

int CrossViewMarks::result_notice_offset() const { return run_control_.ades_notice().isEmpty() ? 0 : 1; }

std::optional<int> CrossViewMarks::input_view_line(int row_index) {
  const auto& lines = run_control_.row_lines().input_line_by_row;
  if (row_index < 0 || row_index >= static_cast<int>(lines.size())) return std::nullopt;
  return input_line_map().physical_line(lines[static_cast<std::size_t>(row_index)]);
}

// Gives the line in the result itself, before any notice offset. An index out of range or a stored
// number below 1 means the row has no line there.
std::optional<int> CrossViewMarks::result_line_of_row(int row_index) const {
  const auto& lines = run_control_.row_lines().result_line_by_row;
  if (row_index < 0 || row_index >= static_cast<int>(lines.size())) return std::nullopt;
  const int line = lines[static_cast<std::size_t>(row_index)];
  if (line < 1) return std::nullopt;
  return line;
}

std::optional<int> CrossViewMarks::result_view_line_of_row(int row_index) const {
  if (!run_control_.result()) return std::nullopt;  // the view shows run status, not result lines
  const auto line = result_line_of_row(row_index);
  const auto view_line = line ? result_view_line(*line, result_notice_offset()) : std::nullopt;
  if (view_line && *view_line > RESULT_VIEW_LINES) return std::nullopt;
  return view_line;
}

std::optional<int> CrossViewMarks::original_view_line_of_row(int row_index) const {
  return result_line_of_row(row_index);
}

// The way back from input_view_line(): physical line to non-empty number to row. An empty line
// belongs to no row.
std::optional<int> CrossViewMarks::row_index_at_input_line(int physical) {
  const auto number = input_line_map().non_empty_number(physical);
  if (!number) return std::nullopt;
  return row_index_of_line(run_control_.row_lines().input_line_by_row, *number);
}

// Lines past the limit hold the note about the rest, so they are refused before the offset is
// taken off.
std::optional<int> CrossViewMarks::row_index_at_result_line(int view_line) const {
  if (!run_control_.result() || view_line > RESULT_VIEW_LINES) return std::nullopt;
  const auto line = result_line_of_view_line(view_line, result_notice_offset());
  if (!line) return std::nullopt;
  return row_index_of_line(run_control_.row_lines().result_line_by_row, *line);
}

void CrossViewMarks::_apply_row_highlights() {
  const auto& rows = table_.model().rows();
  const RowLines& lines = run_control_.row_lines();
  std::vector<LineMark> input_marks = plan_line_marks(rows, lines.input_line_by_row);
  std::erase_if(input_marks, [this](LineMark& mark) {
    const auto physical = input_line_map().physical_line(mark.line);
    if (physical) mark.line = *physical;
    return !physical;
  });
  input_->set_line_marks(input_marks);
  if (run_control_.result()) {
    std::vector<LineMark> result_marks = plan_line_marks(rows, lines.result_line_by_row);
    for (LineMark& mark : result_marks) mark.line += result_notice_offset();
    result_->set_line_marks(result_marks);
  } else {
    // Without a result the view holds other text, and colours from an earlier run would lie on
    // unrelated lines.
    result_->clear_line_marks();
  }
}

// The blink shows when there is a winner and the table is in its "on" phase, so all views change
// together with the table.
void CrossViewMarks::_sync_winner_highlights() {
  const bool on = table_.winner_count() > 0 && table_.winner_phase();
  for (TextLineMarks* m : {input_, result_, original_.data()})
    if (m) m->set_winner_on(on);
}

// Takes away the marks but keeps the original view attached. The input line map stays too, as it
// depends on the text alone.
void CrossViewMarks::clear() {
  for (TextLineMarks* m : {input_, result_, original_.data()}) {
    if (!m) continue;
    m->clear_line_marks();
    m->set_winner_lines({});
    m->set_winner_on(false);
    m->set_current_line(std::nullopt);
  }
}

void CrossViewMarks::attach_original_output(QPlainTextEdit* view, int line_count) {
  // The same view shown again keeps its marks object; only the limit changes, and it does so
  // before the winner lines are filtered by it.
  if (original_ && original_->view() == view) {
    original_->set_line_limit(line_count);
  } else {
    delete original_.data();
    original_ = new TextLineMarks(view, this);
    original_->set_line_limit(line_count);
    // The marks have this object as parent, not the view, so they must be told to go with it.
    // Until the deletion runs, their own null check of the view covers calls.
    connect(view, &QObject::destroyed, original_.data(), &QObject::deleteLater);
  }
  // The view may be attached after the table finished its display, so it gets the present winners
  // and blink phase at once.
  original_->set_winner_lines(table_.winner_result_lines());
  _sync_winner_highlights();
}

void CrossViewMarks::_highlight_current_text_line(View view, std::optional<int> line) {
  if (TextLineMarks* m = marks(view)) m->set_current_line(line);
}

}  // namespace vemora::inspector
