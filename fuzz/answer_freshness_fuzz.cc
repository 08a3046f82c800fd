// SPDX-License-Identifier: BSD-3-Clause
// Any bytes as what a cache file holds beside an answer: its storing time, its
// request line and the answer's text. Reading them never fails; a time read
// back from its written form is the same time; the final rule gives an answer
// for any answer the cache's reader accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cache/answer_freshness.h"
#include "engine/cache/cache_json_reader.h"
#include "engine/cache/response_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vemora;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::optional<UtcTime> stored = parse_cache_time(bytes.substr(0, 64));
  // An offset can move a stamp of the years 0000 or 9999 out of the years
  // four digits write; within them, writing and reading agree.
  const UtcTime first{std::chrono::sys_days(std::chrono::year{0} / 1 / 1)};
  const UtcTime last{std::chrono::sys_days(std::chrono::year{10000} / 1 / 1)};
  if (stored && *stored >= first && *stored < last) {
    const std::string written = format_cache_time(*stored);
    if (parse_cache_time(written) != std::chrono::floor<std::chrono::seconds>(*stored)) std::abort();
  }
  const std::optional<UtcTime> observed = request_observation_time({std::string(bytes.substr(0, 90))});

  try {
    const nlohmann::json answer = read_cache_json(bytes, MAX_JSON_NESTING);
    const UtcTime answered = stored.value_or(UtcTime{});
    const bool final = is_final_answer(answer, observed, answered);
    // An error answer is never final.
    if (final && _response_status(answer) == "error") std::abort();
    (void)cache_freshness(final, stored, answered, DEFAULT_MAX_CACHE_AGE);
  } catch (const std::runtime_error&) {
    // not an answer the cache would read
  }
  return 0;
}
