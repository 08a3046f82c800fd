// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QSizeF>

#include "timeline/timeline_model.h"

class QPainter;

namespace vemora::inspector::timeline_painting {

// The whole timeline as the SVG shows it: the legend, then per object its
// overview and, when the model has them, its decisive window and delays.
// `area` is filled white first (at least the model's size).
void paint_timeline(QPainter& painter, const vemora::timeline::Timeline& timeline, QSizeF area);

}  // namespace vemora::inspector::timeline_painting
