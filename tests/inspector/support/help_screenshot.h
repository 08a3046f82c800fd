// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QString>

namespace vemora::inspector {
struct WindowParts;
}  // namespace vemora::inspector

namespace vemora::inspector::testing {

// For the screenshot script: once the layout is restored, opens the
// comprehensive help, searches `search`, saves a PNG of the help window to
// `file`, writes the help page into the reports folder (its path goes to
// stderr) and closes the main window.
void take_help_screenshot_when_ready(const WindowParts& window, const QString& search, const QString& file);

}  // namespace vemora::inspector::testing
