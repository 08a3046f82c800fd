// SPDX-License-Identifier: BSD-3-Clause
#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/cache/packed_text.h"

// A stored request comes from a file any program could have written. The
// check that follows it along the request asked for may refuse what a full
// decoder accepts, but must never accept a stream that a full decoder does
// not unpack to exactly that text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  static std::string out(1 << 20, '\0');
  const std::string_view packed(reinterpret_cast<const char*>(data), size);

  std::size_t used = 0;
  std::size_t produced = 0;
  const bool decodes = libdeflate_zlib_decompress_ex(decompressor, data, size, out.data(), out.size(), &used,
                                                     &produced) == LIBDEFLATE_SUCCESS &&
                       used == size;
  const std::string text = decodes ? out.substr(0, produced) : std::string();

  std::string changed = text;
  if (!changed.empty()) changed.back() = static_cast<char>(changed.back() ^ 1);
  const std::string candidates[] = {text, changed, text.empty() ? "x" : text.substr(0, text.size() - 1),
                                    text + "]", std::string(packed), "[\"x\"]"};
  for (const std::string& candidate : candidates) {
    if (vemora::packed_text_is(packed, candidate) && (!decodes || candidate != text)) std::abort();
  }
  return 0;
}
