// SPDX-License-Identifier: BSD-3-Clause
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "audit/latest_number.h"
#include "audit/station_difference.h"
#include "sources/mpc_discovery.h"
#include "sources/sbx.h"

// The texts the two batch tools read from outside: object pages (reduced to
// text) for the existence test, SBX credit texts and answers, and whatever the
// command-line program printed. Any bytes must give an answer without a crash,
// a hang or quadratic work.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  vemora::audit::page_text_shows_object(text, 1234567);
  vemora::audit::page_text_shows_object(text, 1);
  std::string code = vemora::audit::_extract_sbx_station_code(text);
  if (!code.empty() && code.size() != 3) __builtin_trap();
  std::string warning = vemora::extract_future_observation_warning(text);
  if (warning.size() > size) __builtin_trap();
  nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
  if (!answer.is_discarded()) vemora::sbx_discovery_credit_from_rows(answer, "2008 GT85");
  return 0;
}
