// SPDX-License-Identifier: BSD-3-Clause
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/cache/cache_json_reader.h"
#include "engine/cache/response_cache.h"

// Stored blobs come from a file any program could have written: unpacking must
// refuse damage cleanly. The same bytes, read as JSON text, must give exactly
// what nlohmann's own parser gives.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    nlohmann::json unpacked = vemora::_unpack_cache_json(bytes);
    (void)unpacked.dump();
  } catch (const std::exception&) {
  }

  // nlohmann's lexer takes a NUL byte for the end of the input; ours refuses
  // it, so texts holding one are left out of the comparison.
  if (bytes.find('\0') != std::string_view::npos) {
    try {
      (void)vemora::read_cache_json(bytes, vemora::MAX_JSON_NESTING);
    } catch (const std::runtime_error&) {
    }
    return 0;
  }
  bool reference_ok = vemora::_json_nesting_within(bytes, vemora::MAX_JSON_NESTING) && nlohmann::json::accept(bytes);
  try {
    nlohmann::json mine = vemora::read_cache_json(bytes, vemora::MAX_JSON_NESTING);
    if (!reference_ok) std::abort();
    nlohmann::json reference = nlohmann::json::parse(bytes);
    if (mine.dump() != reference.dump() || mine != reference) std::abort();
  } catch (const std::runtime_error&) {
    if (reference_ok) std::abort();
  }
  return 0;
}
