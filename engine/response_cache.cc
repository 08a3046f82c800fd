#include "engine/response_cache.h"

#include <openssl/evp.h>
#include <sys/vfs.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "base/program_root.h"
#include "base/time.h"
#include "engine/cache_json_reader.h"
#include "engine/packed_text.h"
#include "engine/sqlite.h"

namespace vemora {
namespace {

// Unpacked texts beyond this are treated as damage, so a hostile blob cannot
// make us allocate without bound.
constexpr std::size_t MAX_UNPACKED_BYTES = std::size_t{256} << 20;

struct Settings {
  std::optional<std::filesystem::path> db_path;
  std::optional<bool> enabled;
  std::optional<bool> cache_only;
};

// The front end's thread writes these while a run's worker reads them; a
// mutex-guarded copy means an operation sees one consistent set.
std::mutex& settings_mutex() {
  static std::mutex m;
  return m;
}
Settings& settings_storage() {
  static Settings s;
  return s;
}
Settings settings_snapshot() {
  std::lock_guard lock(settings_mutex());
  return settings_storage();
}

bool is_ascii_blank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r') || (c >= 0x1c && c <= 0x1f); }

// Length of a Unicode white-space character encoded at the start (or end) of
// text; 0 when there is none. Lines are trimmed as text, not as bytes.
std::size_t leading_space(std::string_view s) {
  if (s.empty()) return 0;
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (is_ascii_blank(b(0))) return 1;
  if (s.size() >= 2 && b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
  if (s.size() >= 3) {
    unsigned cp = ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    if ((b(0) & 0xF0) == 0xE0 && (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80 &&
        (cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000)) {
      return 3;
    }
  }
  return 0;
}

std::size_t trailing_space(std::string_view s) {
  if (s.empty()) return 0;
  if (is_ascii_blank(static_cast<unsigned char>(s.back()))) return 1;
  for (std::size_t n : {std::size_t{2}, std::size_t{3}}) {
    if (s.size() >= n && leading_space(s.substr(s.size() - n)) == n) return n;
  }
  return 0;
}

std::string_view trim_text(std::string_view s) {
  while (std::size_t n = leading_space(s)) s.remove_prefix(n);
  while (std::size_t n = trailing_space(s)) s.remove_suffix(n);
  return s;
}

std::optional<bool> env_flag(const char* name) {
  const char* raw = std::getenv(name);
  if (!raw) return std::nullopt;
  std::string value(trim_text(raw));
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* t : {"1", "ja", "on", "yes", "true"}) {
    if (value == t) return true;
  }
  for (const char* f : {"0", "no", "off", "nein", "false"}) {
    if (value == f) return false;
  }
  return std::nullopt;
}

std::string iso_now() {
  auto now = std::chrono::floor<std::chrono::seconds>(utc_now());
  auto day = std::chrono::floor<std::chrono::days>(now);
  std::chrono::year_month_day date(day);
  std::chrono::hh_mm_ss time(now - day);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d+00:00", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

std::string compact_dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// One deflate state per thread, reset between texts: deflateInit allocates and
// clears some 270 KB, far more work than compressing a one-line answer. The
// bytes are the same as compress2 at level 6 gives.
class Deflater {
 public:
  Deflater() {
    if (deflateInit(&stream_, 6) != Z_OK) throw std::runtime_error("zlib initialisation failed");
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  std::string pack(std::string_view text) {
    if (deflateReset(&stream_) != Z_OK) throw std::runtime_error("zlib compression failed");
    std::string out(deflateBound(&stream_, static_cast<uLong>(text.size())), '\0');
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream_.avail_in = static_cast<uInt>(text.size());
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("zlib compression failed");
    out.resize(stream_.total_out);
    return out;
  }

 private:
  z_stream stream_{};
};

std::string pack_text(std::string_view text) {
  if (text.size() > std::numeric_limits<uInt>::max() / 2) throw std::runtime_error("text too large to pack");
  thread_local Deflater deflater;
  return deflater.pack(text);
}

// The packed form of a list of request lines, as compact_dump writes it; plain
// ASCII lines (all real obs80 lines) skip building a JSON array to dump.
std::string request_json_text(const std::vector<std::string>& normalized) {
  std::size_t size = 2;
  bool escapes = false;
  for (const auto& line : normalized) {
    for (char c : line) {
      auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b >= 0x80) return compact_dump(nlohmann::json(normalized));
      escapes |= c == '"' || c == '\\';
    }
    size += line.size() + 3;
  }
  std::string text;
  text.reserve(size * (escapes ? 2 : 1));
  text += '[';
  for (std::size_t i = 0; i < normalized.size(); ++i) {
    if (i > 0) text += ',';
    text += '"';
    if (!escapes) {
      text += normalized[i];
    } else {
      for (char c : normalized[i]) {
        if (c == '"' || c == '\\') text += '\\';
        text += c;
      }
    }
    text += '"';
  }
  text += ']';
  return text;
}

// Whole-buffer zlib-format decompression (libdeflate): a single-line answer
// is a few hundred bytes, and zlib's streaming inflate spent more on its
// per-stream set-up and window copies than on decoding. Rows are still written
// by zlib itself, so the stored format is unchanged.
//
// Short texts (a request that has to be compared in full, a short answer)
// usually come as one block of deflate's built-in code, longer ones with a
// code of their own. A decompressor keeps the built-in code's tables only
// until it reads a block with its own code, so alternating the two kinds
// rebuilt those tables nearly every time: each kind gets its own decompressor.
class Inflater {
 public:
  Inflater() : built_in_(libdeflate_alloc_decompressor()), own_code_(libdeflate_alloc_decompressor()) {
    if (built_in_ == nullptr || own_code_ == nullptr) {
      release();
      throw std::runtime_error("decompressor initialisation failed");
    }
  }
  ~Inflater() { release(); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // The text lives in buffer, which only ever grows, until the next call.
  std::string_view unpack(std::string_view blob, std::string& buffer) {
    if (buffer.size() < 16384) buffer.resize(16384);
    // The first block's type sits in bits 1-2 of the byte after the two
    // header bytes. Either decompressor reads any stream; the choice only
    // decides whose tables may be reused.
    const bool built_in_code = blob.size() > 2 && ((static_cast<unsigned char>(blob[2]) >> 1) & 3u) == 1u;
    libdeflate_decompressor* decompressor = built_in_code ? built_in_ : own_code_;
    while (true) {
      std::size_t produced = 0;
      libdeflate_result result = libdeflate_zlib_decompress(decompressor, blob.data(), blob.size(), buffer.data(),
                                                            buffer.size(), &produced);
      if (result == LIBDEFLATE_SUCCESS) return std::string_view(buffer.data(), produced);
      if (result != LIBDEFLATE_INSUFFICIENT_SPACE) throw std::runtime_error("damaged packed text");
      if (buffer.size() >= MAX_UNPACKED_BYTES) throw std::runtime_error("packed text too large");
      buffer.resize(std::min(buffer.size() * 4, MAX_UNPACKED_BYTES));
    }
  }

 private:
  void release() {
    if (built_in_ != nullptr) libdeflate_free_decompressor(built_in_);
    if (own_code_ != nullptr) libdeflate_free_decompressor(own_code_);
  }

  libdeflate_decompressor* built_in_;
  libdeflate_decompressor* own_code_;
};

struct EvpContextFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Fetched once: an implicit fetch on every digest is a measurable part of a
// bulk lookup.
const EVP_MD* sha256() {
  static const EVP_MD* md = [] {
    const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return fetched ? fetched : EVP_sha256();
  }();
  return md;
}

std::string key_of_normalized(std::string_view api_url, const std::vector<std::string>& normalized) {
  thread_local std::unique_ptr<EVP_MD_CTX, EvpContextFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), sha256(), nullptr) != 1) throw std::runtime_error("SHA-256 unavailable");
  // One update of the whole message: each update call has a fixed cost larger
  // than hashing a short line.
  thread_local std::string message;
  message.clear();
  auto feed = [&](std::string_view bytes) {
    message.append(bytes);
    message += '\0';
  };
  feed(API_VERSION);
  feed(api_url);
  for (const auto& line : normalized) feed(line);
  EVP_DigestUpdate(ctx.get(), message.data(), message.size());
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(digest.data()), &size) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  digest.resize(size);
  return digest;
}

std::vector<std::string> normalize_all(const std::vector<std::string>& lines) {
  std::vector<std::string> normalized;
  normalized.reserve(lines.size());
  for (const auto& line : lines) normalized.push_back(normalize_obs80_for_cache(line));
  return normalized;
}

Database open_cache(const std::filesystem::path& path, bool for_write) {
  if (std::string reason = _cache_block_reason(path); !reason.empty()) throw std::runtime_error(reason);
  std::error_code ec;
  if (for_write) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  } else if (!std::filesystem::exists(path, ec)) {
    throw std::runtime_error("No such file: " + path.string());
  }
  // Read handles stay read-write so a reader can roll back the journal of a
  // writer that died mid-transaction; query_only keeps them from writing.
  Database db(path, for_write ? Database::Mode::kReadWriteCreate : Database::Mode::kReadOnly, CACHE_BUSY_TIMEOUT_MS);
  db.exec("PRAGMA busy_timeout=30000");
  if (for_write) {
    db.exec("PRAGMA journal_mode=DELETE");
    db.exec("PRAGMA synchronous=FULL");
  } else {
    db.exec("PRAGMA query_only=ON");
  }
  return db;
}

