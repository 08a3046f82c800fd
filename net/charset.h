// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

namespace vemora::net {

// Bytes in the named character set to UTF-8. An empty or unknown name means
// UTF-8; bytes that do not decode become U+FFFD, so any input gives valid text.
std::string decode_text(std::string_view bytes, std::string_view charset);

}  // namespace vemora::net
