// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QFont>
#include <QSortFilterProxyModel>

#include "inspector/core/summary/summary_lines.h"

namespace vemora::inspector {

// The station summary as a table: one row per line of the summary, the
// command line's columns after the object and the opposition. The model
// holds the raw values; data() formats them in the model's language, and
// sorting compares the raw values (through StationSummaryProxy).
class StationSummaryModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column {
    OBJECT,
    OPPOSITION,
    STATION,
    OBSERVATIONS,
    FIRST_OBSERVATION,
    FIRST_SUBMISSION,
    NIGHTS_BEFORE_READY,
    MEDIAN_DELAY,
    RESULT,
    COLUMN_COUNT
  };

  explicit StationSummaryModel(QObject* parent = nullptr);

  void set_summary(StationSummaryView view);
  void clear() { set_summary({}); }
  // "en" or "de".
  void set_language(const std::string& lang);
  // The view's font, of which the stations that could have won get the bold.
  void set_font(const QFont& font);

  const StationSummaryView& view() const { return view_; }
  const SummaryLine& line(int row) const { return view_.lines[static_cast<std::size_t>(row)]; }
  // Below, at or above zero as line `a` sorts before, with or after line
  // `b` by `column`, ascending: on the raw values, absent values last.
  int compare(int a, int b, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  StationSummaryView view_;
  std::string lang_ = "en";
  QFont font_;
};

// Sorts on the model's raw values and keeps the lines of the table's object
// filter.
class StationSummaryProxy : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit StationSummaryProxy(StationSummaryModel& model, QObject* parent = nullptr);
  // A key as the table's object filter holds it; empty keeps every line.
  void set_object_filter(const std::string& key);
  const std::string& object_filter() const { return object_key_; }
  // The model's line shown at `proxy_row`.
  const SummaryLine& line_at(int proxy_row) const;

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
  bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

 private:
  StationSummaryModel& model_;
  std::string object_key_;
};

}  // namespace vemora::inspector
