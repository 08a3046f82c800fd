// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/table/result_table_model.h"

#include "inspector/core/run/run_texts.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// Serves a run's rows to the view in three layers: rows_ holds the whole run, held_ the indices
// that passed the filters in display order, and rendered_ how many of those the view knows about.
// A display calls reset_rows(), then sort_held() if needed, then append_rendered() until enough
// rows show; the first two set rendered_ to zero. data() goes from table row through held_ to the
// run row and makes each cell's text on request. Without a run, an empty static vector takes its
// place, so context_.rows is never null.
const std::vector<WamoMatchRow>& no_rows() {
  static const std::vector<WamoMatchRow> empty;
  return empty;
}

}  // namespace

// context_.margins points into index_, so it has to be set again whenever index_ is replaced.
ResultTableModel::ResultTableModel(QObject* parent)
    : QAbstractTableModel(parent), index_(std::make_shared<const TableIndex>()) {
  context_.rows = &no_rows();
  context_.margins = &index_->margins;
}

// The indices in held must be valid for rows; they are not checked here.
void ResultTableModel::reset_rows(SharedRows rows, std::vector<int> held, TableContext context,
                                  std::shared_ptr<const TableIndex> index) {
  beginResetModel();
  // This has to be compared before rows_ is overwritten. The same run without a new index keeps
  // the present one.
  const bool same_rows = rows == rows_;
  rows_ = std::move(rows);
  held_ = std::move(held);
  rendered_ = 0;
  const auto& all = rows_ ? *rows_ : no_rows();
  if (index) {
    index_ = std::move(index);
  } else if (!same_rows) {
    index_ = std::make_shared<const TableIndex>(all);
  }
  context_ = std::move(context);
  // These are plain pointers into rows_ and index_, so they are set after both have their new
  // values and replace whatever the caller's context held.
  context_.rows = &all;
  context_.margins = &index_->margins;
  context_.several_objects = index_->objects.several();
  context_.lang = language_.toStdString();
  endResetModel();
}

void ResultTableModel::sort_held(const std::string& column, bool descending) {
  beginResetModel();
  held_ = _sort_rows(std::move(held_), column, descending, context_);
  rendered_ = 0;
  endResetModel();
}

// Returns how many rows were really added: with 320 held, 300 rendered and 150 asked for, it adds
// 20.
int ResultTableModel::append_rendered(int count) {
  const int add = std::min<int>(count, static_cast<int>(held_.size()) - rendered_);
  if (add <= 0) return 0;
  // The padding covers every row that may be shown, so later rows do not
  // shift the decimal points of earlier ones.
  if (rendered_ == 0) {
    DecimalPadding padding;
    const std::size_t shown = std::min<std::size_t>(held_.size(), MAX_TABLE_RENDER_ROWS);
    for (std::size_t i = 0; i < shown; ++i) padding.add(rows()[static_cast<std::size_t>(held_[i])]);
    context_.padding = padding;
  }
  // Qt wants the last row inclusive, hence the - 1: 150 rows after the first 150 are announced as
  // 150 to 299. rendered_ changes between the two calls, so rowCount() agrees with the
  // announcement.
  beginInsertRows(QModelIndex(), rendered_, rendered_ + add - 1);
  rendered_ += add;
  endInsertRows();
  return add;
}

void ResultTableModel::clear_rows() { reset_rows(nullptr, {}, TableContext{}); }

// The switched flag is sticky: a later call with false refreshes the texts but doesn't take it
// back.
void ResultTableModel::set_language(const QString& lang, bool switched) {
  language_ = lang;
  language_switched_ = language_switched_ || switched;
  context_.lang = lang.toStdString();
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  if (rendered_ > 0) emit dataChanged(index(0, 0), index(rendered_ - 1, columnCount() - 1));
}

// Runs on every blink, so it announces only discovery rows and only their background; the view
// need not ask for the other rows again.
void ResultTableModel::set_winner_phase(bool on) {
  winner_phase_ = on;
  for (int r = 0; r < rendered_; ++r) {
    if (rows()[static_cast<std::size_t>(held_[static_cast<std::size_t>(r)])].is_discovery)
      emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::BackgroundRole});
  }
}

void ResultTableModel::set_mpec_issue_time(const std::optional<UtcTime>& issue_time) {
  if (context_.mpec_issue_time == issue_time) return;
  context_.mpec_issue_time = issue_time;
  const int column = table_column_index("mpec_diff");
  if (rendered_ > 0) emit dataChanged(index(0, column), index(rendered_ - 1, column));
}

const std::vector<WamoMatchRow>& ResultTableModel::rows() const { return rows_ ? *rows_ : no_rows(); }

// Gives -1 for a row that is held but not yet rendered, so callers can't reach rows the view
// doesn't know.
int ResultTableModel::row_index_at(int model_row) const {
  if (model_row < 0 || model_row >= rendered_) return -1;
  return held_[static_cast<std::size_t>(model_row)];
}

// A valid parent has no children, which keeps the table flat even in a tree view.
int ResultTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rendered_; }

int ResultTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(TABLE_COLUMNS.size());
}

// An invalid index has row -1, which row_index_at() turns into -1, so it ends in an empty value
// here.
QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
  const int row_index = row_index_at(index.row());
  if (row_index < 0 || index.column() < 0 || index.column() >= columnCount()) return {};
  const WamoMatchRow& row = rows()[static_cast<std::size_t>(row_index)];
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(cell_text(index.column(), row_index, context_));
    case Qt::ForegroundRole: {
      // The object of every row is known from the index; nothing is formatted here.
      const std::size_t i = static_cast<std::size_t>(row_index);
      // With several objects the text colour tells them apart; with one it follows the opposition
      // number instead.
      if (context_.several_objects && i < index_->object_index_by_row.size())
        return QColor(object_color(index_->object_index_by_row[i]));
      return QColor(opposition_color(row.opposition_no));
    }
    case Qt::BackgroundRole:
      // The winner test comes first, so a valid discovery row with an inferred submission blinks
      // instead of showing the inferred colour.
      if (row.is_discovery && !_is_invalid_wamo_row(row))
        return QColor(winner_phase_ ? WINNER_BACKGROUND_ON : WINNER_BACKGROUND_OFF);
      if (row.submission_inferred_from_observation) return QColor(INFERRED_BACKGROUND);
      return {};
    case Qt::TextAlignmentRole:
      return static_cast<int>((TABLE_COLUMNS[index.column()].right_aligned ? Qt::AlignRight : Qt::AlignLeft) |
                              Qt::AlignVCenter);
    case ROW_INDEX_ROLE:
      return row_index;
    default:
      return {};
  }
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const QString id = TABLE_COLUMNS[section].id;
  switch (role) {
    case Qt::DisplayRole:
      return lookup_ui_text(language_, "columns", id, id);
    case Qt::ToolTipRole:
      // Until the first language switch the loser distance explains both
      // directions; afterwards it reads as the text table has it.
      if (id == "discovery_margin" && !language_switched_)
        return QString::fromStdString(run_text("margin_tooltip_start", language_.toStdString()));
      return lookup_ui_text(language_, "tooltips", id, id);
    case Qt::TextAlignmentRole:
      return static_cast<int>((TABLE_COLUMNS[section].right_aligned ? Qt::AlignRight : Qt::AlignLeft) |
                              Qt::AlignVCenter);
    default:
      return {};
  }
}

}  // namespace vemora::inspector
