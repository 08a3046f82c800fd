// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/timeline/timeline_painting.h"

#include <algorithm>

#include <QPainter>

#include "inspector/timeline/detail_painting.h"
#include "inspector/timeline/painting_tools.h"
#include "timeline/palette.h"

namespace vemora::inspector::timeline_painting {
namespace {

using vemora::timeline::MarkKind;
using vemora::timeline::Timeline;
using vemora::timeline::TimelinePanel;

// Draws a laid-out timeline model with QPainter. Positions and texts come from the model; the code
// here adds fixed offsets, pens and fills. paint_timeline clears the background and draws the
// legend, then passes each panel to paint_panel, which works from headline and lanes through marks
// and links to the axis and the optional detail views. The order of calls is the layering, since
// later strokes cover earlier ones. Pen, brush and font stay set on the shared painter between
// helpers, so a step that changes one affects those after it. A legend kind that legend_kind does
// not list gets the candidate symbol.
MarkKind legend_kind(const std::string& kind) {
  if (kind == "winner") return MarkKind::winner;
  if (kind == "close-loser") return MarkKind::close_loser;
  if (kind == "late") return MarkKind::late;
  if (kind == "no-match") return MarkKind::no_match;
  return MarkKind::candidate;
}

void paint_legend(QPainter& painter, const Timeline& timeline) {
  const QColor blue = colour("#0047ff");
  for (const auto& item : timeline.legend) {
    // item.y is the text's baseline, so the symbol's centre is raised by 4 to sit level with the
    // letters. With item.x = 100 the centre is at 108, a line or patch reaches to 114, and the
    // text starts at 120.
    const QPointF at(item.x + 8, item.y - 4);
    if (item.kind == "delay") {
      painter.setPen(QPen(blue, 0.6));
      painter.drawLine(at + QPointF(-6, -5), at + QPointF(6, 5));
    } else if (item.kind == "night") {
      // The opacity matches the night bands in paint_lanes; change both together, or the legend no
      // longer shows the shade seen in the lanes.
      painter.fillRect(QRectF(at.x() - 6, at.y() - 6, 12, 12), colour("#0047ff", 0.12));
    } else if (item.kind == "ready") {
      painter.setPen(ready_pen());
      painter.drawLine(at + QPointF(0, -7), at + QPointF(0, 7));
    } else {
      draw_symbol(painter, legend_kind(item.kind), at, blue);
    }
    draw_text(painter, QPointF(item.x + 20, item.y), qt(item.text), colour(TEXT_COLOUR));
  }
}

void paint_lanes(QPainter& painter, const TimelinePanel& panel) {
  const QColor text_colour = colour(TEXT_COLOUR);
  for (const auto& lane : panel.lanes) {
    const QRectF box(panel.plot_x0, lane.y0, panel.plot_x1 - panel.plot_x0, lane.y1 - lane.y0);
    painter.setPen(lane.discovery ? colour(vemora::timeline::WINNER_COLOUR) : colour("#e0e0e0"));
    painter.setBrush(lane.discovery ? colour("#fffaf0") : colour("#fafafa"));
    painter.drawRect(box);
    // The brush would stay on the painter after this rectangle, so it is cleared before a later
    // shape can inherit the lane's fill.
    painter.setBrush(Qt::NoBrush);
    // The stretch the decisive window magnifies, beneath the lane's marks.
    if (lane.discovery && panel.decisive) {
      // One unit stays free at the top and bottom so that the tint does not cover the lane's
      // border.
      painter.fillRect(QRectF(QPointF(panel.decisive->overview_x0, lane.y0 + 1),
                              QPointF(panel.decisive->overview_x1, lane.y1 - 1)),
                       colour(vemora::timeline::WINNER_COLOUR, 0.22));
    }
    painter.fillRect(QRectF(12, lane.y0, 4, lane.y1 - lane.y0), colour(lane.colour));
    painter.setFont(font(true));
    draw_text(painter, QPointF(22, lane.y0 + 14), qt(lane.title), colour(lane.colour));
    painter.setFont(font());
    // With lane.y0 = 100 the title's baseline is at 114, the first note's at 128 and the second's
    // at 141.
    double note_y = lane.y0 + 28;
    for (const auto& note : lane.notes) {
      draw_text(painter, QPointF(22, note_y), qt(note), text_colour);
      note_y += 13;
    }
    // Mostly transparent, because the bands are painted over the lane's box and the decisive
    // stretch, which must still show through.
    const QColor band = colour(lane.colour, 0.12);
    for (const auto& night : lane.nights) {
      painter.fillRect(QRectF(night.x0, lane.y0 + 1, night.x1 - night.x0, lane.y1 - lane.y0 - 2), band);
    }
    painter.setPen(QPen(colour("#d0d0d0"), 0.8));
    painter.drawLine(QPointF(panel.plot_x0, lane.observation_y), QPointF(panel.plot_x1, lane.observation_y));
    if (!lane.apart) {
      painter.drawLine(QPointF(panel.plot_x0, lane.submission_y), QPointF(panel.plot_x1, lane.submission_y));
    }
  }
}

void paint_marks(QPainter& painter, const TimelinePanel& panel) {
  // Delay lines beneath the marks, as in the SVG.
  for (const auto& mark : panel.marks) {
    // The winner's line waits for the last loop over the marks, where it is drawn above these thin
    // ones. A mark without a submission position gets no line at all.
    if (!mark.submission_x || mark.kind == MarkKind::winner) continue;
    const std::string_view lane_colour = panel.lanes[mark.lane].colour;
    const bool late = mark.kind == MarkKind::late;
    QPen pen(colour(lane_colour, late ? 0.8 : 0.45), 0.6);
    // Qt measures dash patterns in pen widths, so the lengths are divided by the width of 0.6: 3 /
    // 0.6 = 5 pen widths, which is a dash 3 units long.
    if (late) pen.setDashPattern({3 / 0.6, 2 / 0.6});
    painter.setPen(pen);
    painter.drawLine(QPointF(mark.x, mark.y), QPointF(*mark.submission_x, mark.submission_y));
    painter.setPen(QPen(colour(lane_colour), 0.8));
    painter.drawLine(QPointF(*mark.submission_x, mark.submission_y - 4),
                     QPointF(*mark.submission_x, mark.submission_y + 4));
  }
  painter.setPen(ready_pen());
  for (const auto& lane : panel.lanes) {
    if (lane.ready) painter.drawLine(QPointF(lane.ready->x, lane.y0 + 2), QPointF(lane.ready->x, lane.y1 - 2));
  }
  for (const auto& mark : panel.marks) {
    // The line goes down just before its own symbol, so the symbol covers the line's end.
    if (mark.kind == MarkKind::winner && mark.submission_x) {
      painter.setPen(QPen(colour(vemora::timeline::WINNER_COLOUR), 2.5));
      painter.drawLine(QPointF(mark.x, mark.y), QPointF(*mark.submission_x, mark.submission_y));
    }
    draw_symbol(painter, mark.kind, QPointF(mark.x, mark.y), colour(mark.colour));
  }
  for (const auto& label : panel.labels) {
    if (label.leader_to) {
      // The leader ends at the point of the box nearest in x. For a box from 50 to 90, a target at
      // 100 gives 90, while a target at 70 stays 70 and the line runs vertically. std::clamp needs
      // x0 <= x1.
      const double lx = std::clamp(label.leader_to->first, label.box.x0, label.box.x1);
      // y grows downwards: a target above the box is joined to its top edge, any other to its
      // bottom edge.
      const double ly = label.leader_to->second < label.box.y0 ? label.box.y0 : label.box.y1;
      painter.setPen(QPen(colour("#888888"), 0.6));
      painter.drawLine(QPointF(label.leader_to->first, label.leader_to->second), QPointF(lx, ly));
    }
    draw_text(painter, QPointF(label.x, label.y), qt(label.text), colour(label.colour));
  }
}

// From the stretch of the overview's axis to the corners of its magnified
// twin, beneath the axis's texts.
void paint_links(QPainter& painter, const TimelinePanel& panel) {
  if (!panel.decisive) return;
  const auto& w = *panel.decisive;
  QPen dashed(colour(WINNER_TEXT_COLOUR), 0.8);
  dashed.setDashPattern({4 / 0.8, 3 / 0.8});
  painter.setPen(dashed);
  painter.drawLine(QPointF(w.overview_x0, w.overview_y), QPointF(w.plot_x0, w.labels_y0));
  painter.drawLine(QPointF(w.overview_x1, w.overview_y), QPointF(w.plot_x1, w.labels_y0));
}

void paint_panel(QPainter& painter, const TimelinePanel& panel) {
  double y = panel.y0 + 12;
  for (std::size_t i = 0; i < panel.headline.size(); ++i) {
    painter.setFont(font(i == 0));
    draw_text(painter, QPointF(12, y), qt(panel.headline[i]), colour(i == 0 ? panel.colour : TEXT_COLOUR));
    y += 16;
  }
  // A headline of one line leaves the bold font set, and paint_marks sets no font of its own, so
  // its labels depend on this reset.
  painter.setFont(font());
  paint_lanes(painter, panel);
  paint_marks(painter, panel);
  paint_links(painter, panel);
  // Without lanes there is no front() to ask, so the axis breaks start at the axis itself.
  const double lanes_top = panel.lanes.empty() ? panel.axis_y : panel.lanes.front().y0;
  draw_axis(painter, panel.axis, panel.plot_x0, panel.plot_x1, panel.axis_y, lanes_top);
  for (const auto& note : panel.notes) {
    draw_text(painter, QPointF(12, panel.notes_y + 10), qt(note), colour(CAPTION_COLOUR));
  }
  if (panel.decisive) paint_decisive_window(painter, *panel.decisive);
  if (panel.delays) paint_delay_histogram(painter, *panel.delays, panel.colour);
}

}  // namespace

void paint_timeline(QPainter& painter, const Timeline& timeline, QSizeF area) {
  painter.setRenderHint(QPainter::Antialiasing);
  // Takes the larger size in each direction: an area of 800 x 400 and a model of 1000 x 300 fill
  // 1000 x 400. TimelineView depends on full coverage, because it tells Qt not to erase its
  // background.
  painter.fillRect(QRectF(0, 0, std::max(area.width(), timeline.width), std::max(area.height(), timeline.height)),
                   Qt::white);
  painter.setFont(font());
  paint_legend(painter, timeline);
  for (const auto& panel : timeline.panels) paint_panel(painter, panel);
}

}  // namespace vemora::inspector::timeline_painting
