// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vemora {

// The 52 letters that stand for 10 to 61 as the first character of a packed
// number of 100000 and above and of a packed cycle count of 100 and above.
inline constexpr std::string_view PACKED_PERMANENT_CHARS =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// 433 or (433) -> 00433; 123456 -> C3456; none outside 1 to 619999.
std::optional<std::string> _pack_ades_permanent_id(std::string_view value);
// 2019 AB12, 2019_ab12 or k19a12b -> K19A12B; none for anything else.
std::optional<std::string> _pack_ades_provisional_id(std::string_view value);

// The designation packed at the start of an obs80 line, unpacked (2019 YA1,
// C/2019 Y1); empty when the line starts with none.
std::string _unpack_obs80_designation(std::string_view line);
std::string _unpack_minor_planet_designation(std::string_view packed);
std::string _unpack_comet_designation(std::string_view packed);
int _decode_packed_sequence(std::string_view value);

// MPEC 2025-A1, K25A01, .../mpec/K25/K25A01.html -> K25A01; empty when the
// value names no circular.
std::string _mpec_packed_code(std::string_view value);

}  // namespace vemora
