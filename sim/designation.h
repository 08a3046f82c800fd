// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>

namespace vemora::sim {

// The designation an obs80 line names, in the form WAMO's iau_desig gives it:
// a number without parentheses (29149) or an unpacked provisional designation
// (2024 PT5). Forms this does not unpack come back trimmed, as written.
std::string identification_from_obs80(std::string_view line);

// "" when not a packed number (00433, A0345, ~0000).
std::string unpack_number(std::string_view packed);

}  // namespace vemora::sim
