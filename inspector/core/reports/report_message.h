// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>

namespace vemora::inspector {

// The title and text of a message box the reports show.
struct MessageText {
  std::string title;
  std::string text;
};

}  // namespace vemora::inspector
