// SPDX-License-Identifier: BSD-3-Clause
#pragma once

namespace vemora::cli {

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_IDENTIFIER_INVALID = 2;
inline constexpr int EXIT_IDENTIFIER_UNKNOWN = 3;
inline constexpr int EXIT_NO_OBS80 = 4;
inline constexpr int EXIT_FETCH_ERROR = 5;
// Failures after the input was loaded (an output file that cannot be written),
// and a run in which WAMO answered no line.
inline constexpr int EXIT_RUN_FAILED = 1;
// Argument errors share the status of an invalid identifier.
inline constexpr int EXIT_USAGE = 2;

}  // namespace vemora::cli
