// SPDX-License-Identifier: BSD-3-Clause
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "inspector/core/update/update_check.h"

// The version-information text comes from a host we do not control: any bytes
// must give one trimmed line without a line break, and a date only when it is
// a real calendar date that the line itself holds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const vemora::inspector::UpdateInfo info = vemora::inspector::update_info_from_bytes(bytes);
  if (info.first_line.contains(QLatin1Char('\n')) || info.first_line.contains(QLatin1Char('\r'))) __builtin_trap();
  if (info.first_line != info.first_line.trimmed()) __builtin_trap();
  if (info.date) {
    if (!info.date->isValid() || info.date->year() < 2000 || info.date->year() > 2099) __builtin_trap();
    if (info.first_line.isEmpty()) __builtin_trap();
  }
  if (info.date != vemora::inspector::_parse_update_date(info.first_line)) __builtin_trap();
  return 0;
}
