// SPDX-License-Identifier: BSD-3-Clause
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sources/mpc_site.h"
#include "sources/observatory_codes.h"

// The list page comes from outside: any bytes must parse without a crash, a
// hang or quadratic work, and every kept station must be well formed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const auto& [code, meta] : vemora::parse_observatory_metadata(bytes)) {
    if (code.size() != 3 || meta.name.empty()) __builtin_trap();
    if (meta.longitude_deg && !(*meta.longitude_deg > -180.0 && *meta.longitude_deg <= 180.0)) __builtin_trap();
  }
  vemora::parse_observatory_metadata(vemora::decode_text(bytes, "iso-8859-1"));
  vemora::_normalize_longitude(bytes.substr(0, 64));
  return 0;
}
