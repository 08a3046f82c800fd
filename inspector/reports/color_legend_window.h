// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vemora::inspector {

class InspectorContext;
class ResultTable;

// "Opposition color legend": a new window on every call, listing the colours
// of the objects or oppositions the table holds, then the winner blink and
// the current line.
class ColorLegendWindow : public QObject {
  Q_OBJECT

 public:
  ColorLegendWindow(InspectorContext& context, ResultTable& table, QWidget* window);

  // Returns the new window; it deletes itself when closed.
  QWidget* _show_opposition_color_legend();

 private:
  InspectorContext& context_;
  ResultTable& table_;
  QPointer<QWidget> window_;
};

}  // namespace vemora::inspector
