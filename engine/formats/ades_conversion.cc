// SPDX-License-Identifier: BSD-3-Clause
// ADES text to obs80 lines: PSV first, XML when PSV gives no record. A large
// XML document is read on this thread while its records are turned into
// lines on a second one; the lines come out as on one thread.

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/formats/ades.h"
#include "engine/formats/ades_fields.h"

namespace vemora {
namespace ades_detail {
namespace {

// From this size on an XML document is worth a second thread.
constexpr std::size_t PIPELINE_MIN_BYTES = std::size_t{1} << 20;
constexpr std::size_t BATCH_RECORDS = 64;
constexpr std::size_t QUEUED_BATCHES = 4;
// After this many XML records the size of the result is foreseen from the
// part of the document read so far and reserved at once.
constexpr std::size_t RECORDS_BEFORE_RESERVING = 256;

void append_skip_note(std::vector<std::string>& notes, std::size_t skipped) {
  std::string note(ADES_SKIPPED_NOTE_PREFIX);
  note += std::to_string(skipped);
  note += '.';
  notes.push_back(std::move(note));
}

// Records to lines, in the order the records take. Every line is followed
// by LF while converting; the last LF goes at the end.
class LineCollector {
 public:
  LineCollector(AdesLineStyle style, std::string_view text, AdesConversion& result)
      : writer_(style), text_(text), result_(result) {}

  void add_psv(const PsvHeader& header, const std::vector<std::string_view>& row) {
    values_.clear();
    for (std::size_t i : header.wanted) values_.offer(header.slots[i], header.names[i], row[i]);
    convert(result_.text);
  }

  void add_xml(std::span<const FieldView> fields, std::size_t place) {
    if (records_ == RECORDS_BEFORE_RESERVING) reserve(fields.front().name.data());
    values_.clear();
    for (const FieldView& field : fields) values_.offer(field.slot, field.name, field.value);
    if (place == starts_.size()) {
      starts_.push_back(result_.text.size());
      convert(result_.text);
      return;
    }
    // A record that goes in front of records already converted.
    std::string line;
    const std::size_t at = starts_[place];
    const std::size_t grown = convert(line) ? line.size() : 0;
    result_.text.insert(at, line);
    for (std::size_t i = place; i < starts_.size(); ++i) starts_[i] += grown;
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(place), at);
  }

  std::size_t records() const { return records_; }

 private:
  // Growing the result by doubling would copy it several times, and hold
  // the old and the new copy at once; a line takes 81 bytes.
  void reserve(const char* reached) {
    const auto read = static_cast<std::size_t>(reached - text_.data());
    if (reached < text_.data() || read == 0 || read > text_.size()) return;
    const double per_byte = static_cast<double>(result_.text.size() + 81) / static_cast<double>(read);
    result_.text.reserve(std::min(text_.size(), static_cast<std::size_t>(per_byte * 1.05 * text_.size())));
  }

  bool convert(std::string& out) {
    ++records_;
    if (!writer_.append(values_, out)) return false;
    out += '\n';
    ++result_.converted;
    return true;
  }

  SlotValues values_;
  Obs80LineWriter writer_;
  std::string_view text_;
  AdesConversion& result_;
  std::size_t records_ = 0;
  // Where each XML record's line starts, or would have started.
  std::vector<std::size_t> starts_;
};

// Records as the reader reports them, with copies of the values that do not
// point into the document (those decoded from references).
struct RecordBatch {
  std::vector<FieldView> fields;
  std::vector<std::size_t> ends;  // record i's fields end here
  std::vector<std::size_t> places;
  std::deque<std::string> owned;