void create_schema(Database& db) {
  db.exec(
      "CREATE TABLE IF NOT EXISTS wamo_cache ("
      "key_hash BLOB PRIMARY KEY, "
      "schema_version INTEGER NOT NULL, "
      "api_version TEXT NOT NULL, "
      "api_url TEXT NOT NULL, "
      "kind TEXT NOT NULL, "
      "line_count INTEGER NOT NULL, "
      "request_json_z BLOB NOT NULL, "
      "response_json_z BLOB NOT NULL, "
      "response_status TEXT NOT NULL DEFAULT '', "
      "created_at TEXT NOT NULL, "
      "last_used_at TEXT NOT NULL, "
      "hit_count INTEGER NOT NULL DEFAULT 0)");
  db.exec("CREATE INDEX IF NOT EXISTS idx_wamo_cache_last_used ON wamo_cache(last_used_at)");
  // Partial indexes holding only the rare rows, so the cache information counts
  // without reading the whole table: nearly every row is a single entry that
  // was never hit, and those rows cost neither index anything.
  db.exec("CREATE INDEX IF NOT EXISTS idx_wamo_cache_not_single ON wamo_cache(kind) WHERE kind != 'single'");
  db.exec("CREATE INDEX IF NOT EXISTS idx_wamo_cache_hits ON wamo_cache(hit_count) WHERE hit_count != 0");
  // COUNT(*) walks the smallest index of the table. The key index holds 32
  // bytes per row; this one about 8, so counting a large cache reads a
  // quarter of the pages.
  db.exec("CREATE INDEX IF NOT EXISTS idx_wamo_cache_line_count ON wamo_cache(line_count)");
}

