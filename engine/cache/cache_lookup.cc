// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/response_cache.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/cache/answer_freshness.h"
#include "engine/cache/cache_internal.h"
#include "engine/cache/cache_row_directory.h"
#include "engine/cache/packed_text.h"

namespace vemora {
using namespace cache_detail;

namespace {

// The chunk sizes a lookup asks for rows in; the last is a full chunk.
constexpr std::array<std::size_t, 6> LOOKUP_SIZES = {16, 32, 64, 128, 256, CACHE_LOOKUP_CHUNK};

// Rows are asked for by key, or by rowid where a RowDirectory knows them. A
// file no program has upgraded yet has no final flag: its rows are judged.
std::string lookup_sql(std::string_view column, std::size_t key_count, bool judged_column) {
  std::string sql = "SELECT key_hash, request_json_z, response_json_z, last_used_at, ";
  sql += judged_column ? "answer_final" : "NULL";
  sql +=
      " FROM wamo_cache "
      "WHERE schema_version = ?1 AND api_version = ?2 AND api_url = ?3 AND kind = ?4 AND ";
  sql += column;
  sql += " IN (";
  for (std::size_t i = 0; i < key_count; ++i) sql += i == 0 ? "?" : ", ?";
  sql += ")";
  return sql;
}

// How a row found for a lookup is served, from its final flag and storing
// time alone: final and young answers as they are, old ones only in
// cache-only mode (marked so), and rows of files written before the flag
// existed once their answer has been judged.
struct RowAge {
  char mark = FOUND_IN_CACHE;  // what found[] gets for the row's groups
  bool judge = false;
  std::optional<UtcTime> stored_at;
};

struct FreshnessCheck {
  UtcTime now;
  std::chrono::seconds max_age;
  bool serve_stale;  // cache-only mode

  // None: the row is not served.
  std::optional<RowAge> age_of(const Statement& query) const {
    if (!query.is_null(4) && query.column_int64(4) == 1) return RowAge{};
    RowAge age;
    age.stored_at = parse_cache_time(query.column_text(3));
    if (query.is_null(4)) {
      age.judge = true;
      return age;
    }
    return serve(cache_freshness(false, age.stored_at, now, max_age), age);
  }

  std::optional<RowAge> serve(CacheFreshness freshness, RowAge age) const {
    if (freshness != CacheFreshness::kStale) return age;
    if (!serve_stale) return std::nullopt;
    age.mark = FOUND_IN_CACHE_STALE;
    return age;
  }
};

// Judgments of rows stored before the flag existed, written back once the
// lookup lets go of its snapshot, so each such row is judged only once.
struct Judgments {
  std::mutex mutex;
  std::vector<CacheJudgment> made;

  void add(CacheJudgment judgment) {
    std::lock_guard lock(mutex);
    made.push_back(std::move(judgment));
  }
};

// What one load_each call decodes into.
struct LookupCall {
  const std::vector<GroupRequest>* groups;
  const WamoCacheLookup::TextSink* take_text;  // may be null
  const WamoCacheLookup::PayloadSink* take;
  std::vector<char>* found;  // one byte per group: threads never share one
  FreshnessCheck freshness;
  Judgments* judgments;
};

// Rows read for a lookup, waiting to be unpacked and checked: the blobs of a
// whole group of rows share one buffer, so handing rows to another thread
// costs one hand-over, not one per row.
struct FetchedRows {
  struct Row {
    const std::vector<std::size_t>* groups;
    std::size_t request_at, request_size, response_at, response_size;
    RowAge age;
  };
  const LookupCall* call = nullptr;
  std::string bytes;
  std::vector<Row> rows;
};

// Unpacking and parsing cost several times what reading the row costs, so a
// large lookup hands rows to worker threads while this thread keeps reading.
// Rows have distinct keys, so no two of them fill the same result slot. The
// workers live as long as the lookup: a run reads its cache in many pieces,
// and starting threads and growing their buffers anew for each piece showed.
class RowDecoder {
 public:
  RowDecoder() = default;
  ~RowDecoder() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    for (auto& worker : workers_) worker.join();
  }
  RowDecoder(const RowDecoder&) = delete;
  RowDecoder& operator=(const RowDecoder&) = delete;

