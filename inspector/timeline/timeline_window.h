// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "engine/rows/match_row.h"
#include "inspector/timeline/timeline_view.h"

namespace vemora::inspector {

class InspectorContext;

// The "Discovery timeline" tool window of the inspector. The window is built
// on first use and kept afterwards; until it is shown the rows are only held,
// because building the picture of a large run costs more than a run's reader
// who never opens it should pay. Closing the main window takes the tool
// window with it: it is the main window's child and does not keep the
// application alive.
class TimelineWindow : public QObject {
  Q_OBJECT

 public:
  TimelineWindow(InspectorContext& context, QWidget* parent);
  ~TimelineWindow() override;

  void show_window();
  void set_rows(std::shared_ptr<const std::vector<WamoMatchRow>> rows);
  // A key as the table's object filter holds it; empty shows every object.
  void set_object_filter(const std::string& key);
  void set_tooltip_text(TimelineView::TooltipText tooltip_text);
  void retranslate();

  // Null until the window was first shown.
  QWidget* tool_window() const { return window_; }
  TimelineView* view() const { return view_; }

 signals:
  void row_selected(int row_index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void create_window();
  // Hands what changed meanwhile to the view, if the window is on screen.
  void update_view();
  void apply_to_view();

  InspectorContext& context_;
  QPointer<QWidget> parent_;
  QPointer<QWidget> window_;
  QPointer<TimelineView> view_;
  std::shared_ptr<const std::vector<WamoMatchRow>> rows_;
  bool rows_changed_ = false;
  std::string object_key_;
  TimelineView::TooltipText tooltip_text_;
};

}  // namespace vemora::inspector
