// SPDX-License-Identifier: BSD-3-Clause
#include "engine/run/writers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "base/ascii_text.h"
#include "base/atomic_file.h"
#include "engine/formats/obs80.h"
#include "engine/rows/wamo_text.h"
#include "engine/run/workflow.h"

namespace vemora {
namespace {

#ifdef _WIN32
constexpr std::string_view LINE_SEPARATOR = "\r\n";
#else
constexpr std::string_view LINE_SEPARATOR = "\n";
#endif

constexpr std::string_view CSV_RECORD_END = "\r\n";

// Writes what fill appends to a buffer, in pieces: a 100,000-row table held
// whole would double the memory of a large run just before it ends. The
// pieces go to a temporary file that replaces the target only when complete,
// so a run that dies or meets a full disk while writing leaves the previous
// file as it was, never one that mixes two runs.
class ChunkedFile {
 public:
  explicit ChunkedFile(const std::filesystem::path& path) : file_(path) { buffer_.reserve(CHUNK + 4096); }

  std::string& buffer() { return buffer_; }

  void flush_if_full() {
    if (buffer_.size() >= CHUNK) flush();
  }

  // Text made elsewhere, written after what is buffered without a copy.
  void write(std::string_view text) {
    flush();
    file_.write(text);
  }

  void close() {
    flush();
    file_.commit();
  }

 private:
  static constexpr std::size_t CHUNK = std::size_t{1} << 20;

  void flush() {
    file_.write(buffer_);
    buffer_.clear();
  }

  AtomicFile file_;
  std::string buffer_;
};

bool needs_quotes(std::string_view value) {
  std::size_t at = 0;
#if defined(__SSE2__)
  // Sixteen characters a step: a table's fields come to half a kilobyte per
  // row, and looking at them one by one was a third of writing the table.
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; at + 16 <= value.size(); at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value.data() + at));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, comma), _mm_cmpeq_epi8(chunk, quote)),
                                      _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
    if (_mm_movemask_epi8(hits) != 0) return true;
  }
