// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <memory>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>

#include "engine/rows/match_row.h"
#include "inspector/core/table/table_rows.h"

namespace vemora::inspector {

using SharedRows = std::shared_ptr<const std::vector<WamoMatchRow>>;

// The result table's rows: the held rows (filtered and sorted indices into
// the run's rows) of which the first `rendered` are shown. Cell texts are made
// in data() from the row, so nothing is formatted for rows nobody looks at.
class ResultTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int ROW_INDEX_ROLE = Qt::UserRole + 1;

  explicit ResultTableModel(QObject* parent = nullptr);

  // Replaces everything; nothing is rendered until append_rendered. The
  // index of the same rows is kept; other rows are indexed here unless
  // `index` already holds theirs.
  void reset_rows(SharedRows rows, std::vector<int> held, TableContext context,
                  std::shared_ptr<const TableIndex> index = nullptr);
  // Orders the held rows before any is rendered.
  void sort_held(const std::string& column, bool descending);
  // Shows up to `count` more held rows; returns how many were added.
  int append_rendered(int count);
  void clear_rows();

  void set_language(const QString& lang, bool switched);
  void set_winner_phase(bool on);
  void set_mpec_issue_time(const std::optional<UtcTime>& issue_time);

  const std::vector<WamoMatchRow>& rows() const;
  const SharedRows& shared_rows() const { return rows_; }
  const std::vector<int>& held() const { return held_; }
  int rendered() const { return rendered_; }
  const TableContext& context() const { return context_; }
  const TableObjects& objects() const { return index_->objects; }
  const std::shared_ptr<const TableIndex>& table_index() const { return index_; }
  int row_index_at(int model_row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  SharedRows rows_;
  std::vector<int> held_;
  int rendered_ = 0;
  std::shared_ptr<const TableIndex> index_;
  TableContext context_;
  QString language_ = "en";
  bool language_switched_ = false;
  bool winner_phase_ = true;
};

}  // namespace vemora::inspector
