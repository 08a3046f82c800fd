// SPDX-License-Identifier: BSD-3-Clause
// Decoding WAMO's keyed answer for a whole batch into rows: the per-batch
// cost the run workflow pays after every request, before any geometry.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/wamo/match_decode.h"
#include "engine/formats/obs80.h"
#include "engine/wamo/wamo_id.h"

namespace vemora {
namespace {

using nlohmann::json;

constexpr int BATCH_LINES = 1000;

// Distinct 80-column lines in the shape of the MPC's archived lines.
std::vector<std::string> batch_lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < BATCH_LINES; ++i) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer,
                  "%05d         C2005 10 %02d.%05d 02 57 %05.2f +09 01 %04.1f          16.5 Vro5016703", 29149 + i,
                  1 + i % 28, (i * 379) % 100000, (i % 6000) / 100.0, (i % 600) / 10.0);
    lines.emplace_back(buffer);
  }
  return lines;
}

std::string obsid(int i) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "JueAhg010000566w01%07d", i);
  return buffer;
}

// One record per line, as the service sends it: {line: [record]} entries.
json keyed_answer(const std::vector<std::string>& lines) {
  json found = json::array();
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const std::string& line = lines[i];
    json record = {
        {"iau_desig", std::to_string(29149 + i)},
        {"input_type", "obs80"},
        {"obs80", line},
        {"obsid", obsid(i)},
        {"obssubid", nullptr},
        {"ref", "MPS   145016"},
        {"status", "P"},
        {"status_decoded", line + " (" + obsid(i) + ") has been identified as (" + std::to_string(29149 + i) +
                               ") and published in MPS   145016."},
        {"submission_block_id", "2005-10-10T11:25:48.001_0000566w_01"},
        {"submission_id", "2005-10-10T11:25:48.001_0000566w"},
    };
    found.push_back({{line, json::array({record})}});
  }
  return {{"found", found}, {"malformed", json::array()}, {"not_found", json::array()}};
}

// Lines sent in one batch, answered keyed by each echoed line: the lookup
// maps every key to its line, each record becomes a row, then the WAMO-ID
// pass runs over the rows.
void BM_KeyedBatchAnswerToRows(benchmark::State& state) {
  std::vector<ParsedObs80> parsed;
  for (const std::string& line : batch_lines()) parsed.push_back(ParsedObs80::from_line(line));
  json payload = keyed_answer(batch_lines());
  std::size_t row_count = 0;
  for (auto _ : state) {
    BatchLineLookup lookup = _build_batch_line_lookup(parsed);
    std::vector<WamoMatchRow> rows;
    rows.reserve(parsed.size());
    for (const json* entry : _coerce_entries(payload["found"])) {
      for (auto it = entry->begin(); it != entry->end(); ++it) {
        if (!_looks_like_batch_obs80_key(it.key(), lookup)) continue;
        BatchKeyTarget target = _target_line_for_batch_key(it.key(), lookup);
        for (const json* item : _coerce_entries(it.value())) {
          for (WamoMatchRow& row : _row_from_payload_item(target.line(), *item, "found")) {
            rows.push_back(std::move(row));
          }
        }
      }
    }
    _apply_wamo_id_pass(rows);
    row_count = rows.size();
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows"] = static_cast<double>(row_count);
  state.SetItemsProcessed(state.iterations() * BATCH_LINES);
}
BENCHMARK(BM_KeyedBatchAnswerToRows)->Unit(benchmark::kMillisecond);

// The same answer given to the one-line decoder: every key that is not the
// queried line is read as a line of its own.
void BM_KeyedAnswerThroughLineDecoder(benchmark::State& state) {
  std::vector<std::string> lines = batch_lines();
  ParsedObs80 queried = ParsedObs80::from_line(lines.front());
  json payload = keyed_answer(lines);
  std::size_t row_count = 0;
  for (auto _ : state) {
    std::vector<WamoMatchRow> rows = _extract_payload_rows(queried, payload);
    _apply_wamo_id_pass(rows);
    row_count = rows.size();
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows"] = static_cast<double>(row_count);
  state.SetItemsProcessed(state.iterations() * BATCH_LINES);
}
BENCHMARK(BM_KeyedAnswerThroughLineDecoder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemora
