// SPDX-License-Identifier: BSD-3-Clause
// Any bytes as designations and MPEC references: no crash, fixed output
// lengths, and every packed designation unpacks to a text that packs back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/formats/designation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto number = vemora::_pack_ades_permanent_id(text); number && number->size() != 5) __builtin_trap();
  if (const auto packed = vemora::_pack_ades_provisional_id(text)) {
    if (packed->size() != 7) __builtin_trap();
    if ((*packed)[0] != 'L') {
      const std::string unpacked = vemora::_unpack_obs80_designation(*packed);
      if (vemora::_pack_ades_provisional_id(unpacked) != packed) __builtin_trap();
    }
  }
  const std::string unpacked = vemora::_unpack_obs80_designation(text);
  (void)unpacked;
  const std::string code = vemora::_mpec_packed_code(text);
  if (!code.empty() && (code.size() < 6 || code.size() > 9)) __builtin_trap();
  return 0;
}
