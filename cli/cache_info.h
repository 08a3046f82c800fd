// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace vemora::cli {

// "0 B" up to "1023 B", then one decimal in KB, MB, GB, or TB at most.
std::string _format_bytes(std::uint64_t size);

// The response cache's path, flags and counts, one line each, to out; a
// reading error of the database goes to err.
void _print_cache_info(std::ostream& out, std::ostream& err);

}  // namespace vemora::cli
