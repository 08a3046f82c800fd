// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/timeline/detail_painting.h"

#include <QPainter>
#include <QPainterPath>

#include "inspector/timeline/painting_tools.h"
#include "timeline/label_layout.h"
#include "timeline/palette.h"

namespace vemora::inspector::timeline_painting {

using vemora::timeline::DecisivePanel;
using vemora::timeline::DelayHistogram;
using vemora::timeline::GLYPH_WIDTH;
using vemora::timeline::MarkKind;

namespace {

// Paints the decisive window and the delay histogram from panels that already hold their
// positions; only small offsets, colours and the drawing order are decided here. The order is the
// layering: in the window, frame and station bands come first, then grid lines, delay lines, the
// ready line, marks with labels, and the axis. The helpers change the painter's font, pen and
// brush for whatever follows, so the two public functions save the painter at the start and
// restore it at the end.
const QColor STRIPE = colour("#000000", 0.035);

// Stripes every second station across the full width, tints its nights over that, and writes the
// station's texts after its own fills, which would otherwise cover them. Texts of the `later`
// column share one x, under one heading.
void paint_station_bands(QPainter& painter, const DecisivePanel& w) {
  const QColor text_colour = colour(TEXT_COLOUR);
  const QColor band = colour(w.colour, 0.12);
  for (std::size_t s = 0; s < w.stations.size(); ++s) {
    const auto& station = w.stations[s];
    if (s % 2 == 1) {
      painter.fillRect(QRectF(QPointF(12, station.y0), QPointF(w.plot_x1 + w.later_width, station.y1)), STRIPE);
    }
    for (const auto& night : station.nights) {
      // The tint is 2 pixels wider than the night on both sides and 2 short of the row's edges: a
      // night from 100 to 140 is filled from 98 to 142.
      painter.fillRect(QRectF(QPointF(night.x0 - 2, station.y0 + 2), QPointF(night.x1 + 2, station.y1 - 2)), band);
    }
    painter.setFont(font(true));
    draw_text(painter, QPointF(22, station.submission_y), qt(station.station),
              station.winner ? colour(WINNER_TEXT_COLOUR) : text_colour);
    painter.setFont(font());
    // A fixed offset from the station text, so the details of all stations line up.
    draw_text(painter, QPointF(22 + 5 * GLYPH_WIDTH, station.submission_y), qt(station.detail), text_colour);
    if (!station.later.empty()) {
      draw_text(painter, QPointF(w.later_x, station.submission_y), qt(station.later), colour(CAPTION_COLOUR));
    }
  }
  draw_text(painter, QPointF(w.later_x, w.rows_y0 - 5), qt(w.later_heading), colour(CAPTION_COLOUR));
}

// Lines from observation to submission beneath the marks; a submission
// after the window ends in an arrow at its right edge.
void paint_delay_lines(QPainter& painter, const DecisivePanel& w) {
  for (const auto& mark : w.marks) {
    // The winner's line is left to paint_marks_and_labels, which draws it above these. A mark
    // without a submission has no end to draw to.
    if (!mark.submission_x || mark.kind == MarkKind::winner) continue;
    const bool late = mark.kind == MarkKind::late;
    QPen line(colour(w.colour, late ? 0.8 : 0.45), 0.6);
    // Qt counts dashes in pen widths, so dividing by the width of 0.6 gives dashes of 3 pixels and
    // gaps of 2.
    if (late) line.setDashPattern({3 / 0.6, 2 / 0.6});
    painter.setPen(line);
    const QPointF end(*mark.submission_x, mark.submission_y);
    painter.drawLine(QPointF(mark.x, mark.y), end);
    painter.setPen(QPen(colour(w.colour), 0.8));
    if (mark.submitted_later) {
      painter.drawLine(end + QPointF(-5, -3), end);
      painter.drawLine(end, end + QPointF(-5, 3));
    } else {
      painter.drawLine(end + QPointF(0, -4), end + QPointF(0, 4));
    }
  }
}

// Draws the marks in list order, so a later one covers an earlier one where they meet. The
// winner's line goes beneath its own symbol, and labels follow after all marks so that no symbol
// hides a text.
void paint_marks_and_labels(QPainter& painter, const DecisivePanel& w) {
  for (const auto& mark : w.marks) {
    if (mark.kind == MarkKind::winner && mark.submission_x) {
      const QPointF end(*mark.submission_x, mark.submission_y);
      painter.setPen(QPen(colour(vemora::timeline::WINNER_COLOUR), 2.5));
      painter.drawLine(QPointF(mark.x, mark.y), end);
      painter.setPen(QPen(Qt::black, 0.8));
      painter.drawLine(end + QPointF(0, -5), end + QPointF(0, 5));
    }
    draw_symbol(painter, mark.kind, QPointF(mark.x, mark.y), colour(mark.colour));
  }
  for (const auto& label : w.labels) {
    // The leader starts at the label box's y1 and stops 5 pixels above its target, clear of the
    // symbol there.
    if (label.leader_to) {
      painter.setPen(QPen(colour("#888888"), 0.6));
      painter.drawLine(QPointF(label.leader_to->first, label.box.y1),
                       QPointF(label.leader_to->first, label.leader_to->second - 5));
    }
    draw_text(painter, QPointF(label.x, label.y), qt(label.text), colour(label.colour));
  }
}

}  // namespace

void paint_decisive_window(QPainter& painter, const DecisivePanel& w) {
  painter.save();
  painter.setPen(QPen(colour(WINNER_TEXT_COLOUR), 3));
  painter.drawLine(QPointF(w.overview_x0, w.overview_y - 2), QPointF(w.overview_x1, w.overview_y - 2));
  painter.setFont(font(true));
  // Title baselines are 16 pixels apart: y0 + 12, y0 + 28 and so on.
  double y = w.y0 + 12;
  for (const auto& title : w.title) {
    draw_haloed_text(painter, QPointF(12, y), qt(title), colour(TEXT_COLOUR));
    y += 16;
  }
  painter.setPen(colour(vemora::timeline::WINNER_COLOUR));
  painter.setBrush(colour("#fffaf0"));
  painter.drawRect(QRectF(QPointF(w.plot_x0, w.rows_y0), QPointF(w.plot_x1, w.rows_y1)));
  painter.setBrush(Qt::NoBrush);
  paint_station_bands(painter, w);
  // Grid lines come after the bands, whose fills would otherwise tint them.
  painter.setPen(QPen(colour("#e4e4e4"), 0.8));
  for (const auto& tick : w.axis.ticks()) painter.drawLine(QPointF(tick.x, w.rows_y0), QPointF(tick.x, w.rows_y1));
  paint_delay_lines(painter, w);
  painter.setPen(ready_pen());
  painter.drawLine(QPointF(w.ready_x, w.labels_y0 + 4), QPointF(w.ready_x, w.rows_y1));
  painter.setFont(font());
  paint_marks_and_labels(painter, w);
  // The axis follows the rows' content because it paints white boxes over its breaks, from just
  // above the rows downwards, and these have to cover the bands and lines already there.
  draw_axis(painter, w.axis, w.plot_x0, w.plot_x1, w.axis_y, w.rows_y0);
  if (!w.note.empty()) draw_text(painter, QPointF(12, w.axis_y + 44), qt(w.note), colour(CAPTION_COLOUR));
  painter.restore();
}

// Stripes and heads the bins first, then draws row by row: station, base line, detail, and the
// bars with their counts.
void paint_delay_histogram(QPainter& painter, const DelayHistogram& h, std::string_view bar_colour) {
  painter.save();
  const QColor text_colour = colour(TEXT_COLOUR);
  painter.setFont(font(true));
  double y = h.y0 + 12;
  for (const auto& title : h.title) {
    draw_text(painter, QPointF(12, y), qt(title), text_colour);
    y += 16;
  }
  painter.setFont(font());
  for (std::size_t b = 0; b < h.bins.size(); ++b) {
    const auto& bin = h.bins[b];
    // Without rows there is no front() or back() to take the stripe's height from; the base line
    // below checks the bins for the same reason.
    if (b % 2 == 1 && !h.rows.empty()) {
      painter.fillRect(QRectF(QPointF(bin.x0, h.rows.front().y0), QPointF(bin.x1, h.rows.back().y1)), STRIPE);
    }
    draw_text(painter, QPointF((bin.x0 + bin.x1) / 2, h.header_y), qt(bin.label), colour(CAPTION_COLOUR), true);
  }
  const QColor bar_fill = colour(bar_colour, 0.45);
  for (const auto& row : h.rows) {
    painter.setFont(font(!row.others));
    draw_text(painter, QPointF(22, row.y1 - 5), qt(row.station), text_colour);
    painter.setFont(font());
    // A station's detail starts at the fixed offset so that the rows line up; the text of an
    // `others` row is measured instead, and the detail follows one glyph after it.
    const double detail_x =
        row.others ? 22 + vemora::timeline::text_width(row.station) + GLYPH_WIDTH : 22 + 5 * GLYPH_WIDTH;
    if (!h.bins.empty()) {
      painter.setPen(QPen(colour("#d0d0d0"), 0.8));
      painter.drawLine(QPointF(h.bins.front().x0, row.y1 - 2), QPointF(h.bins.back().x1, row.y1 - 2));
    }
    draw_text(painter, QPointF(detail_x, row.y1 - 5), qt(row.detail), text_colour);
    painter.setFont(font(false, 10));
    for (const auto& bar : row.bars) {
      painter.fillRect(QRectF(QPointF(bar.x0, bar.y0), QPointF(bar.x1, bar.y1)), bar_fill);
      // Written after its bar, as the fill would tint it, and on the row's baseline whatever the
      // bar's height.
      draw_text(painter, QPointF(bar.x0 + 3, row.y1 - 5), QString::number(bar.count), text_colour);
    }
    painter.setFont(font());
  }
  painter.restore();
}

}  // namespace vemora::inspector::timeline_painting
