// SPDX-License-Identifier: BSD-3-Clause
// ADES to obs80 throughput on real submissions repeated to size, with the peak
// heap use of one conversion relative to the input size.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/formats/ades.h"

namespace {

// Heap use is only counted around the one conversion that measures it, so the
// timed runs pay nothing for it. The benchmarks run on one thread.
bool counting = false;
std::size_t live_bytes = 0;
std::size_t peak_bytes = 0;

void note_allocation(std::size_t size) {
  if (!counting) return;
  live_bytes += size;
  peak_bytes = std::max(peak_bytes, live_bytes);
}

// Every block carries its size in front so that frees can be counted.
void* counted_malloc(std::size_t size) {
  auto* block = static_cast<std::size_t*>(std::malloc(size + 16));
  if (block == nullptr) return nullptr;
  block[0] = size;
  note_allocation(size);
  return reinterpret_cast<char*>(block) + 16;
}

void counted_free(void* pointer) {
  if (pointer == nullptr) return;
  auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(pointer) - 16);
  if (counting) live_bytes -= std::min(live_bytes, block[0]);
  std::free(block);
}

std::string read_data(const std::string& relative) {
  std::ifstream in(std::string(VEMORA_TEST_DATA_DIR) + "/ades/" + relative, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The G96 survey file: its header block once, its 92 records repeated.
std::string psv_input(std::size_t records, std::size_t& actual) {
  const std::string file = read_data("G96_20131004_1A_N20016_01_0001.mpcd.xml.psv");
  const std::size_t table = file.find("trkSub |");
  const std::size_t body = file.find('\n', table) + 1;
  const std::string head = file.substr(0, body);
  const std::string rows = file.substr(body);
  const std::size_t per_copy = 92;
  std::string text = head;
  actual = 0;
  while (actual < records) {
    text += rows;
    actual += per_copy;
  }
  return text;
}

// An XML file with the run from the first `element` to the end of the last
// one repeated inside the document, `per_copy` records each time.
std::string repeated_xml(const std::string& name, const std::string& element, std::size_t per_copy,
                         std::size_t records, std::size_t& actual) {
  const std::string file = read_data(name);
  const std::size_t first = file.find("<" + element + ">");
  const std::size_t last = file.rfind("</" + element + ">") + element.size() + 3;
  const std::string run = file.substr(first, last - first) + "\n  ";
  std::string text = file.substr(0, first);
  actual = 0;
  while (actual < records) {
    text += run;
    actual += per_copy;
  }
  text += file.substr(last);
  return text;
}

// The K20Q04A file: its 12 optical elements repeated inside one document.
std::string xml_input(std::size_t records, std::size_t& actual) {
  return repeated_xml("pairs/K20Q04A_test.xml", "optical", 12, records, actual);
}

// The T12 file as `vemora_cli --convert-ades` meets it in the field: its
// obsBlock (a full obsContext and four records) repeated.
std::string t12_xml_input(std::size_t records, std::size_t& actual) {
  return repeated_xml("T12_2022KW_obs.xml", "obsBlock", 4, records, actual);
}

// The same records as one PSV table.
std::string t12_psv_input(std::size_t records, std::size_t& actual) {
  const auto rows = vemora::_ades_xml_rows(read_data("T12_2022KW_obs.xml"));
  std::vector<std::string> names;
  for (const auto& row : rows) {
    for (const auto& [name, value] : row) {
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
  std::string text = "# version=2017\n";
  for (std::size_t i = 0; i < names.size(); ++i) text += (i > 0 ? "|" : "") + names[i];
  text += '\n';
  std::string table;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) table += '|';
      for (const auto& [name, value] : row) {
        if (name == names[i]) table += value;
      }
    }
    table += '\n';
  }
  actual = 0;
  while (actual < records) {
    text += table;
    actual += rows.size();
  }
  return text;
}

void run(benchmark::State& state, const std::string& text, std::size_t records,
         vemora::AdesLineStyle style = vemora::AdesLineStyle::WAMO_QUERY) {
  std::size_t converted = 0;
  for (auto _ : state) {
    const vemora::AdesConversion result = vemora::convert_ades_text_to_obs80(text, style);
    converted = result.converted;
    benchmark::DoNotOptimize(result.text.data());
  }
  if (converted != records) state.SkipWithError("not every record converted");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));

  live_bytes = 0;
  peak_bytes = 0;
  counting = true;
  {
    const vemora::AdesConversion result = vemora::convert_ades_text_to_obs80(text, style);
    benchmark::DoNotOptimize(result.text.data());
  }
  counting = false;
  state.counters["peak_heap_per_input_byte"] = static_cast<double>(peak_bytes) / static_cast<double>(text.size());
}

void BM_AdesPsvToObs80(benchmark::State& state) {
  std::size_t records = 0;
  const std::string text = psv_input(static_cast<std::size_t>(state.range(0)), records);
  run(state, text, records);
}
BENCHMARK(BM_AdesPsvToObs80)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AdesXmlToObs80(benchmark::State& state) {
  std::size_t records = 0;
  const std::string text = xml_input(static_cast<std::size_t>(state.range(0)), records);
  run(state, text, records);
}
BENCHMARK(BM_AdesXmlToObs80)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AdesT12XmlToObs80(benchmark::State& state) {
  std::size_t records = 0;
  const std::string text = t12_xml_input(static_cast<std::size_t>(state.range(0)), records);
  run(state, text, records);
}
BENCHMARK(BM_AdesT12XmlToObs80)->Arg(20000)->Unit(benchmark::kMillisecond);

// The same file in the columns `vemora_cli --convert-ades` writes.
void BM_AdesT12XmlToMpcObs80(benchmark::State& state) {
  std::size_t records = 0;
  const std::string text = t12_xml_input(static_cast<std::size_t>(state.range(0)), records);
  run(state, text, records, vemora::AdesLineStyle::MPC_TOOLS);
}
BENCHMARK(BM_AdesT12XmlToMpcObs80)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_AdesT12PsvToObs80(benchmark::State& state) {
  std::size_t records = 0;
  const std::string text = t12_psv_input(static_cast<std::size_t>(state.range(0)), records);
  run(state, text, records);
}
BENCHMARK(BM_AdesT12PsvToObs80)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(std::size_t size) {
  void* pointer = counted_malloc(size);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}
void operator delete(void* pointer) noexcept { counted_free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { counted_free(pointer); }
