// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/input/downloaded_input.h"

#include "inspector/core/input/duplicate_key.h"
#include "inspector/core/input/input_source.h"
#include "inspector/core/text/text_lines.h"

namespace vemora::inspector {

// Prepares downloaded text for the input and counts its lines. prepare_downloaded_content filters
// rover lines, then removes repeats, then counts what is left, so the counts describe the content
// handed on and not the raw download.
LineCounts count_text_lines(std::string_view text) {
  LineCounts counts;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = line_end_after(text, at);
    ++counts.lines;
    if (!is_blank(strip_line_end(text.substr(at, end - at)))) ++counts.non_empty;
    at = end;
  }
  return counts;
}

PreparedDownload prepare_downloaded_content(std::string_view raw, InputOrigins* origins) {
  PreparedDownload prepared;
  // The rover filter runs first, so its lines do not turn up in the list of removed repeats.
  DedupeResult deduped = _dedupe_input_content(filter_rover_observation_content(raw).content, origins);
  prepared.content = std::move(deduped.content);
  prepared.removed = std::move(deduped.removed);
  const LineCounts counts = count_text_lines(prepared.content);
  prepared.lines = counts.lines;
  prepared.non_empty_lines = counts.non_empty;
  return prepared;
}

}  // namespace vemora::inspector