  // Starts helpers for a call of that many rows, once; with fewer rows (or
  // no threads to be had) this thread decodes everything itself.
  void prepare(std::size_t expected_rows) {
    if (started_ || expected_rows < PARALLEL_MIN_ROWS) return;
    started_ = true;
    unsigned cores = std::thread::hardware_concurrency();
    std::size_t wanted = cores > 1 ? std::min(cores, 4u) - 1 : 0;
    try {
      for (std::size_t i = 0; i < wanted; ++i) workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      // the threads started so far do their share
    }
  }

  // The views need only last for the call.
  void add(const LookupCall& call, const std::vector<std::size_t>* groups, std::string_view request_z,
           std::string_view response_z, const RowAge& age) {
    if (workers_.empty()) {
      decode(call, groups, request_z, response_z, age, local_);
      return;
    }
    if (pending_.rows.empty()) {
      pending_.call = &call;
      pending_.bytes = take_spare_buffer();
      pending_.rows.reserve(HANDOVER_ROWS);
    }
    FetchedRows::Row row{groups, pending_.bytes.size(), request_z.size(), 0, response_z.size(), age};
    pending_.bytes.append(request_z);
    row.response_at = pending_.bytes.size();
    pending_.bytes.append(response_z);
    pending_.rows.push_back(row);
    // Handed over in groups: a wake-up per row cost more system time than
    // the decoding it moved.
    if (pending_.rows.size() >= HANDOVER_ROWS || pending_.bytes.size() >= HANDOVER_BYTES) hand_over();
  }

  bool parallel() const { return !workers_.empty(); }

  // Hands the rows read so far to the workers without waiting for a full group.
  void flush() {
    if (!workers_.empty()) hand_over();
  }

  // Decodes what is left on this thread too and returns once every row of
  // the call is done, also when the reading stopped early.
  void finish_call() {
    if (workers_.empty()) return;
    hand_over();
    while (true) {
      FetchedRows taken;
      {
        std::unique_lock lock(mutex_);
        if (queue_.empty()) {
          done_.wait(lock, [this] { return in_progress_ == 0; });
          return;
        }
        taken = take_queued();
      }
      decode_taken(std::move(taken), local_);
    }
  }

 private:
  static constexpr std::size_t PARALLEL_MIN_ROWS = 256;
  static constexpr std::size_t HANDOVER_ROWS = 16;
  static constexpr std::size_t HANDOVER_BYTES = 16 * 1024;
  // The reading runs ahead of the decoding, so a piece of a few thousand
  // rows can have a hundred groups queued at once; each keeps its buffer.
  static constexpr std::size_t SPARE_BUFFERS = 256;

  struct Scratch {
    Inflater inflater;
    std::string request_buffer;
    std::string response_buffer;
  };

  void hand_over() {
    if (pending_.rows.empty()) return;
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(pending_));
    }
    pending_ = FetchedRows();
    ready_.notify_one();
  }

  // Hand-over buffers go round instead of being allocated for each group:
  // fresh memory is slow to touch here.
  std::string take_spare_buffer() {
    std::string buffer;
    {
      std::lock_guard lock(mutex_);
      if (!spare_.empty()) {
        buffer = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    buffer.clear();
    if (buffer.capacity() < HANDOVER_BYTES + 4096) buffer.reserve(HANDOVER_BYTES + 4096);
    return buffer;
  }

  // With mutex_ held and the queue not empty.
  FetchedRows take_queued() {
    FetchedRows taken = std::move(queue_.front());
    queue_.pop_front();
    ++in_progress_;
    return taken;
  }

  // Decodes rows taken from the queue, then gives their buffer back.
  void decode_taken(FetchedRows&& taken, Scratch& scratch) {
    decode_all(taken, scratch);
    std::lock_guard lock(mutex_);
    if (spare_.size() < SPARE_BUFFERS && taken.bytes.capacity() <= 4 * HANDOVER_BYTES) {
      spare_.push_back(std::move(taken.bytes));
    }
    --in_progress_;
    if (in_progress_ == 0 && queue_.empty()) done_.notify_all();
  }

  void work() {
    Scratch scratch;
    while (true) {
      FetchedRows taken;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !queue_.empty() || stopping_; });
        if (queue_.empty()) return;
        taken = take_queued();
      }
      decode_taken(std::move(taken), scratch);
    }
  }

  void decode_all(const FetchedRows& taken, Scratch& scratch) {
    std::string_view bytes = taken.bytes;
    for (const auto& row : taken.rows) {
      decode(*taken.call, row.groups, bytes.substr(row.request_at, row.request_size),
             bytes.substr(row.response_at, row.response_size), row.age, scratch);
    }
  }

  static void decode(const LookupCall& call, const std::vector<std::size_t>* groups, std::string_view request_z,
                     std::string_view response_z, RowAge age, Scratch& scratch) {
    try {
      // The stored request is followed along the one asked for without
      // unpacking it; only when that cannot tell is it unpacked and compared.
      std::optional<std::string_view> request_text;
      auto matches = [&](const GroupRequest& group) {
        if (packed_text_is(request_z, group.request_text)) return true;
        if (!request_text) request_text = scratch.inflater.unpack(request_z, scratch.request_buffer);
        return request_matches(group, *request_text);
      };
      // Nearly always one group per row: no list to build for it.
      std::size_t first_match = SIZE_MAX;
      std::vector<std::size_t> more;
      for (std::size_t index : *groups) {
        if (!matches((*call.groups)[index])) continue;
        if (first_match == SIZE_MAX) {
          first_match = index;
        } else {
          more.push_back(index);
        }
      }
      if (first_match == SIZE_MAX) return;
      const std::string_view text = scratch.inflater.unpack(response_z, scratch.response_buffer);
      // A row not judged yet needs its answer's tree to be judged.
      if (call.take_text != nullptr && !age.judge) {
        // Groups whose text the caller takes need no tree.
        std::size_t kept = 0;
        for (std::size_t index : more) {
          if (!hand_over_text(call, index, text, age.mark)) more[kept++] = index;
        }
        more.resize(kept);
        if (hand_over_text(call, first_match, text, age.mark)) {
          if (more.empty()) return;
          first_match = more.back();
          more.pop_back();
        }
      }
      nlohmann::json response = parse_packed_text(text);
      if (!response.is_object()) return;
      if (age.judge) {
        const GroupRequest& group = (*call.groups)[first_match];
        const bool final =
            age.stored_at && is_final_answer(response, request_observation_time(group.normalized), *age.stored_at);
        if (age.stored_at) call.judgments->add({group.key, format_cache_time(*age.stored_at), final});
        const std::optional<RowAge> served = call.freshness.serve(
            cache_freshness(final, age.stored_at, call.freshness.now, call.freshness.max_age), age);
        if (!served) return;
        age = *served;
      }
      for (std::size_t index : more) hand_over_payload(call, index, nlohmann::json(response), age.mark);
      hand_over_payload(call, first_match, std::move(response), age.mark);
    } catch (const std::exception&) {
      // a damaged row costs only its own groups
    }
  }

  static bool hand_over_text(const LookupCall& call, std::size_t group, std::string_view text, char mark) {
    try {
      if (!(*call.take_text)(group, text)) return false;
      (*call.found)[group] = mark;
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  // A sink that fails for one group leaves the others of the row alone.
  static void hand_over_payload(const LookupCall& call, std::size_t group, nlohmann::json&& payload, char mark) {
    try {
      (*call.take)(group, std::move(payload));
      (*call.found)[group] = mark;
    } catch (const std::exception&) {
      // counted as not found
    }
  }

  bool started_ = false;
  Scratch local_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable done_;
  std::deque<FetchedRows> queue_;
  std::vector<std::string> spare_;
  std::size_t in_progress_ = 0;
  bool stopping_ = false;
  FetchedRows pending_;
  std::vector<std::thread> workers_;
};

}  // namespace

std::optional<nlohmann::json> load_wamo_cache_payload(std::string_view kind, std::string_view api_url,
                                                      const std::vector<std::string>& lines) {
  auto found = load_wamo_cache_payloads(kind, api_url, {lines});
  return std::move(found.front());
}

struct WamoCacheLookup::State {
  std::string kind;
  std::string api_url;
  std::size_t expected_groups = 0;
  std::filesystem::path path;
  std::optional<Database> db;
  bool mapped = false;
  bool judged_column = false;
  Judgments judgments;
  std::optional<Transaction> snapshot;
  std::optional<RowDirectory> directory;
  // Whether the directory was made in the present snapshot. Only then is a
  // key it lacks surely not in the table; a directory from an earlier
  // snapshot misses what was stored since, so what it cannot place is asked
  // for by key.
  bool directory_current = false;
  // One statement per chunk size and column, prepared when first needed: a
  // shorter chunk leaves its spare slots NULL, which matches no key, but its
  // IN list is still built in full, and parsing 500 placeholders per chunk
  // cost as much as reading the rows.
  std::array<Statement, LOOKUP_SIZES.size()> by_key;
  std::array<Statement, LOOKUP_SIZES.size()> by_rowid;

  // The connection and, for a large lookup, the mapping: made by the first
  // piece for all of them.
  void connect(std::size_t groups) {
    path = get_wamo_cache_db_path();
    db.emplace(open_cache(path, false));
    judged_column = has_column(*db, "wamo_cache", "answer_final");
    // Keys are spread evenly over the key index, so every piece of a large
    // lookup touches most of its pages: kept in memory, they are read once.
    db->exec("PRAGMA cache_size=-16384");
    // Rows are spread over the whole file too, and a large lookup reads most
    // of its pages; a small one would spend more on setting up the mapping
    // than it saves.
    if (std::max(expected_groups, groups) >= CACHE_MAP_MIN_GROUPS) {
      mapped = read_through_mapping_if_local(*db, drive_type_of(path));
    }
  }

  // The read snapshot and, where it pays and none is kept from an earlier
  // snapshot, the row directory.
  void begin_snapshot(std::size_t groups) {
    snapshot.emplace(*db, Transaction::Kind::kDeferred);
    if (!directory && RowDirectory::pays_off(*db, std::max(expected_groups, groups))) {
      directory.emplace(*db);
      directory_current = true;
    }
  }

  void end_snapshot() {
    if (!snapshot) return;
    snapshot->commit();
    snapshot.reset();
    directory_current = false;
    write_judgments();
  }

  // Outside the snapshot: our own read lock would keep the write waiting.
  void write_judgments() noexcept {
    std::vector<CacheJudgment> made;
    {
      std::lock_guard lock(judgments.mutex);
      made.swap(judgments.made);
    }
    if (!made.empty()) store_cache_judgments(path, made);
  }

  // After a failure: the next piece starts from nothing.
  void disconnect() noexcept {
    for (auto* family : {&by_key, &by_rowid}) {
      for (auto& query : *family) query = Statement();
    }
    snapshot.reset();
    directory.reset();
    directory_current = false;
    db.reset();
    mapped = false;
  }

  Statement& query_for(bool rowids, std::size_t keys) {
    std::size_t size = 0;
    while (LOOKUP_SIZES[size] < keys) ++size;
    Statement& query = (rowids ? by_rowid : by_key)[size];
    if (query.get() == nullptr) {
      query = db->prepare(lookup_sql(rowids ? "rowid" : "key_hash", LOOKUP_SIZES[size], judged_column));
    }
    return query;
  }
  // Last, so its workers stop before anything they could touch goes away.
  std::unique_ptr<RowDecoder> decoder;
};

WamoCacheLookup::WamoCacheLookup(std::string_view kind, std::string_view api_url, std::size_t expected_groups)
    : state_(std::make_unique<State>()) {
  state_->kind = std::string(kind);
  state_->api_url = std::string(api_url);
  state_->expected_groups = expected_groups;
}

WamoCacheLookup::~WamoCacheLookup() {
  if (!state_) return;
  try {
    for (auto* family : {&state_->by_key, &state_->by_rowid}) {
      for (auto& query : *family) query = Statement();
    }
    state_->end_snapshot();
  } catch (const std::exception&) {
    // a read snapshot that cannot end cleanly is rolled back with its connection
  }
  state_->write_judgments();
}

WamoCacheLookup::WamoCacheLookup(WamoCacheLookup&&) noexcept = default;

void WamoCacheLookup::release_snapshot() {
  if (!state_) return;
  try {
    state_->end_snapshot();
  } catch (const std::exception&) {
    state_->disconnect();
  }
}

std::vector<std::optional<nlohmann::json>> WamoCacheLookup::load(
    const std::vector<std::vector<std::string>>& line_groups) {
  std::vector<std::optional<nlohmann::json>> results(line_groups.size());
  load_each(line_groups, [&results](std::size_t group, nlohmann::json&& payload) { results[group] = std::move(payload); });
  return results;
}

std::vector<char> WamoCacheLookup::load_each(const std::vector<std::vector<std::string>>& line_groups,
                                             const PayloadSink& take) {
  return load_each(line_groups, TextSink(), take);
}

std::vector<char> WamoCacheLookup::load_each(const std::vector<std::vector<std::string>>& line_groups,
                                             const TextSink& take_text, const PayloadSink& take) {
  std::vector<char> found(line_groups.size(), 0);
  State& state = *state_;
  if (line_groups.empty() || !is_wamo_cache_enabled()) return found;
  try {
    // The settings may name another database by now.
    if (state.db && get_wamo_cache_db_path() != state.path) state.disconnect();
    if (!state.db) state.connect(line_groups.size());
    if (!state.snapshot) state.begin_snapshot(line_groups.size());
    if (!state.decoder) state.decoder = std::make_unique<RowDecoder>();
    RowDecoder& decoder = *state.decoder;
    decoder.prepare(std::max(state.expected_groups, line_groups.size()));

    // Reserved in full, so it never moves: the maps hold views of its keys.
    std::vector<GroupRequest> groups;
    groups.reserve(line_groups.size());
    // Once a key has been asked for, a worker may be reading its group list:
    // later groups with that key wait for a query of their own at the end.
    struct KeyGroups {
      std::vector<std::size_t> groups;
      bool asked = false;
      // The query that asks for the key's row and has not yet read it: a
      // row is taken only by a query that asked for it, once.
      std::uint32_t waiting_for = 0;
    };
    using KeyMap = std::unordered_map<std::string_view, KeyGroups, DigestHash>;
    KeyMap by_key;
    KeyMap repeats_by_key;
    by_key.reserve(line_groups.size());
    std::vector<std::string_view> chunk;
    std::vector<std::string_view> repeat_keys;
    chunk.reserve(CACHE_LOOKUP_CHUNK);
    const LookupCall call{&groups,
                          take_text ? &take_text : nullptr,
                          &take,
                          &found,
                          {utc_now(), wamo_cache_max_age(), is_wamo_cache_only()},
                          &state.judgments};
    // Rows handed to the workers point into this call's locals: the call is
    // finished on every way out, a failed read included.
    struct CallEnd {
      RowDecoder& decoder;
      ~CallEnd() { decoder.finish_call(); }
    } call_end{decoder};

    std::vector<std::optional<std::int64_t>> rowids;
    std::vector<std::string_view> by_rowid_keys;
    std::vector<std::string_view> by_key_keys;
    std::uint32_t queries = 0;
    // Reads the rows of keys with one query; answers how many came back.
    auto read_rows = [&](KeyMap& keyed, bool use_rowids, std::span<const std::string_view> keys) {
      const std::uint32_t query_number = ++queries;
      Statement& query = state.query_for(use_rowids, keys.size());
      query.reset();
      query.bind(1, std::int64_t{SCHEMA_VERSION})
          .bind(2, std::string_view(API_VERSION))
          .bind(3, std::string_view(state.api_url))
          .bind(4, std::string_view(state.kind));
      int slot = 5;
      for (std::size_t i = 0; i < keys.size(); ++i) {
        keyed.find(keys[i])->second.waiting_for = query_number;
        if (use_rowids) {
          query.bind(slot++, *rowids[i]);
        } else {
          query.bind_blob_static(slot++, keys[i]);
        }
      }
      std::size_t came_back = 0;
      while (query.step()) {
        auto hit = keyed.find(query.column_blob(0));
        if (hit == keyed.end() || hit->second.waiting_for != query_number) continue;
        hit->second.waiting_for = 0;
        ++came_back;
        const std::optional<RowAge> age = call.freshness.age_of(query);
        if (!age) continue;  // too old to serve: asked again
        decoder.add(call, &hit->second.groups, query.column_blob(1), query.column_blob(2), *age);
      }
      query.reset();
      return came_back;
    };
    auto ask = [&](KeyMap& keyed, std::span<const std::string_view> keys) {
      for (std::string_view key : keys) keyed.find(key)->second.asked = true;
      if (!state.directory) {
        read_rows(keyed, false, keys);
      } else {
        state.directory->find_all(keys, rowids);
        by_rowid_keys.clear();
        by_key_keys.clear();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
          if (rowids[i]) {
            rowids[kept++] = rowids[i];
            by_rowid_keys.push_back(keys[i]);
          } else if (!state.directory_current) {
            by_key_keys.push_back(keys[i]);
          }
          // else: not in the table, nothing to ask
        }
        rowids.resize(kept);
        // A rowid may be another key's row, or a row that has moved since
        // the directory was made: such keys are asked for by key.
        if (!by_rowid_keys.empty() && read_rows(keyed, true, by_rowid_keys) < by_rowid_keys.size()) {
          for (std::string_view key : by_rowid_keys) {
            if (keyed.find(key)->second.waiting_for != 0) by_key_keys.push_back(key);
          }
        }
        if (!by_key_keys.empty()) read_rows(keyed, false, by_key_keys);
      }
      // The workers get this chunk's last rows while the next keys are made.
      decoder.flush();
    };

    // Keys are made a chunk at a time, each chunk asked for as soon as it is
    // full, so the workers decode one chunk's rows while this thread hashes
    // the next chunk's lines. The workers wait for the first rows of each
    // call, so its first chunks are small and double until full.
    std::size_t chunk_size = decoder.parallel() ? LOOKUP_SIZES.front() : CACHE_LOOKUP_CHUNK;
    for (std::size_t i = 0; i < line_groups.size(); ++i) {
      groups.push_back(make_group_request(state.api_url, line_groups[i]));
      const std::string_view key = groups.back().key;
      auto [slot, added] = by_key.try_emplace(key);
      if (added) {
        slot->second.groups.push_back(i);
        chunk.push_back(key);
        if (chunk.size() == chunk_size) {
          ask(by_key, chunk);
          chunk.clear();
          chunk_size = std::min(2 * chunk_size, CACHE_LOOKUP_CHUNK);
        }
      } else if (!slot->second.asked) {
        slot->second.groups.push_back(i);
      } else {
        auto [repeat, first_repeat] = repeats_by_key.try_emplace(key);
        if (first_repeat) repeat_keys.push_back(key);
        repeat->second.groups.push_back(i);
      }
    }
    if (!chunk.empty()) ask(by_key, chunk);
    for (std::size_t start = 0; start < repeat_keys.size(); start += CACHE_LOOKUP_CHUNK) {
      std::size_t count = std::min(CACHE_LOOKUP_CHUNK, repeat_keys.size() - start);
      ask(repeats_by_key, std::span<const std::string_view>(repeat_keys).subspan(start, count));
    }
    // A large lookup reads most of the file, piece by piece; its pages stay
    // the process's memory only for the piece that read them.
    if (state.mapped) let_go_of_mapped_pages(*state.db);
  } catch (const std::exception&) {
    // an unreadable cache answers as far as it got; the next piece tries again
    state.disconnect();
  }
  return found;
}

std::vector<std::optional<nlohmann::json>> load_wamo_cache_payloads(
    std::string_view kind, std::string_view api_url, const std::vector<std::vector<std::string>>& line_groups) {
  return WamoCacheLookup(kind, api_url).load(line_groups);
}

// The endpoint is not part of the message: the path and the line count say
// which database missed.
void require_wamo_cache_or_raise(std::string_view kind, std::string_view,
                                 const std::vector<std::string>& lines) {
  if (!is_wamo_cache_only()) return;
  std::filesystem::path path = get_wamo_cache_db_path();
  std::string block = _cache_block_reason(path);
  std::string what = std::string(kind) + ", " + std::to_string(lines.size()) + " line(s)";
  if (!is_wamo_cache_enabled() || !block.empty()) {
    throw WamoCacheOnlyMiss("WAMO cache unavailable (" + what + "): " + path.string() + "; " +
                            (block.empty() ? std::string("cache is disabled") : block));
  }
  throw WamoCacheOnlyMiss("WAMO cache miss (" + what + "): " + path.string());
}

}  // namespace vemora