nlohmann::json parse_packed_text(std::string_view text);

struct GroupRequest {
  std::vector<std::string> normalized;
  std::string key;
  std::string request_text;  // the packed form's JSON text, for a cheap equality check
};

GroupRequest make_group_request(std::string_view api_url, const std::vector<std::string>& lines) {
  GroupRequest group;
  group.normalized = normalize_all(lines);
  group.key = key_of_normalized(api_url, group.normalized);
  group.request_text = request_json_text(group.normalized);
  return group;
}

// The stored request must be the one asked for: guards against key collisions
// and rows written by something else under the same key.
bool request_matches(const GroupRequest& group, std::string_view stored_text) {
  if (stored_text == group.request_text) return true;
  nlohmann::json stored = parse_packed_text(stored_text);
  if (!stored.is_array() || stored.size() != group.normalized.size()) return false;
  for (std::size_t i = 0; i < group.normalized.size(); ++i) {
    if (!stored[i].is_string() || stored[i].get_ref<const std::string&>() != group.normalized[i]) return false;
  }
  return true;
}

// Cache keys are SHA-256 digests, evenly spread already: their first bytes
// are as good a hash as any, at no cost. Other keys never reach a lookup's
// maps, but are hashed in full all the same.
struct DigestHash {
  std::size_t operator()(std::string_view key) const {
    if (key.size() < sizeof(std::size_t)) return std::hash<std::string_view>{}(key);
    std::size_t hash;
    std::memcpy(&hash, key.data(), sizeof hash);
    return hash;
  }
};

// The chunk sizes a lookup asks for rows in; the last is a full chunk.
constexpr std::array<std::size_t, 6> LOOKUP_SIZES = {16, 32, 64, 128, 256, CACHE_LOOKUP_CHUNK};

// Rows are asked for by key, or by rowid where a RowDirectory knows them.
std::string lookup_sql(std::string_view column, std::size_t key_count) {
  std::string sql =
      "SELECT key_hash, request_json_z, response_json_z FROM wamo_cache "
      "WHERE schema_version = ?1 AND api_version = ?2 AND api_url = ?3 AND kind = ?4 AND ";
  sql += column;
  sql += " IN (";
  for (std::size_t i = 0; i < key_count; ++i) sql += i == 0 ? "?" : ", ?";
  sql += ")";
  return sql;
}

// Where each row of the table sits, read once from the key index. Finding a
// row by its rowid costs a third of a search by its 32-byte key, and reading
// the whole index costs less than the searches it saves once a lookup wants
// half of the rows or more. Made inside the lookup's read snapshot, so it
// stays true for as long as the lookup reads.
class RowDirectory {
 public:
  static constexpr std::size_t KEY_BYTES = 32;  // SHA-256

  explicit RowDirectory(Database& db) {
    Statement scan = db.prepare("SELECT key_hash, rowid FROM wamo_cache");
    while (scan.step()) {
      const std::string_view key = scan.column_blob(0);
      // No key of ours has another length.
      if (key.size() != KEY_BYTES) continue;
      keys_.append(key);
      rowids_.push_back(scan.column_int64(1));
    }
    std::size_t slots = 16;
    while (slots < 2 * rowids_.size()) slots *= 2;
    slots_.assign(slots, Slot{});
    for (std::size_t i = 0; i < rowids_.size(); ++i) {
      std::size_t at = slot_of(key_at(i));
      while (slots_[at].entry != 0) at = next(at);
      slots_[at] = {static_cast<std::uint32_t>(i + 1), tag_of(key_at(i))};
    }
  }

