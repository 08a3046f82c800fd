// SPDX-License-Identifier: BSD-3-Clause
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/formats/elongation_memory.h"
#include "engine/formats/obs80.h"

namespace {

// Every non-blank line of the real obs80 files in the test data, in file order.
const std::vector<std::string>& real_lines() {
  // The files are read once and the lines shared by every benchmark, so the reading stays out of
  // the timings as long as the first call comes before the timed loop.
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VEMORA_TEST_DATA_DIR) + "/obs80")) {
      if (entry.path().extension() != ".md") files.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting keeps the line sequence the same from one
    // machine to the next.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
      // Binary mode leaves line ends as they are stored, and getline removes only the newline, so
      // lines of a CRLF file keep their carriage return.
      std::ifstream in(path, std::ios::binary);
      for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \r\n\t") != std::string::npos) out.push_back(line);
      }
    }
    return out;
  }();
  return lines;
}

std::vector<std::string> repeated_to(std::size_t count) {
  const auto& base = real_lines();
  std::vector<std::string> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) out.push_back(base[i % base.size()]);
  return out;
}

// Full reading of one line: query form, station, time, coordinates and the
// geometry with its recent-elongation lookup.
void BM_FromLine(benchmark::State& state) {
  // Cleared once, ahead of the loop: each benchmark starts from an empty memory, but later passes
  // over the same lines meet what earlier ones left there.
  vemora::_clear_recent_elongation_memory();
  const auto& lines = real_lines();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vemora::ParsedObs80::from_line(lines[i]));
    if (++i == lines.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  // Counts the nominal 80 columns of a line, not its stored length.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 80);
}
BENCHMARK(BM_FromLine);

// The same lines with one non-ASCII character each, read as code points.
void BM_FromLineNonAscii(benchmark::State& state) {
  vemora::_clear_recent_elongation_memory();
  // A copy, because the shared lines must stay unchanged for the other benchmarks.
  std::vector<std::string> lines = real_lines();
  // Swaps one byte at offset 56 for a two-byte UTF-8 character: the line grows by a byte while its
  // count of code points stays the same. A line shorter than 56 bytes would make replace throw.
  for (auto& line : lines) line.replace(56, 1, "\xC3\xA4");
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vemora::ParsedObs80::from_line(lines[i]));
    if (++i == lines.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_FromLineNonAscii);

void BM_UploadTest(benchmark::State& state) {
  const auto& lines = real_lines();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vemora::is_likely_upload_obs80_line(lines[i]));
    if (++i == lines.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_UploadTest);

// What a run does before it talks to WAMO: the upload filter and the
// duplicate count over a large paste.
void BM_FilterAndCountDuplicates(benchmark::State& state) {
  const auto lines = repeated_to(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto filtered = vemora::filter_uploadable_obs80_lines(lines);
    // Duplicates are counted only among the lines the filter let through.
    benchmark::DoNotOptimize(vemora::count_duplicate_upload_obs80_lines(filtered.first));
    benchmark::DoNotOptimize(filtered);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FilterAndCountDuplicates)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ParseSource(benchmark::State& state) {
  const auto lines = repeated_to(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // Cleared inside the loop, unlike in BM_FromLine, so each iteration parses from an empty
    // memory; the clearing is part of the measured time.
    vemora::_clear_recent_elongation_memory();
    benchmark::DoNotOptimize(vemora::parse_obs80_lines_from_source(lines));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ParseSource)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
