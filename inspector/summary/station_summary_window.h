// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTreeView>

#include "engine/rows/match_row.h"
#include "inspector/core/summary/station_summary_model.h"

class QWidget;

namespace vemora::inspector {

class InspectorContext;
class RunInput;

// The "Station summary" tool window (Window menu): who saw each object when
// and who reported it when, per object and opposition one line per station
// with the command line's columns, sortable, following the table's object
// filter; a click on a line asks for that station's rows in the table. Built
// on first use; until it is shown the rows are only held, as the timeline
// window holds them.
class StationSummaryWindow : public QObject {
  Q_OBJECT

 public:
  // `input` gives the run's input lines, for the X-year lines that never
  // became rows.
  StationSummaryWindow(InspectorContext& context, const RunInput& input, QWidget* parent);
  ~StationSummaryWindow() override;

  void show_window();
  void set_rows(std::shared_ptr<const std::vector<WamoMatchRow>> rows);
  // A key as the table's object filter holds it; empty shows every object.
  void set_object_filter(const std::string& key);

  // Null until the window was first shown.
  QWidget* tool_window() const { return window_; }
  QTreeView* view() const { return view_; }
  QLabel* headline() const { return headline_; }
  const StationSummaryModel& model() const { return model_; }
  const StationSummaryProxy& proxy() const { return proxy_; }

 signals:
  // The positions in the run's rows of the station line the user clicked.
  void rows_selected(const QList<int>& rows);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void create_window();
  void retranslate();
  void refont();
  void fit_columns();
  void update_view();
  void apply_to_view();
  void rebuild();
  void update_headline();
  void line_clicked(int proxy_row);

  InspectorContext& context_;
  const RunInput& input_;
  QPointer<QWidget> parent_;
  QPointer<QWidget> window_;
  QPointer<QTreeView> view_;
  QPointer<QLabel> headline_;
  StationSummaryModel model_;
  StationSummaryProxy proxy_;
  std::shared_ptr<const std::vector<WamoMatchRow>> rows_;
  bool rows_changed_ = false;
  std::string object_key_;
};

}  // namespace vemora::inspector
