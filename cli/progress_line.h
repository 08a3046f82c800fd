// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/rows/progress.h"

namespace vemora::cli {

// The English name of a post-processing stage, whose key the engine keeps as
// it is ("WAMO-IDs", "Geometrie"); an unknown key is shown as it is.
std::string progress_stage_name(std::string_view stage);

// A one-line progress display on a terminal: rewritten in place from the
// workflow's events and erased when the run is over. Only used when the
// stream is a terminal, so captured output never holds it.
class ProgressLine {
 public:
  explicit ProgressLine(std::FILE* stream) : stream_(stream) {}
  ~ProgressLine() { erase(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void on_event(const ProgressEvent& event);
  void erase();

  static bool wanted(std::FILE* stream);

 private:
  void show(const std::string& text);

  std::FILE* stream_;
  bool shown_ = false;
  long long total_lines_ = 0;
  long long cache_hits_ = 0;
  std::string batch_text_;
};

}  // namespace vemora::cli