  // The rowids of keys, nothing for a key not in the table. A key's slot and
  // then its stored key and rowid each wait for memory (the directory of a
  // large table is megabytes): asked for a chunk at a time, the waits of its
  // keys overlap instead of adding up.
  void find_all(std::span<const std::string_view> keys, std::vector<std::optional<std::int64_t>>& rowids) {
    const std::size_t count = keys.size();
    rowids.assign(count, std::nullopt);
    slot_at_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      slot_at_[i] = keys[i].size() == KEY_BYTES ? slot_of(keys[i]) : NO_SLOT;
      if (slot_at_[i] != NO_SLOT) __builtin_prefetch(&slots_[slot_at_[i]]);
    }
    // The first slot whose tag fits; its key is fetched ahead of the check.
    for (std::size_t i = 0; i < count; ++i) {
      if (slot_at_[i] == NO_SLOT) continue;
      slot_at_[i] = probe(slot_at_[i], tag_of(keys[i]));
      if (slot_at_[i] == NO_SLOT) continue;
      const std::size_t entry = slots_[slot_at_[i]].entry - 1;
      __builtin_prefetch(keys_.data() + entry * KEY_BYTES);
      __builtin_prefetch(&rowids_[entry]);
    }
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t at = slot_at_[i];
      // Tags of different keys can be equal: then the probe goes on.
      while (at != NO_SLOT && key_at(slots_[at].entry - 1) != keys[i]) at = probe(next(at), tag_of(keys[i]));
      if (at != NO_SLOT) rowids[i] = rowids_[slots_[at].entry - 1];
    }
  }

  // Whether a lookup of that many groups gains from a directory: the table's
  // largest rowid bounds its row count from above.
  static bool pays_off(Database& db, std::size_t groups) {
    if (groups < DIRECTORY_MIN_GROUPS || groups > std::numeric_limits<std::uint32_t>::max() / 2) return false;
    Statement last = db.prepare("SELECT max(rowid) FROM wamo_cache");
    if (!last.step() || last.is_null(0)) return false;
    const std::int64_t rows = last.column_int64(0);
    return rows > 0 && static_cast<std::uint64_t>(rows) <= 2 * static_cast<std::uint64_t>(groups);
  }

 private:
  // Below this, the statements for deciding cost more than they save.
  static constexpr std::size_t DIRECTORY_MIN_GROUPS = 256;

  static constexpr std::size_t NO_SLOT = std::numeric_limits<std::size_t>::max();

  // A slot names its entry and carries a few more bits of its key, so a probe
  // reads stored keys only where those bits agree.
  struct Slot {
    std::uint32_t entry = 0;  // entry + 1, or 0 where empty
    std::uint32_t tag = 0;
  };

  std::string_view key_at(std::size_t entry) const {
    return std::string_view(keys_).substr(entry * KEY_BYTES, KEY_BYTES);
  }
  std::size_t slot_of(std::string_view key) const { return DigestHash{}(key) & (slots_.size() - 1); }
  // Bytes the slot number is not made of (DigestHash takes the first eight).
  static std::uint32_t tag_of(std::string_view key) {
    std::uint32_t tag;
    std::memcpy(&tag, key.data() + 8, sizeof tag);
    return tag;
  }
  std::size_t next(std::size_t at) const { return (at + 1) & (slots_.size() - 1); }
  // From at on, the first slot with that tag, or NO_SLOT at an empty one.
  std::size_t probe(std::size_t at, std::uint32_t tag) const {
    for (; slots_[at].entry != 0; at = next(at)) {
      if (slots_[at].tag == tag) return at;
    }
    return NO_SLOT;
  }

  std::string keys_;  // KEY_BYTES each, in the index's order
  std::vector<std::int64_t> rowids_;
  std::vector<Slot> slots_;
  std::vector<std::size_t> slot_at_;  // find_all's, kept for its next call
};

struct PackedRow {
  std::string key;
  std::int64_t line_count = 0;
  std::string request_z;
  std::string response_z;
  std::string status;
};

PackedRow pack_row(std::string_view api_url, const std::vector<std::string>& lines, const nlohmann::json& payload) {
  PackedRow row;
  std::vector<std::string> normalized = normalize_all(lines);
  row.key = key_of_normalized(api_url, normalized);
  row.line_count = static_cast<std::int64_t>(lines.size());
  row.request_z = pack_text(request_json_text(normalized));
  row.response_z = _pack_cache_json(payload);
  row.status = _response_status(payload);
  return row;
}

