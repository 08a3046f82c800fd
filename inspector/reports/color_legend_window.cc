// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/reports/color_legend_window.h"

#include <QWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "inspector/context/inspector_context.h"
#include "inspector/context/screen_fit.h"
#include "inspector/core/context/features.h"
#include "inspector/core/reports/color_legend.h"
#include "inspector/core/reports/report_dialogs.h"
#include "inspector/reports/report_text_window.h"
#include "inspector/table/result_table.h"

namespace vemora::inspector {
namespace {

constexpr int WINDOW_WIDTH = 560;
constexpr int WINDOW_HEIGHT = 460;
// Leaves 40 of the window's 560 pixels for the margins beside the wrapped text.
constexpr int INTRO_WRAP_WIDTH = 520;
constexpr int SWATCH_SIZE = 18;

}  // namespace

ColorLegendWindow::ColorLegendWindow(InspectorContext& context, ResultTable& table, QWidget* window)
    : QObject(window), context_(context), table_(table), window_(window) {
  context_.register_feature(features::COLOR_LEGEND, [this] { _show_opposition_color_legend(); });
}

// Stacks the introduction, a scrolling list and the closing button. The entries are worked out
// from the table's rows at the time of the call, so an open legend does not follow later changes
// of the table.
QWidget* ColorLegendWindow::_show_opposition_color_legend() {
  const std::string lang = context_.language().toStdString();
  auto* legend = new_report_window(window_, QStringLiteral("color_legend_window"),
                                   QString::fromStdString(color_legend_window_title(lang)));
  resize_within_screen(*legend, QSize(WINDOW_WIDTH, WINDOW_HEIGHT));
  legend->setFont(context_.text_font());
  auto* layout = new QVBoxLayout(legend);

  auto* intro = new QLabel(QString::fromStdString(color_legend_intro(lang)), legend);
  intro->setWordWrap(true);
  intro->setMaximumWidth(INTRO_WRAP_WIDTH);
  layout->addWidget(intro);

  auto* scroll = new QScrollArea(legend);
  // Lets the list widget follow the width of the scroll area instead of staying at its own size
  // hint.
  scroll->setWidgetResizable(true);
  auto* list = new QWidget(scroll);
  auto* rows = new QVBoxLayout(list);
  for (const LegendEntry& entry :
       _opposition_color_legend_entries(table_.model().rows(), table_.model().held(), lang)) {
    auto* line = new QHBoxLayout;
    auto* swatch = new QFrame(list);
    swatch->setObjectName(QStringLiteral("swatch"));
    swatch->setFixedSize(SWATCH_SIZE, SWATCH_SIZE);
    swatch->setFrameShape(QFrame::Box);
    swatch->setStyleSheet(QString("background-color: %1;").arg(QString::fromStdString(entry.color)));
    // The colour is also kept as a property, so it can be read back without parsing the style
    // sheet.
    swatch->setProperty("color", QString::fromStdString(entry.color));
    line->addWidget(swatch);
    line->addWidget(new QLabel(QString::fromStdString(entry.label), list), 1);
    rows->addLayout(line);
  }
  // The stretch takes up the spare height, so a short list stays together at the top.
  rows->addStretch(1);
  // The scroll area takes ownership of the list here, after the rows are in its layout.
  scroll->setWidget(list);
  layout->addWidget(scroll, 1);

  // The button is added to the outer layout, so it stays in view however long the list is.
  add_closing_button(legend, layout, "OK");

  legend->show();
  legend->raise();
  return legend;
}

}  // namespace vemora::inspector
