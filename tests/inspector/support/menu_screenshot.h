// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QString>

namespace vemora::inspector {
struct WindowParts;
}  // namespace vemora::inspector

namespace vemora::inspector::testing {

// Once the layout restore has finished: opens each menu of the bar in turn
// and saves the screen as prefix + "_" + the menu's key + ".png", then closes
// the window. For the screenshot script.
void take_menu_screenshots_when_ready(const WindowParts& window, const QString& prefix);

}  // namespace vemora::inspector::testing
