// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string_view>

#include "timeline/decisive_panel.h"
#include "timeline/delay_histogram.h"

class QPainter;

// The two parts under an object's overview, as the SVG draws them: the
// decisive window magnified, and the submission delays per station.
namespace vemora::inspector::timeline_painting {

// The window's bracket on the overview's axis comes with it; the lines that
// join the two are the overview's (they pass beneath its axis texts).
void paint_decisive_window(QPainter& painter, const vemora::timeline::DecisivePanel& window);
void paint_delay_histogram(QPainter& painter, const vemora::timeline::DelayHistogram& histogram,
                           std::string_view colour);

}  // namespace vemora::inspector::timeline_painting
