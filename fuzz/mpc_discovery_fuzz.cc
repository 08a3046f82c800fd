// SPDX-License-Identifier: BSD-3-Clause
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sources/mpc_discovery.h"
#include "sources/mpc_page_text.h"
#include "sources/mpc_station.h"

// An object page comes from outside: any bytes must give a record (possibly
// empty) without a crash, a hang or quadratic work, and the station inference
// built on it must hold up as well.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view page(reinterpret_cast<const char*>(data), size);
  vemora::MpcDiscovery mpc = vemora::parse_mpc_discovery(page);
  if (mpc.date.size() > size || mpc.by.size() > size) __builtin_trap();
  static const vemora::ObservatoryCodes names = {{"703", "Catalina Sky Survey"}, {"G96", "Mt. Lemmon Survey"}};
  if (mpc.date.empty()) mpc.date = "2014-10-17";
  if (mpc.by.empty()) mpc.by = "Catalina";
  vemora::infer_mpc_discovery_station(mpc, page, {}, names);
  vemora::resolve_station_from_text(page.substr(0, 4096), names);
  vemora::_station_code_options(page.substr(0, 4096));
  vemora::date_prefix(page.substr(0, 4096));
  return 0;
}