void store_rows(std::string_view kind, std::string_view api_url, const std::vector<PackedRow>& rows) {
  if (rows.empty()) return;
  Database db = open_cache(get_wamo_cache_db_path(), true);
  Transaction transaction(db, Transaction::Kind::kImmediate);
  create_schema(db);
  Statement insert = db.prepare(
      "INSERT INTO wamo_cache (key_hash, schema_version, api_version, api_url, kind, line_count, "
      "request_json_z, response_json_z, response_status, created_at, last_used_at, hit_count) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10, 0) "
      "ON CONFLICT(key_hash) DO UPDATE SET response_json_z = excluded.response_json_z, "
      "response_status = excluded.response_status, last_used_at = excluded.last_used_at");
  std::string now = iso_now();
  for (const PackedRow& row : rows) {
    insert.bind_blob_static(1, row.key)
        .bind(2, std::int64_t{SCHEMA_VERSION})
        .bind(3, std::string_view(API_VERSION))
        .bind(4, api_url)
        .bind(5, kind)
        .bind(6, row.line_count)
        .bind_blob_static(7, row.request_z)
        .bind_blob_static(8, row.response_z)
        .bind(9, std::string_view(row.status))
        .bind(10, std::string_view(now));
    insert.step();
    insert.reset();
  }
  transaction.commit();
}

bool is_truthy(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return false;
    case nlohmann::json::value_t::boolean: return value.get<bool>();
    case nlohmann::json::value_t::number_integer: return value.get<std::int64_t>() != 0;
    case nlohmann::json::value_t::number_unsigned: return value.get<std::uint64_t>() != 0;
    case nlohmann::json::value_t::number_float: return value.get<double>() != 0.0;
    case nlohmann::json::value_t::string: return !value.get_ref<const std::string&>().empty();
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::object:
    case nlohmann::json::value_t::binary: return !value.empty();
    default: return false;
  }
}

std::string join_paths(const std::vector<std::filesystem::path>& paths) {
  std::string out;
  for (const auto& p : paths) {
    if (!out.empty()) out += ", ";
    out += p.string();
  }
  return out;
}

struct FileSystemName {
  unsigned long magic;
  const char* name;
  // A local disk or memory: reading a memory-mapped file there does not fail
  // the way a network file system can.
  bool local = false;
};

// statfs magic numbers of <linux/magic.h> and of file systems outside the kernel tree.
constexpr std::array<FileSystemName, 29> FILE_SYSTEMS{{
    {0xEF53, "ext4", true},    {0x9123683E, "btrfs", true}, {0x58465342, "xfs", true},
    {0x2FC12FC1, "zfs", true}, {0xF2F52010, "f2fs", true},  {0x01021994, "tmpfs", true},
    {0x858458F6, "ramfs", true}, {0x794C7630, "overlay", true}, {0x6969, "nfs"},
    {0xFF534D42, "cifs"},      {0xFE534D42, "smb2"},      {0x517B, "smb"},
    {0x65735546, "fuse"},      {0x01021997, "9p"},        {0x00C36400, "ceph"},
    {0x4D44, "vfat"},          {0x2011BAB0, "exfat"},     {0x5346544E, "ntfs"},
    {0x9660, "iso9660"},       {0x15013346, "udf"},       {0x73717368, "squashfs"},
    {0x28CD3D45, "cramfs"},    {0x3153464A, "jfs"},       {0x52654973, "reiserfs"},
    {0x47504653, "gpfs"},      {0x0BD00BD0, "lustre"},    {0x6B414653, "afs"},
    {0x62656572, "sysfs"},     {0x9FA0, "proc"},
}};

struct DriveType {
  std::string name;
  bool local = false;
};

DriveType drive_type_of(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path probe = std::filesystem::absolute(path, ec);
  if (ec) probe = path;
  while (!probe.empty() && !std::filesystem::exists(probe, ec)) {
    if (probe == probe.parent_path()) break;
    probe = probe.parent_path();
  }
  struct statfs info {};
  if (probe.empty() || ::statfs(probe.c_str(), &info) != 0) return {"type-unknown"};
  auto magic = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFul;
  for (const auto& fs : FILE_SYSTEMS) {
    if (fs.magic == magic) return {std::string("type-") + fs.name, fs.local};
  }
  char hex[32];
  std::snprintf(hex, sizeof hex, "type-0x%lx", magic);
  return {hex};
}

// Lets SQLite read the file through a mapping: pages come straight from the
// kernel's cache, without a read call and a copy each. Only on local disks:
// a read error in a mapping is a signal, not an error code, and network file
// systems have those.
void read_through_mapping_if_local(Database& db, const DriveType& drive) {
  if (drive.local) db.exec("PRAGMA mmap_size=1073741824");
}
}  // namespace

