// SPDX-License-Identifier: BSD-3-Clause
// Any bytes, split into lines, through the reader, the upload filter and the
// duplicate count; the whole input also goes in as one long line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/elongation_memory.h"
#include "engine/formats/obs80.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::size_t calls = 0;
  // The memory never forgets within a process; keep the fuzzer's bounded.
  if (++calls % 4096 == 0) vemora::_clear_recent_elongation_memory();

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    lines.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }

  for (const auto& line : lines) {
    const vemora::ParsedObs80 p = vemora::ParsedObs80::from_line(line);
    if (p.ra_deg && (*p.ra_deg < 0.0 || *p.ra_deg >= 360.0)) __builtin_trap();
    // Whole degrees go up to 90 and minutes and seconds are added to them, so
    // "+90 30 00" reads as 90.5: the bound is just under 91.
    if (p.dec_deg && (*p.dec_deg <= -91.0 || *p.dec_deg >= 91.0)) __builtin_trap();
    if (p.observed_elongation_deg && (*p.observed_elongation_deg < 0.0 || *p.observed_elongation_deg > 180.0)) {
      __builtin_trap();
    }
    (void)vemora::_format_time_iso(p.observation_datetime);
    (void)vemora::is_rover_observation_line(line);
    (void)vemora::is_xyyyy_observation_line(line);
    (void)vemora::_parse_ra_dec_text(line.substr(0, line.size() / 2), line.substr(line.size() / 2));
    (void)vemora::_parse_day_with_fraction(line);
  }
  (void)vemora::ParsedObs80::from_line(input);

  const auto [kept, refused] = vemora::filter_uploadable_obs80_lines(lines);
  if (kept.size() + refused > lines.size()) __builtin_trap();
  const std::size_t duplicates = vemora::count_duplicate_upload_obs80_lines(lines);
  if (duplicates > lines.size()) __builtin_trap();
  for (const auto& line : kept) {
    if (!vemora::is_likely_upload_obs80_line(line)) __builtin_trap();
  }
  return 0;
}
