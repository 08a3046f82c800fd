// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <iostream>
#include <optional>

#include "cmdline/early_answer.h"

namespace vemora::inspector {

// --help and --version, answered before the QApplication exists: making it
// connects to the window system, which a machine without a display lacks.
inline std::optional<int> answer_before_window(int argc, const char* const* argv) {
  static constexpr cmdline::EarlyHelp HELP{
      "vemora_gui",
      "The Vemora inspector window: observations, WAMO's answers and the discovery result side by side",
      "Qt's own options, such as -platform and -style, are passed on to the window system."};
  return cmdline::answer_help_or_version(argc, argv, HELP, std::cout);
}

}  // namespace vemora::inspector
