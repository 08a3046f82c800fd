// SPDX-License-Identifier: BSD-3-Clause
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/html_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)vemora::net::decode_html_entities(text);
  (void)vemora::net::strip_html_tags(text);
  (void)vemora::net::html_to_preserved_text(text);
  (void)vemora::net::strip_html_to_lines(text);
  return 0;
}
