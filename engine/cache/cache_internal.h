// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// What the response cache's files share among themselves; nothing outside
// engine/cache includes this.

#include <libdeflate.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cache/response_cache.h"
#include "engine/cache/sqlite.h"

namespace vemora::cache_detail {

// Settings and paths
std::string_view trim_text(std::string_view s);

// Codec
// Unpacked texts beyond this are treated as damage, so a hostile blob cannot
// make us allocate without bound.
constexpr std::size_t MAX_UNPACKED_BYTES = std::size_t{256} << 20;

std::string compact_dump(const nlohmann::json& value);
std::string pack_text(std::string_view text);
// The packed form of a list of request lines, as compact_dump writes it; plain
// ASCII lines (all real obs80 lines) skip building a JSON array to dump.
std::string request_json_text(const std::vector<std::string>& normalized);
nlohmann::json parse_packed_text(std::string_view text);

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

// Keys
std::string key_of_normalized(std::string_view api_url, const std::vector<std::string>& normalized);
std::vector<std::string> normalize_all(const std::vector<std::string>& lines);

struct GroupRequest {
  std::vector<std::string> normalized;
  std::string key;
  std::string request_text;  // the packed form's JSON text, for a cheap equality check
};

GroupRequest make_group_request(std::string_view api_url, const std::vector<std::string>& lines);
// The stored request must be the one asked for: guards against key collisions
// and rows written by something else under the same key.
bool request_matches(const GroupRequest& group, std::string_view stored_text);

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

// The database file
Database open_cache(const std::filesystem::path& path, bool for_write);
void create_schema(Database& db);
// What later versions added: the final flag and the status history.
void upgrade_schema(Database& db);
void create_status_history_schema(Database& db);
bool has_column(Database& db, std::string_view table, std::string_view column);

// A lookup's verdict on a row stored before rows carried their final flag.
struct CacheJudgment {
  std::string key;
  std::string stored_at;  // the row's storing time as written: a row stored anew since keeps its own flag
  bool final = false;
};
// Writes the flags; every failure is ignored, like any cache write.
void store_cache_judgments(const std::filesystem::path& path, const std::vector<CacheJudgment>& judgments) noexcept;

// Drive type
struct DriveType {
  std::string name;
  bool local = false;
};

DriveType drive_type_of(const std::filesystem::path& path);
inline constexpr sqlite3_int64 MAPPED_BYTES = sqlite3_int64{1} << 30;
// True when it does.
bool read_through_mapping_if_local(Database& db, const DriveType& drive);
// The pages read through the mapping count as the process's memory until the
// file is unmapped: this unmaps it, and the next read maps it afresh.
void let_go_of_mapped_pages(Database& db);

}  // namespace vemora::cache_detail
