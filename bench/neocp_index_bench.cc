// SPDX-License-Identifier: BSD-3-Clause
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "sources/neocp.h"
#include "sources/neocp_index.h"

namespace {

// Times building a first-token index over a text of mirror size, and extracting a name's lines
// with it, once for a name that starts lines and once for a name that starts none. All three
// benchmarks share one generated text, made on first use. The two lookups build their index before
// the timed loop, so only the extraction is measured.
constexpr std::size_t MIRROR_BYTES = 50u * 1000u * 1000u;

// A mirror file of about 50 MB: 81-byte observation lines of some 60,000
// candidates, ten lines each, in arrival order.
const std::string& mirror_text() {
  static const std::string text = [] {
    std::string out;
    // The last line may run past MIRROR_BYTES; the 100 spare bytes hold it without a reallocation.
    out.reserve(MIRROR_BYTES + 100);
    char line[128];
    for (unsigned i = 0; out.size() < MIRROR_BYTES; ++i) {
      // Scatters the candidates, so that neighbouring lines belong to different ones: i = 7 gives
      // 55433 and i = 8 gives 1629.
      const unsigned object = (i * 7919u) % 61723u;
      std::snprintf(line, sizeof line,
                    "     C%06u  C2026 06 %02u.%05u 1%d %02u %02u.%02u +%02u %02u %02u.%01u          20.%01u V      %s\n",
                    object, 1 + i % 28, i % 100000, i % 10, i % 60, i % 60, i % 100, i % 90, i % 60, i % 60, i % 10,
                    i % 10, i % 3 == 0 ? "F51" : "G96");
      out += line;
    }
    return out;
  }();
  return text;
}

void BM_BuildFirstTokenIndex(benchmark::State& state) {
  const std::string& text = mirror_text();
  for (auto _ : state) {
    auto index = vemora::FirstTokenIndex::build(text);
    benchmark::DoNotOptimize(index);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_BuildFirstTokenIndex)->Unit(benchmark::kMillisecond);

void BM_FindNameWithIndex(benchmark::State& state) {
  const std::string& text = mirror_text();
  const auto index = vemora::FirstTokenIndex::build(text);
  std::size_t found = 0;
  for (auto _ : state) {
    // Matches object 12345, which the generator prints as C012345; the number must stay below
    // 61723 to occur in the text.
    auto lines = vemora::_extract_with_index(text, index, "C012345");
    found = lines.size();
    benchmark::DoNotOptimize(lines);
  }
  // Shows in the report that the name was really found; a 0 here would mean the timing covers a
  // miss.
  state.counters["lines"] = static_cast<double>(found);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FindNameWithIndex)->Unit(benchmark::kMillisecond);

// A name that is no first token costs one pass over the whole text.
void BM_FindNameOutsideTheIndex(benchmark::State& state) {
  const std::string& text = mirror_text();
  const auto index = vemora::FirstTokenIndex::build(text);
  for (auto _ : state) {
    // Each generated line starts with C and six digits, so this name can't be a first token.
    auto lines = vemora::_extract_with_index(text, index, "ZTF0ABC");
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FindNameOutsideTheIndex)->Unit(benchmark::kMillisecond);

}  // namespace
