// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QString>

namespace vemora::inspector {
struct WindowParts;
}  // namespace vemora::inspector

namespace vemora::inspector::testing {

// Once the layout restore has finished: switches to `language` at font size
// `font_size`, goes on the dialog tour (dialog_tour.h) and saves the screen
// with each dialog and window the tour meets as `prefix`_<stop>.png, then
// closes the window. Lists every picture on stderr with the dialog's size.
void take_dialog_shots_when_ready(const WindowParts& window, const QString& prefix, const QString& language,
                                  int font_size);

}  // namespace vemora::inspector::testing
