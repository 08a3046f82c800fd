// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

namespace vemora::inspector {

// White space collapsed; a value of digits only loses its leading zeros
// ("0" when nothing remains).
std::string _normalize_number(std::string_view value);

// Tags replaced by blanks, white space collapsed.
std::string _parse_html_tooltip_text(std::string_view text);

// The object's discovery sentence from its page ("Discovered at ... by ..."),
// empty when the page has none.
std::string _extract_discovered_object_line(std::string_view page);

}  // namespace vemora::inspector
