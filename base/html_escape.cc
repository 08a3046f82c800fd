// SPDX-License-Identifier: BSD-3-Clause
#include "base/html_escape.h"

namespace vemora {

// Escapes in one pass over the input, so its own output is not escaped again, while an already
// escaped "&lt;" becomes "&amp;lt;".
std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#x27;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace vemora