void configure_wamo_cache(std::optional<std::string> db_path, std::optional<bool> enabled,
                          std::optional<bool> cache_only) {
  std::lock_guard lock(settings_mutex());
  Settings& s = settings_storage();
  if (db_path) {
    std::string_view trimmed = trim_text(*db_path);
    if (trimmed.empty()) {
      s.db_path.reset();
    } else {
      s.db_path = std::filesystem::path(std::string(trimmed));
    }
  }
  if (enabled) s.enabled = enabled;
  if (cache_only) s.cache_only = cache_only;
}

void reset_wamo_cache_settings() {
  std::lock_guard lock(settings_mutex());
  settings_storage() = Settings{};
}

std::filesystem::path default_wamo_cache_db_path() {
  // The cache sits beside the executable itself (no step up out of "dist");
  // a redirected or fallback program root moves it along with the other state.
  std::filesystem::path exe = executable_dir();
  std::filesystem::path root = program_root();
  std::filesystem::path folder = root == root_for_executable_dir(exe) ? exe : root;
  return folder / "cache" / WAMO_CACHE_FILE_NAME;
}

std::filesystem::path get_wamo_cache_db_path() {
  if (auto path = settings_snapshot().db_path) return *path;
  if (const char* env = std::getenv(ENV_CACHE_DB)) {
    std::string_view trimmed = trim_text(env);
    if (!trimmed.empty()) return std::filesystem::path(std::string(trimmed));
  }
  return default_wamo_cache_db_path();
}

bool is_wamo_cache_enabled() {
  if (env_flag(ENV_DISABLE_CACHE) == true) return false;
  if (auto enabled = settings_snapshot().enabled) return *enabled;
  if (auto env = env_flag(ENV_ENABLE_CACHE)) return *env;
  return true;
}

bool is_wamo_cache_only() { return settings_snapshot().cache_only.value_or(false); }

std::string normalize_obs80_for_cache(std::string_view line) {
  if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return std::string(trim_text(line));
}

std::string make_cache_key(std::string_view api_url, const std::vector<std::string>& lines) {
  return key_of_normalized(api_url, normalize_all(lines));
}

std::string _pack_cache_json(const nlohmann::json& value) { return pack_text(compact_dump(value)); }

bool _json_nesting_within(std::string_view text, int max_depth) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

namespace {
nlohmann::json parse_packed_text(std::string_view text) { return read_cache_json(text, MAX_JSON_NESTING); }
}  // namespace

nlohmann::json _unpack_cache_json(std::string_view blob) {
  Inflater inflater;
  std::string buffer;
  return parse_packed_text(inflater.unpack(blob, buffer));
}

std::string _response_status(const nlohmann::json& payload) {
  if (!payload.is_object()) return "not_found";
  for (const char* kind : {"error", "malformed", "found"}) {
    auto it = payload.find(kind);
    if (it != payload.end() && is_truthy(*it)) return kind;
  }
  return "not_found";
}

std::vector<std::filesystem::path> _existing_sidecars(const std::filesystem::path& db_path) {
  std::vector<std::filesystem::path> found;
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path sidecar = db_path;
    sidecar += suffix;
    std::error_code ec;
    bool exists = std::filesystem::exists(sidecar, ec);
    if (exists || ec) found.push_back(sidecar);
  }
  return found;
}

std::string _cache_block_reason(const std::filesystem::path& db_path) {
  auto sidecars = _existing_sidecars(db_path);
  if (!sidecars.empty()) return "blocked because old SQLite sidecar file exists: " + join_paths(sidecars);
  return {};
}

std::string _drive_type_name(const std::filesystem::path& path) { return drive_type_of(path).name; }

std::optional<nlohmann::json> load_wamo_cache_payload(std::string_view kind, std::string_view api_url,
                                                      const std::vector<std::string>& lines) {
  auto found = load_wamo_cache_payloads(kind, api_url, {lines});
  return std::move(found.front());
}