  void add(std::span<const FieldView> record, std::size_t place, std::string_view text) {
    for (FieldView field : record) {
      if (field.value.data() < text.data() || field.value.data() + field.value.size() > text.data() + text.size()) {
        owned.emplace_back(field.value);
        field.value = owned.back();
      }
      fields.push_back(field);
    }
    ends.push_back(fields.size());
    places.push_back(place);
  }
  void clear() {
    fields.clear();
    ends.clear();
    places.clear();
    owned.clear();
  }
};

// A few batches between the two threads; emptied batches go back to the
// reader, so that their memory is used again.
class BatchQueue {
 public:
  // Waits while the queue is full; false once the converting side has stopped.
  bool push(RecordBatch&& batch) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return full_.size() < QUEUED_BATCHES || stopped_; });
    if (stopped_) return false;
    full_.push_back(std::move(batch));
    changed_.notify_all();
    return true;
  }
  // Waits for a batch; none once the reading side is done and all are taken.
  std::optional<RecordBatch> pop() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !full_.empty() || closed_; });
    if (full_.empty()) return std::nullopt;
    RecordBatch batch = std::move(full_.front());
    full_.pop_front();
    changed_.notify_all();
    return batch;
  }
  RecordBatch spare() {
    std::lock_guard lock(mutex_);
    if (spare_.empty()) return {};
    RecordBatch batch = std::move(spare_.back());
    spare_.pop_back();
    return batch;
  }
  void give_back(RecordBatch&& batch) {
    batch.clear();
    std::lock_guard lock(mutex_);
    spare_.push_back(std::move(batch));
  }
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }
  void stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<RecordBatch> full_;
  std::vector<RecordBatch> spare_;
  bool closed_ = false;
  bool stopped_ = false;
};

// The XML records read here and converted on a second thread; false when
// the text is no XML. Where no thread can be started, both run here.
bool convert_xml_on_two_threads(std::string_view text, LineCollector& lines) {
  BatchQueue queue;
  std::exception_ptr failure;
  std::thread converter;
  try {
    converter = std::thread([&] {
      try {
        while (std::optional<RecordBatch> batch = queue.pop()) {
          std::size_t begin = 0;
          for (std::size_t i = 0; i < batch->ends.size(); ++i) {
            const std::size_t end = batch->ends[i];
            lines.add_xml(std::span<const FieldView>(batch->fields.data() + begin, end - begin), batch->places[i]);
            begin = end;
          }
          queue.give_back(std::move(*batch));
        }
      } catch (...) {
        failure = std::current_exception();
        queue.stop();
      }
    });
  } catch (const std::system_error&) {
    return visit_xml_records(text, [&](std::span<const FieldView> fields, std::size_t place) {
      lines.add_xml(fields, place);
    });
  }
  // The converting thread reads the batches and the collector until it is
  // joined, also when reading fails with an exception.
  struct Join {
    BatchQueue& queue;
    std::thread& thread;
    ~Join() {
      queue.close();
      if (thread.joinable()) thread.join();
    }
  } join{queue, converter};

  RecordBatch batch;
  bool converting = true;
  const bool parsed = visit_xml_records(text, [&](std::span<const FieldView> fields, std::size_t place) {
    if (!converting) return;
    batch.add(fields, place, text);
    if (batch.ends.size() < BATCH_RECORDS) return;
    converting = queue.push(std::move(batch));
    batch = queue.spare();
  });
  if (converting && !batch.ends.empty()) queue.push(std::move(batch));
  queue.close();
  converter.join();
  if (failure) std::rethrow_exception(failure);
  return parsed;
}

}  // namespace
}  // namespace ades_detail

using namespace ades_detail;

AdesConversion convert_ades_text_to_obs80(std::string_view text, AdesLineStyle style) {
  AdesConversion result;
  LineCollector lines(style, text, result);
  visit_psv_records(text, false, [&](const PsvHeader& header, const std::vector<std::string_view>& row) {
    lines.add_psv(header, row);
  });
  std::size_t records = lines.records();
  if (records == 0) {
    const bool parsed =
        text.size() >= PIPELINE_MIN_BYTES
            ? convert_xml_on_two_threads(text, lines)
            : visit_xml_records(text, [&](std::span<const FieldView> fields, std::size_t place) {
                lines.add_xml(fields, place);
              });
    records = lines.records();
    // A fault late in a large document still means the text is no XML.
    if (!parsed) {
      records = 0;
      result.converted = 0;
      result.text.clear();
    }
  }
  if (!result.text.empty()) result.text.pop_back();

  if (records == 0) {
    result.text = std::string(text);
    return result;
  }
  if (result.converted == 0) {
    result.text = std::string(text);
    result.notes.emplace_back(ADES_NOTHING_CONVERTED_NOTE);
    return result;
  }
  result.notes.emplace_back(ADES_CONVERTED_NOTE);
  if (records > result.converted) append_skip_note(result.notes, records - result.converted);
  return result;
}

}  // namespace vemora
