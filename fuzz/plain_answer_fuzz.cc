// SPDX-License-Identifier: BSD-3-Clause
// Any bytes as a cached answer's text: what the plain reader takes, the full
// parser must take with the same values, and the rows read from the text must
// be those the tree decoder gives, for a fixed line and for a line named by
// the answer itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cache/cache_json_reader.h"
#include "engine/cache/plain_answer.h"
#include "engine/cache/response_cache.h"
#include "engine/formats/obs80.h"
#include "engine/wamo/match_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vemora;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static PlainAnswer answer;
  if (!answer.read(text)) return 0;
  nlohmann::json tree;
  try {
    tree = read_cache_json(text, MAX_JSON_NESTING);
  } catch (const std::runtime_error&) {
    std::abort();  // taken as plain, refused by the parser
  }
  std::vector<std::string> lines = {
      "     K19Y01A  C2019 12 25.12345 12 34 56.78 +12 34 56.7          18.5 V      F51"};
  if (!answer.found().empty() && answer.found().front().keyed) lines.emplace_back(answer.found().front().line_key);
  for (const std::string& text_line : lines) {
    const ParsedObs80 line = ParsedObs80::from_line(text_line);
    for (RawPayloadKept kept : {RawPayloadKept::kWhole, RawPayloadKept::kWamoIdFields}) {
      std::optional<std::vector<WamoMatchRow>> rows = _extract_plain_answer_rows(line, answer, kept);
      if (rows && *rows != _extract_payload_rows(line, tree, kept)) std::abort();
    }
  }
  return 0;
}
