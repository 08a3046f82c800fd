// SPDX-License-Identifier: BSD-3-Clause
#include "cli/progress_line.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vemora::cli {
namespace {

// Pins the wording and the control codes of the terminal progress display. One test maps stage
// keys straight to names, with unknown and empty keys coming back unchanged. The other sends
// events through shown(), which returns every byte written to an in-memory stream.
TEST(ProgressStageName, ShowsTheEngineStagesInEnglish) {
  const std::pair<std::string, std::string> cases[] = {
      {"WAMO-IDs", "WAMO IDs"}, {"Geometrie", "Geometry"}, {"Something new", "Something new"}, {"", ""}};
  for (const auto& [key, name] : cases) EXPECT_EQ(progress_stage_name(key), name);
}

// What a terminal receives: each line drawn over the last one, erased at the end.
std::string shown(const std::vector<ProgressEvent>& events) {
  char* text = nullptr;
  std::size_t size = 0;
  // The stream allocates and grows the buffer itself; text and size are dependable only after a
  // flush or close.
  std::FILE* stream = ::open_memstream(&text, &size);
  {
    // The block destroys the line before fclose, so the stream outlives its user.
    ProgressLine line(stream);
    for (const auto& event : events) line.on_event(event);
  }
  std::fclose(stream);
  std::string out(text, size);
  // The buffer belongs to the caller once the stream is closed.
  std::free(text);
  return out;
}

TEST(ProgressLine, PostProcessingStagesAreNamedInEnglish) {
  const std::string out = shown({
      {{"event", std::string("start")}, {"total_lines", 2LL}, {"batch_count", 1LL}},
      {{"event", std::string("postprocess_progress")}, {"stage", std::string("WAMO-IDs")}, {"processed", 1LL},
       {"rows", 2LL}},
      {{"event", std::string("postprocess_progress")}, {"stage", std::string("Geometrie")}, {"processed", 2LL},
       {"rows", 2LL}},
      {{"event", std::string("done")}},
  });
  EXPECT_EQ(out,
            "\r\033[KWAMO: 2 lines in 1 batches"
            "\r\033[KWAMO IDs: 1/2 rows"
            "\r\033[KGeometry: 2/2 rows"
            "\r\033[K");
}

}  // namespace
}  // namespace vemora::cli
