// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

namespace vemora::cli {

// A text as a quoted literal: single quotes, or double quotes when it holds a
// single quote and no double quote; backslash escapes for the backslash, the
// enclosing quote and characters that do not print (\t, \n, \r, \xNN, \uNNNN).
std::string quoted_text(std::string_view text);

}  // namespace vemora::cli