namespace {

// What one load_each call decodes into.
struct LookupCall {
  const std::vector<GroupRequest>* groups;
  const WamoCacheLookup::PayloadSink* take;
  std::vector<char>* found;  // one byte per group: threads never share one
};

// Rows read for a lookup, waiting to be unpacked and checked: the blobs of a
// whole group of rows share one buffer, so handing rows to another thread
// costs one hand-over, not one per row.
struct FetchedRows {
  struct Row {
    const std::vector<std::size_t>* groups;
    std::size_t request_at, request_size, response_at, response_size;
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
           std::string_view response_z) {
    if (workers_.empty()) {
      decode(call, groups, request_z, response_z, local_);
      return;
    }
    if (pending_.rows.empty()) {
      pending_.call = &call;
      pending_.bytes = take_spare_buffer();
      pending_.rows.reserve(HANDOVER_ROWS);
    }
    FetchedRows::Row row{groups, pending_.bytes.size(), request_z.size(), 0, response_z.size()};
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
             bytes.substr(row.response_at, row.response_size), scratch);
    }
  }

  static void decode(const LookupCall& call, const std::vector<std::size_t>* groups, std::string_view request_z,
                     std::string_view response_z, Scratch& scratch) {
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
      nlohmann::json response = parse_packed_text(scratch.inflater.unpack(response_z, scratch.response_buffer));
      if (!response.is_object()) return;
      for (std::size_t index : more) hand_over_payload(call, index, nlohmann::json(response));
      hand_over_payload(call, first_match, std::move(response));
    } catch (const std::exception&) {
      // a damaged row costs only its own groups
    }
  }

  // A sink that fails for one group leaves the others of the row alone.
  static void hand_over_payload(const LookupCall& call, std::size_t group, nlohmann::json&& payload) {
    try {
      (*call.take)(group, std::move(payload));
      (*call.found)[group] = 1;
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

struct WamoCacheLookup::State {
  std::string kind;
  std::string api_url;
  bool failed = false;
  std::optional<Database> db;
  std::optional<Transaction> snapshot;
  std::optional<RowDirectory> directory;
  std::size_t expected_groups = 0;
  // One statement per chunk size, prepared when first needed: a shorter chunk
  // leaves its spare slots NULL, which matches no key, but its IN list is
  // still built in full, and parsing 500 placeholders per chunk cost as much
  // as reading the rows.
  std::array<Statement, LOOKUP_SIZES.size()> queries;

  Statement& query_for(std::size_t keys) {
    std::size_t size = 0;
    while (LOOKUP_SIZES[size] < keys) ++size;
    Statement& query = queries[size];
    if (query.get() == nullptr) query = db->prepare(lookup_sql(directory ? "rowid" : "key_hash", LOOKUP_SIZES[size]));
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
    for (auto& query : state_->queries) query = Statement();
    if (state_->snapshot) state_->snapshot->commit();
  } catch (const std::exception&) {
    // a read snapshot that cannot end cleanly is rolled back with its connection
  }
}

WamoCacheLookup::WamoCacheLookup(WamoCacheLookup&&) noexcept = default;

std::vector<std::optional<nlohmann::json>> WamoCacheLookup::load(
    const std::vector<std::vector<std::string>>& line_groups) {
  std::vector<std::optional<nlohmann::json>> results(line_groups.size());
  load_each(line_groups, [&results](std::size_t group, nlohmann::json&& payload) { results[group] = std::move(payload); });
  return results;
}

std::vector<char> WamoCacheLookup::load_each(const std::vector<std::vector<std::string>>& line_groups,
                                             const PayloadSink& take) {
  std::vector<char> found(line_groups.size(), 0);
  State& state = *state_;
  if (line_groups.empty() || state.failed || !is_wamo_cache_enabled()) return found;
  try {
    if (!state.db) {
      const std::filesystem::path path = get_wamo_cache_db_path();
      state.db.emplace(open_cache(path, false));
      // Keys are spread evenly over the key index, so every piece of a large
      // lookup touches most of its pages: kept in memory, they are read once.
      state.db->exec("PRAGMA cache_size=-16384");
      // Rows are spread over the whole file too, and a large lookup reads most
      // of its pages; a small one would spend more on setting up the mapping
      // than it saves.
      if (std::max(state.expected_groups, line_groups.size()) >= CACHE_MAP_MIN_GROUPS) {
        read_through_mapping_if_local(*state.db, drive_type_of(path));
      }
      state.snapshot.emplace(*state.db, Transaction::Kind::kDeferred);
      if (RowDirectory::pays_off(*state.db, std::max(state.expected_groups, line_groups.size()))) {
        state.directory.emplace(*state.db);
      }
    }
    if (!state.decoder) state.decoder = std::make_unique<RowDecoder>();
    RowDecoder& decoder = *state.decoder;
    decoder.prepare(line_groups.size());

    // Reserved in full, so it never moves: the maps hold views of its keys.
    std::vector<GroupRequest> groups;
    groups.reserve(line_groups.size());
    // Once a key has been asked for, a worker may be reading its group list:
    // later groups with that key wait for a query of their own at the end.
    struct KeyGroups {
      std::vector<std::size_t> groups;
      bool asked = false;
    };
    using KeyMap = std::unordered_map<std::string_view, KeyGroups, DigestHash>;
    KeyMap by_key;
    KeyMap repeats_by_key;
    by_key.reserve(line_groups.size());
    std::vector<std::string_view> chunk;
    std::vector<std::string_view> repeat_keys;
    chunk.reserve(CACHE_LOOKUP_CHUNK);
    const LookupCall call{&groups, &take, &found};
    // Rows handed to the workers point into this call's locals: the call is
    // finished on every way out, a failed read included.
    struct CallEnd {
      RowDecoder& decoder;
      ~CallEnd() { decoder.finish_call(); }
    } call_end{decoder};

    std::vector<std::optional<std::int64_t>> rowids;
    auto ask = [&](KeyMap& keyed, std::span<const std::string_view> keys) {
      Statement& query = state.query_for(keys.size());
      query.reset();
      query.bind(1, std::int64_t{SCHEMA_VERSION})
          .bind(2, std::string_view(API_VERSION))
          .bind(3, std::string_view(state.api_url))
          .bind(4, std::string_view(state.kind));
      if (state.directory) state.directory->find_all(keys, rowids);
      int slot = 5;
      for (std::size_t i = 0; i < keys.size(); ++i) {
        keyed.find(keys[i])->second.asked = true;
        if (!state.directory) {
          query.bind_blob_static(slot++, keys[i]);
        } else if (rowids[i]) {
          query.bind(slot++, *rowids[i]);
        }
        // else: not in the table, nothing to ask
      }
      if (slot == 5) return;
      while (query.step()) {
        auto hit = keyed.find(query.column_blob(0));
        if (hit == keyed.end()) continue;
        decoder.add(call, &hit->second.groups, query.column_blob(1), query.column_blob(2));
      }
      query.reset();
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
  } catch (const std::exception&) {
    // an unreadable cache answers as far as it got, now and for later pieces
    state.failed = true;
  }
  return found;
}

std::vector<std::optional<nlohmann::json>> load_wamo_cache_payloads(
    std::string_view kind, std::string_view api_url, const std::vector<std::vector<std::string>>& line_groups) {
  return WamoCacheLookup(kind, api_url).load(line_groups);
}

void save_wamo_cache_payload(std::string_view kind, std::string_view api_url, const std::vector<std::string>& lines,
                             const nlohmann::json& payload) {
  if (!is_wamo_cache_enabled() || !payload.is_object()) return;
  try {
    store_rows(kind, api_url, {pack_row(api_url, lines, payload)});
  } catch (const std::exception&) {
    // a cache write never fails a run
  }
}

void save_wamo_cache_payloads(std::string_view kind, std::string_view api_url,
                              const std::vector<WamoCacheEntry>& entries) {
  if (!is_wamo_cache_enabled()) return;
  try {
    std::vector<PackedRow> rows;
    rows.reserve(entries.size());
    for (const auto& entry : entries) {
      if (entry.payload.is_object()) rows.push_back(pack_row(api_url, entry.lines, entry.payload));
    }
    store_rows(kind, api_url, rows);
  } catch (const std::exception&) {
    // a cache write never fails a run
  }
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

nlohmann::json get_wamo_cache_info() {
  std::filesystem::path path = get_wamo_cache_db_path();
  bool enabled = is_wamo_cache_enabled();
  std::error_code ec;
  bool exists = std::filesystem::exists(path, ec);
  std::uintmax_t bytes = 0;
  if (exists) {
    bytes = std::filesystem::file_size(path, ec);
    if (ec) bytes = 0;
  }
  std::string block = _cache_block_reason(path);
  nlohmann::json sidecars = nlohmann::json::array();
  for (const auto& sidecar : _existing_sidecars(path)) sidecars.push_back(sidecar.string());
  const DriveType drive = drive_type_of(path);

  nlohmann::json info = {
      {"path", path.string()},
      {"enabled", enabled},
      {"cache_only", is_wamo_cache_only()},
      {"exists", exists},
      {"bytes", bytes},
      {"entries", 0},
      {"single_entries", 0},
      {"batch_entries", 0},
      {"hits", 0},
      {"write_allowed", enabled && block.empty()},
      {"blocked_reason", block},
      {"drive_type", drive.name},
      {"sidecars", sidecars},
  };
  if (exists && block.empty()) {
    try {
      Database db = open_cache(path, false);
      // Counting reads a few hundred index pages in file order: mapped, the
      // kernel brings them in sixteen at a time instead of one read call each.
      read_through_mapping_if_local(db, drive);
      Transaction snapshot(db, Transaction::Kind::kDeferred);
      // Each count is phrased so the partial indexes can answer it; on a
      // database written before they existed the same queries scan the table.
      auto count = [&db](const char* sql) {
        Statement query = db.prepare(sql);
        return query.step() ? query.column_int64(0) : std::int64_t{0};
      };
      std::int64_t entries = count("SELECT COUNT(*) FROM wamo_cache");
      std::int64_t not_single = count("SELECT COUNT(*) FROM wamo_cache WHERE kind != 'single'");
      std::int64_t batch = count("SELECT COUNT(*) FROM wamo_cache WHERE kind != 'single' AND kind = 'batch'");
      std::int64_t hits = count("SELECT COALESCE(SUM(hit_count), 0) FROM wamo_cache WHERE hit_count != 0");
      info["entries"] = entries;
      info["single_entries"] = entries - not_single;
      info["batch_entries"] = batch;
      info["hits"] = hits;
      snapshot.commit();
    } catch (const std::exception& e) {
      info["error"] = e.what();
    }
  }
  return info;
}

}  // namespace vemora
