// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

namespace vemora {

// Text for HTML element content and quoted attribute values: the five
// characters with a meaning in markup become character references.
std::string html_escape(std::string_view text);

}  // namespace vemora
