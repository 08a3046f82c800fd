// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPointF>
#include <QString>

#include "timeline/mark_kind.h"
#include "timeline/time_axis.h"

class QPainter;

// What the overview, the decisive window and the delay histogram draw alike,
// in the SVG's sizes and colours.
namespace vemora::inspector::timeline_painting {

inline constexpr std::string_view TEXT_COLOUR = "#222222";
inline constexpr std::string_view CAPTION_COLOUR = "#666666";
inline constexpr std::string_view WINNER_TEXT_COLOUR = "#a06000";

QColor colour(std::string_view text);
QColor colour(std::string_view text, double alpha);
QString qt(const std::string& text);
// The timeline's monospace font at its pixel size.
QFont font(bool bold = false, int pixel_size = 0);
QPen ready_pen();

// A mark's symbol centred on `at`.
void draw_symbol(QPainter& painter, vemora::timeline::MarkKind kind, QPointF at, const QColor& fill);
// Text whose left end of the baseline is `at`; `centred` puts its middle there.
void draw_text(QPainter& painter, QPointF at, const QString& text, const QColor& colour, bool centred = false);
// Text with a white rim, readable over the lines that pass behind it.
void draw_haloed_text(QPainter& painter, QPointF at, const QString& text, const QColor& colour);
// The axis line, its ticks, tick labels and captions, and the breaks cut
// through everything from `top` down.
void draw_axis(QPainter& painter, const vemora::timeline::TimeAxis& axis, double x0, double x1, double axis_y,
               double top);

}  // namespace vemora::inspector::timeline_painting
