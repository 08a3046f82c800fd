// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string_view>

#include <QString>

#include "timeline/timeline_texts.h"

namespace vemora::inspector {

// The timeline's language for the window's: German for "de", English for
// everything else, as the text tables read it. The one place where the
// window's language becomes the picture's.
timeline::Language timeline_language(std::string_view lang);
timeline::Language timeline_language(const QString& lang);

}  // namespace vemora::inspector
