// SPDX-License-Identifier: BSD-3-Clause
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/cache/response_cache.h"

#ifdef VEMORA_HAVE_MIMALLOC
#include <mimalloc.h>
#endif

namespace vemora {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const std::string URL = "https://wamo.test/api/wamo";

#ifdef VEMORA_HAVE_MIMALLOC
// As vemora_cli asks at start-up: these loads allocate hundreds of megabytes.
const bool large_pages = [] {
  // Set during static initialization, ahead of main, so the option is in force before the
  // benchmarks allocate their loads.
  mi_option_set_enabled(mi_option_large_os_pages, true);
  return true;
}();
#endif

std::string obs_line(int i) {
  // The offset keeps the number seven digits wide, so the columns after it do not move: i = 42
  // gives 1000042. Each i gives a different line and so a cache key of its own.
  std::string number = std::to_string(1000000 + i);
  return ("    K14A" + number + "  C2014 01 01.26257 05 32 35.55 +13 59 45.0          19.1 Vq~0yn5G96").substr(0, 80);
}

// A real one-line WAMO answer (one found record) with the line swapped in.
json answer_for(const std::string& line) {
  // Read and parsed once, on the first call; later calls only copy from it, so file access stays
  // out of the repeated work.
  static const json item = [] {
    std::ifstream in(std::string(VEMORA_TEST_DATA_DIR) + "/wamo_client/found_obs80_item.json");
    return json::parse(in);
  }();
  // A copy of the first record in the fixture's first list, so the two fields changed below leave
  // the shared item as it was.
  json record = item.begin().value()[0];
  record["obs80"] = line;
  record["status_decoded"] = line + " (JueAhg010000566w0100000Te) has been identified as (29149) and published in MPS   145016.";
  return {{"found", json::array({{{line, json::array({record})}}})},
          {"malformed", json::array()},
          {"not_found", json::array()}};
}

// Gives one benchmark a cache file of its own. Only one may be alive at a time: a second in the
// same process would use the same directory and delete the first one's file.
class TempCache {
 public:
  TempCache() {
    // The process id keeps two bench processes running side by side out of each other's directory.
    dir_ = fs::temp_directory_path() / ("vemora_cache_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    configure_wamo_cache((dir_ / "wamo_cache.sqlite").string(), true, false);
  }
  ~TempCache() {
    // The settings go back first, so they no longer name the directory when it is deleted.
    reset_wamo_cache_settings();
    fs::remove_all(dir_);
  }

 private:
  fs::path dir_;
};

// Stores count one-line answers and gives the line groups to look them up by.
std::vector<std::vector<std::string>> fill_cache(int count) {
  std::vector<std::vector<std::string>> groups;
  std::vector<WamoCacheEntry> entries;
  for (int i = 0; i < count; ++i) {
    groups.push_back({obs_line(i)});
    entries.push_back({{obs_line(i)}, answer_for(obs_line(i))});
    // Saving every 5,000 entries keeps the answers of a large fill from all being held in memory
    // at once.
    if (entries.size() == 5000) {
      save_wamo_cache_payloads("single", URL, entries);
      entries.clear();
    }
  }
  // Saves the remainder. For 100,000 lines the loop has already saved 20 full batches and this
  // list is empty.
  save_wamo_cache_payloads("single", URL, entries);
  return groups;
}

// range(0) lines cached, looked up range(1) at a time (the whole set when 0),
// as the run workflow asks per batch segment.
void BM_LoadCachedSingleLines(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int segment = state.range(1) > 0 ? static_cast<int>(state.range(1)) : count;
  TempCache cache;
  const std::vector<std::vector<std::string>> groups = fill_cache(count);
  for (auto _ : state) {
    for (int start = 0; start < count; start += segment) {
      // The min keeps the last part inside the list when the segment does not divide count evenly.
      std::vector<std::vector<std::string>> part(groups.begin() + start, groups.begin() + std::min(count, start + segment));
      auto found = load_wamo_cache_payloads("single", URL, part);
      if (!found.back()) state.SkipWithError("entry missing");
      benchmark::DoNotOptimize(found);
    }
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadCachedSingleLines)->Args({100000, 0})->Args({100000, 1000})->Unit(benchmark::kMillisecond)->UseRealTime();

// The run workflow's way: one lookup read in pieces of range(1) lines, each
// payload handed on as soon as it is parsed and dropped after use, so the
// answers are never all held at once.
void BM_LoadCachedSingleLinesHandedOn(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int piece = static_cast<int>(state.range(1));
  TempCache cache;
  const std::vector<std::vector<std::string>> groups = fill_cache(count);
  for (auto _ : state) {
    // Atomic, so the sum holds even if the callback is run from more than one thread.
    std::atomic<std::size_t> items{0};
    WamoCacheLookup lookup("single", URL, groups.size());
    for (int start = 0; start < count; start += piece) {
      std::vector<std::vector<std::string>> part(groups.begin() + start, groups.begin() + std::min(count, start + piece));
      auto found = lookup.load_each(part, [&items](std::size_t, nlohmann::json&& payload) {
        items += payload["found"].size();
      });
      if (!found.back()) state.SkipWithError("entry missing");
    }
    // Each stored answer has one entry under "found", so the sum must come out at exactly count.
    if (items != static_cast<std::size_t>(count)) state.SkipWithError("payload missing");
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadCachedSingleLinesHandedOn)->Args({100000, 2000})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StoreBatchAnswerLinesInOneTransaction(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TempCache cache;
  // Runs on across iterations so that no line is stored twice: with count 1000 the first pass
  // stores 0 to 999, the second 1000 to 1999.
  int next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<WamoCacheEntry> entries;
    for (int i = 0; i < count; ++i, ++next) entries.push_back({{obs_line(next)}, answer_for(obs_line(next))});
    state.ResumeTiming();
    save_wamo_cache_payloads("single", URL, entries);
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StoreBatchAnswerLinesInOneTransaction)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// For contrast: one connection, transaction and sync per line.
void BM_StoreLinesOneByOne(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TempCache cache;
  int next = 0;
  for (auto _ : state) {
    // The answers are built on the clock here, unlike in the one-transaction benchmark above.
    for (int i = 0; i < count; ++i, ++next) save_wamo_cache_payload("single", URL, {obs_line(next)}, answer_for(obs_line(next)));
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StoreLinesOneByOne)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace vemora
