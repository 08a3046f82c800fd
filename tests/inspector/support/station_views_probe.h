// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QString>

namespace vemora::inspector {
struct WindowParts;
}  // namespace vemora::inspector

namespace vemora::inspector::testing {

// Hidden start option for the screenshot script: once the next run's table is
// shown, rests the pointer on the first row's station cell, saves the screen
// with the station list popup to `file`, writes the page of stations without
// longitude and closes the window.
void shoot_station_views_after_run(const WindowParts& window, const QString& file);

}  // namespace vemora::inspector::testing
