// SPDX-License-Identifier: BSD-3-Clause
#include <benchmark/benchmark.h>

#include "tests/timeline/timeline_rows.h"
#include "timeline/timeline_model.h"
#include "timeline/timeline_svg.h"

// The timeline of one heavily observed object, from rows to SVG text: the
// model (lanes, nights, the 2N-ready times, label layout) and the document.
// Target: 100,000 rows in at most 0.5 s.
namespace {

void BM_TimelineModelAndSvg(benchmark::State& state) {
  const auto rows = vemora::timeline::testing::synthetic_rows(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto timeline = vemora::timeline::build_timeline(rows);
    const std::string svg = vemora::timeline::render_timeline_svg(timeline, rows);
    bytes = svg.size();
    benchmark::DoNotOptimize(svg.data());
  }
  state.counters["svg_bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TimelineModelAndSvg)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TimelineModelOnly(benchmark::State& state) {
  const auto rows = vemora::timeline::testing::synthetic_rows(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(vemora::timeline::build_timeline(rows));
}
BENCHMARK(BM_TimelineModelOnly)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
