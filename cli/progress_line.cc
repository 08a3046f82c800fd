// SPDX-License-Identifier: BSD-3-Clause
#include "cli/progress_line.h"

#include <unistd.h>

#include <fmt/format.h>

namespace vemora::cli {

// Turns workflow events into one terminal line that is rewritten in place. on_event picks the text
// by the event's name and passes it to show, while "done" and the destructor call erase. Totals
// and the batch text are kept between events, because later events carry only their own numbers;
// an event with an unlisted name changes nothing.
std::string progress_stage_name(std::string_view stage) {
  if (stage == "WAMO-IDs") return "WAMO IDs";
  if (stage == "Geometrie") return "Geometry";
  return std::string(stage);
}

bool ProgressLine::wanted(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

void ProgressLine::on_event(const ProgressEvent& event) {
  const std::string name = progress_event_name(event);
  if (name == "start") {
    total_lines_ = progress_int(event, "total_lines").value_or(0);
    show(fmt::format("WAMO: {} lines in {} batches", total_lines_, progress_int(event, "batch_count").value_or(0)));
  } else if (name == "batch_start") {
    // Kept as the opening words for the cache, retry and split events that follow within this
    // batch.
    batch_text_ = fmt::format("WAMO batch {}/{}: lines {}-{} of {}", progress_int(event, "batch_index").value_or(0),
                              progress_int(event, "batch_count").value_or(0),
                              progress_int(event, "start_line").value_or(0),
                              progress_int(event, "end_line").value_or(0), total_lines_);
    show(fmt::format("{}, cache hits {}", batch_text_, cache_hits_));
  } else if (name == "cache_hit") {
    // Each event brings only its own hits, so they are added up across batches.
    cache_hits_ += progress_int(event, "hits").value_or(0);
    show(fmt::format("{}, cache hits {}", batch_text_, cache_hits_));
  } else if (name == "batch_retry_wait") {
    show(fmt::format("{}, retry {} in {} s: {}", batch_text_, progress_int(event, "attempt").value_or(0),
                     progress_int(event, "wait_seconds").value_or(0), progress_text(event, "reason")));
  } else if (name == "batch_split") {
    show(fmt::format("{}, splitting {} lines", batch_text_, progress_int(event, "size").value_or(0)));
  } else if (name == "batch_end") {
    show(fmt::format("WAMO: {}/{} lines done, {} rows, cache hits {}",
                     progress_int(event, "processed_lines").value_or(0), total_lines_,
                     progress_int(event, "rows").value_or(0), cache_hits_));
  } else if (name == "postprocess_progress") {
    show(fmt::format("{}: {}/{} rows", progress_stage_name(progress_text(event, "stage")),
                     progress_int(event, "processed").value_or(0),
                     progress_int(event, "rows").value_or(0)));
  } else if (name == "analysis_progress") {
    show(fmt::format("Discovery: object {}/{}", progress_int(event, "object_index").value_or(0),
                     progress_int(event, "object_count").value_or(0)));
  } else if (name == "done") {
    erase();
  }
}

void ProgressLine::show(const std::string& text) {
  // Longer than a narrow terminal would wrap and leave a line behind.
  std::string line = text;
  // The size is in bytes: up to 78 stay as they are, longer text keeps at most 75 plus the three
  // dots.
  if (line.size() > 78) {
    // The cut moves back while it stands on a UTF-8 continuation byte, so no character is split:
    // with a two-byte character at bytes 74 and 75, it moves from 75 to 74 and the line has 77
    // bytes.
    std::size_t cut = 75;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    line = line.substr(0, cut) + "...";
  }
  // Goes back to the first column and clears to the end of the line, so a shorter text leaves
  // nothing of a longer one. There is no newline, hence the explicit flush.
  std::fprintf(stream_, "\r\033[K%s", line.c_str());
  std::fflush(stream_);
  shown_ = true;
}

void ProgressLine::erase() {
  // Without this, a run that showed nothing would still send control codes, and the destructor
  // would repeat the erase after "done".
  if (!shown_) return;
  std::fprintf(stream_, "\r\033[K");
  std::fflush(stream_);
  shown_ = false;
}

}  // namespace vemora::cli