#endif
  // A plain loop: find_first_of calls memchr on the set once per character.
  for (; at < value.size(); ++at) {
    const char c = value[at];
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

void append_field(std::string& out, std::string_view value, bool first) {
  if (!first) out += ',';
  if (!needs_quotes(value)) {
    out += value;
    return;
  }
  out += '"';
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_header(std::string& out) {
  bool first = true;
  for (std::string_view name : TABLE_CSV_HEADER) {
    append_field(out, name, first);
    first = false;
  }
  out += CSV_RECORD_END;
}

void append_row(std::string& out, const WamoMatchRow& row) {
  // Only the formatted fields get their own text; the row's texts are
  // appended where they are, not copied first.
  const std::string observed = _format_time_iso(row.observation_datetime);
  const std::string submitted = row.submission_iso();
  const std::string opposition = row.opposition_no ? std::to_string(*row.opposition_no) : std::string();
  const std::string elongation =
      row.observed_elongation_deg ? _format_elongation(*row.observed_elongation_deg) : std::string();
  const std::string distance = format_loser_distance(row.loser_distance_seconds);
  const std::string distance_seconds =
      row.loser_distance_seconds ? std::to_string(*row.loser_distance_seconds) : std::string();
  const std::string ready = row.discovery_ready_at ? _format_time_iso_offset(*row.discovery_ready_at) : std::string();
  const std::string reason = _table_reason(row.reason);
  const std::string_view fields[] = {
      observed,
      submitted,
      row.observation_night,
      row.source,
      row.wamo_code,
      row.identified_as.empty() ? row.iau_desig : row.identified_as,
      row.published_in_mps,
      row.station,
      opposition,
      elongation,
      row.is_discovery ? "1" : "0",
      distance,
      distance_seconds,
      ready,
      row.discovery_ready_nights,
      row.discovery_ready_same_night_multi_station ? "1" : "0",
      reason,
      row.input_line,
  };
  bool first = true;
  for (std::string_view field : fields) {
    append_field(out, field, first);
    first = false;
  }
  out += CSV_RECORD_END;
}

// The table's header and its first `count` rows.
void write_table_start(ChunkedFile& file, const std::vector<WamoMatchRow>& rows, std::size_t count) {
  append_header(file.buffer());
  for (std::size_t i = 0; i < count; ++i) {
    append_row(file.buffer(), rows[i]);
    file.flush_if_full();
  }
}

}  // namespace

std::string row_to_text_line(const WamoMatchRow& row) {
  const std::string_view decoded = row.status_decoded.empty() ? std::string_view("-") : row.status_decoded;
  const std::string stripped = _strip_timetag_prefix(_status_decoded_last_tab(decoded));
  const std::string_view text = ascii::trim_space(stripped);
  return text.empty() ? "-" : std::string(text);
}

bool rows_hold_identifiers(const std::vector<WamoMatchRow>& rows) {
  for (const auto& row : rows) {
    if (!row.identifier_kind.empty() && row.identifier_kind != "obs80") return true;
  }
  return false;
}

std::string detail_identifier_fields(const WamoMatchRow& row) {
  std::string out;
  auto field = [&out](std::string_view name, std::string_view value) {
    out += '\t';
    out += name;
    out += '=';
    for (char c : value) out += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
  };
  field("category", row.status_category);
  field("kind", row.identifier_kind);
  field("identifier", row.identifier);
  field("obsid", row.obs_id);
  if (!row.queue_name.empty()) field("queue", row.queue_name);
  if (!row.ack_submission_id.empty()) field("ack_submission_id", row.ack_submission_id);
  if (!row.ack_line.empty()) field("ack_line", row.ack_line);
  return out;
}

std::string result_text(const std::vector<WamoMatchRow>& rows, std::string_view trailer) {
  const bool identifiers = rows_hold_identifiers(rows);
  std::string out;
  out.reserve(rows.size() * 96 + trailer.size());
  for (const auto& row : rows) {
    out += row_to_text_line(row);
    if (identifiers) out += detail_identifier_fields(row);
    out += LINE_SEPARATOR;
  }
  out += trailer;
  return out;
}

std::string detail_file_section(std::string_view title, const std::vector<std::string>& lines) {
  if (lines.empty()) return {};
  std::string out(LINE_SEPARATOR);
  out += title;
  out += LINE_SEPARATOR;
  for (const auto& line : lines) {
    out += line;
    out += LINE_SEPARATOR;
  }
  return out;
}

std::string table_csv(const std::vector<WamoMatchRow>& rows) {
  std::string out;
  out.reserve(256 + rows.size() * 220);
  append_header(out);
  for (const auto& row : rows) append_row(out, row);
  return out;
}

std::filesystem::path write_result_text(const std::filesystem::path& path, const std::vector<WamoMatchRow>& rows,
                                        std::string_view trailer) {
  ChunkedFile file(path);
  const bool identifiers = rows_hold_identifiers(rows);
  for (const auto& row : rows) {
    file.buffer() += row_to_text_line(row);
    if (identifiers) file.buffer() += detail_identifier_fields(row);
    file.buffer() += LINE_SEPARATOR;
    file.flush_if_full();
  }
  file.buffer() += trailer;
  file.close();
  return path;
}

std::filesystem::path write_table_csv(const std::filesystem::path& path, const std::vector<WamoMatchRow>& rows) {
  ChunkedFile file(path);
  write_table_start(file, rows, rows.size());
  file.close();
  return path;
}

ResultFilePaths write_result_files(const std::filesystem::path& detail_path, const std::filesystem::path& table_path,
                                   const std::vector<WamoMatchRow>& rows, std::string_view detail_trailer) {
  // The helper's share of the table's rows: formatting a row for the table
  // costs some three times as much as for the detail file, so this thread's
  // part (the detail file and the table's last third) takes as long as the
  // helper's.
  const std::size_t head = rows.size() - rows.size() / 3;
  std::unique_ptr<ChunkedFile> table;
  std::exception_ptr table_error;
  std::thread helper;
  try {
    helper = std::thread([&] {
      try {
        auto file = std::make_unique<ChunkedFile>(table_path);
        write_table_start(*file, rows, head);
        table = std::move(file);
      } catch (...) {
        table_error = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    // no thread to be had: one file after the other
    return {write_result_text(detail_path, rows, detail_trailer), write_table_csv(table_path, rows)};
  }
  // The table's last rows wait in memory until the helper has written the first.
  std::string tail;
  std::exception_ptr tail_error;
  try {
    // Room for nearly every tail at once: grown by doubling, a large tail was
    // copied again and again into fresh memory. The row's own texts plus what
    // the formatted fields, separators and quotes take.
    std::size_t room = 0;
    for (std::size_t i = head; i < rows.size(); ++i) {
      const WamoMatchRow& row = rows[i];
      room += 192 + row.input_line.size() + row.reason.size() + row.observation_night.size() + row.source.size() +
              row.wamo_code.size() + row.identified_as.size() + row.iau_desig.size() + row.published_in_mps.size() +
              row.station.size() + row.discovery_ready_nights.size();
    }
    tail.reserve(room);
    for (std::size_t i = head; i < rows.size(); ++i) append_row(tail, rows[i]);
  } catch (...) {
    tail_error = std::current_exception();
  }
  // Each file is finished whatever befalls the other; the detail file's
  // failure is reported first.
  std::exception_ptr detail_error;
  try {
    write_result_text(detail_path, rows, detail_trailer);
  } catch (...) {
    detail_error = std::current_exception();
  }
  helper.join();
  if (!table_error) table_error = tail_error;
  if (!table_error) {
    try {
      table->write(tail);
      table->close();
    } catch (...) {
      table_error = std::current_exception();
    }
  }
  if (detail_error) std::rethrow_exception(detail_error);
  if (table_error) std::rethrow_exception(table_error);
  return {detail_path, table_path};
}

std::string build_summary_text(const WamoRunResult& result) {
  std::string out = "Input lines: " + std::to_string(result.total_input_count);
  out += "\nFound: " + std::to_string(result.matched_count);
  out += "\nNot found: " + std::to_string(result.not_found_count);
  out += "\nMalformed: " + std::to_string(result.malformed_count);
  out += "\nErrors: " + std::to_string(result.error_count);
  if (!result.discovery_summary.empty()) {
    out += "\nDiscovery";
    for (const auto& line : result.discovery_summary) out += "\n" + line;
  }
  if (!result.warnings.empty()) {
    out += "\nWarnings";
    for (const auto& warning : result.warnings) out += "\n" + warning;
  }
  return out;
}

std::string _format_elongation(double degrees) {
  // printf rounds the exact binary value, ties to even in the default mode.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.1f", degrees);
  return buf;
}

std::string _format_time_iso_offset(const UtcTime& value) {
  using namespace std::chrono;
  const auto day = floor<days>(value);
  const year_month_day date{day};
  const hh_mm_ss<microseconds> tod{value - day};
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                        static_cast<int>(tod.hours().count()), static_cast<int>(tod.minutes().count()),
                        static_cast<int>(tod.seconds().count()));
  if (tod.subseconds().count() != 0) {
    n += std::snprintf(buf + n, sizeof buf - n, ".%06lld", static_cast<long long>(tod.subseconds().count()));
  }
  std::snprintf(buf + n, sizeof buf - n, "+00:00");
  return buf;
}

std::string _csv_field(std::string_view value) {
  std::string out;
  append_field(out, value, true);
  return out;
}

std::string _table_reason(std::string_view reason) {
  if (reason.substr(0, MPC_CRITERION_PREFIX.size()) == MPC_CRITERION_PREFIX) {
    return std::string(ascii::trim_space(reason.substr(MPC_CRITERION_PREFIX.size())));
  }
  return std::string(reason);
}

}  // namespace vemora
