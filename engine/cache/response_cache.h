// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json_read.h"

namespace vemora {

inline constexpr int SCHEMA_VERSION = 1;
inline constexpr const char* API_VERSION = "wamo-api-v1";
inline constexpr const char* ENV_CACHE_DB = "WAMO_CACHE_DB";
inline constexpr const char* ENV_DISABLE_CACHE = "WAMO_DISABLE_CACHE";
inline constexpr const char* ENV_ENABLE_CACHE = "WAMO_ENABLE_CACHE";
inline constexpr int DRIVE_FIXED = 3;
inline constexpr const char* WAMO_CACHE_FILE_NAME = "wamo_cache.sqlite";
// Keys per lookup query: well under SQLite's limit on bound parameters.
inline constexpr std::size_t CACHE_LOOKUP_CHUNK = 500;
inline constexpr int CACHE_BUSY_TIMEOUT_MS = 30000;
// From this many groups on, a lookup maps the database file.
inline constexpr std::size_t CACHE_MAP_MIN_GROUPS = 10000;

// What WamoCacheLookup::load_each answers for a found group.
inline constexpr char FOUND_IN_CACHE = 1;
inline constexpr char FOUND_IN_CACHE_STALE = 2;

class WamoCacheOnlyMiss : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Each given value replaces its process-wide setting; a db_path that is blank
// after trimming clears the path override.
void configure_wamo_cache(std::optional<std::string> db_path = std::nullopt, std::optional<bool> enabled = std::nullopt,
                          std::optional<bool> cache_only = std::nullopt);
// Back to the start-up state (no overrides); for tests and front-end resets.
void reset_wamo_cache_settings();

std::filesystem::path default_wamo_cache_db_path();
std::filesystem::path get_wamo_cache_db_path();
bool is_wamo_cache_enabled();
bool is_wamo_cache_only();

std::string normalize_obs80_for_cache(std::string_view line);
// 32 raw bytes of SHA-256.
std::string make_cache_key(std::string_view api_url, const std::vector<std::string>& lines);

std::optional<nlohmann::json> load_wamo_cache_payload(std::string_view kind, std::string_view api_url,
                                                      const std::vector<std::string>& lines);
// One payload or nothing per group, in group order; one query per 500 keys.
std::vector<std::optional<nlohmann::json>> load_wamo_cache_payloads(
    std::string_view kind, std::string_view api_url, const std::vector<std::vector<std::string>>& line_groups);

// One lookup consumed in pieces: the pieces share one read-only connection,
// its mapping of the file, its row directory and its decoder threads (all set
// up by the first piece), so a large lookup reads the key index once instead
// of once per piece. load() answers like load_wamo_cache_payloads. A failure
// of the connection ends the piece it happened in; the next piece opens the
// database anew.
class WamoCacheLookup {
 public:
  // expected_groups: how many groups all pieces together will ask for, if
  // known; a large lookup maps the database file instead of reading it.
  WamoCacheLookup(std::string_view kind, std::string_view api_url, std::size_t expected_groups = 0);
  ~WamoCacheLookup();
  WamoCacheLookup(WamoCacheLookup&&) noexcept;
  WamoCacheLookup(const WamoCacheLookup&) = delete;
  WamoCacheLookup& operator=(const WamoCacheLookup&) = delete;

  std::vector<std::optional<nlohmann::json>> load(const std::vector<std::vector<std::string>>& line_groups);

  // Takes a payload found for the group with that index.
  using PayloadSink = std::function<void(std::size_t group, nlohmann::json&& payload)>;
  // Like load(), but each payload found goes to `take` on the thread that
  // decoded it, so the caller's own work on it runs in parallel too: calls
  // for different groups may overlap, never two for one group. All calls
  // have returned when this does. Answers which groups were found
  // (FOUND_IN_CACHE), found with an answer older than the freshness limit
  // (FOUND_IN_CACHE_STALE, cache-only mode only) or not (0); a group whose
  // `take` threw counts as not found. Outside cache-only mode an answer
  // that may still change and is older than the limit is not found.
  std::vector<char> load_each(const std::vector<std::vector<std::string>>& line_groups, const PayloadSink& take);

  // Offered a found answer's JSON text (valid only during the call) before it
  // is parsed; answers whether it took the answer from the text. One that
  // throws counts as not taking it.
  using TextSink = std::function<bool(std::size_t group, std::string_view answer)>;
  // Like load_each, but each answer goes to `take_text` first; only those it
  // declines are parsed and go to `take`. A caller that can read the usual
  // answers from their text spares building and freeing their trees.
  std::vector<char> load_each(const std::vector<std::vector<std::string>>& line_groups, const TextSink& take_text,
                              const PayloadSink& take);

  // The pieces read one snapshot of the database, whose read lock would keep
  // every store into it waiting, this process's own included. Call this
  // before storing while the lookup lives: it lets the snapshot go, and the
  // next piece reads a new one that sees what was stored meanwhile.
  void release_snapshot();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

void save_wamo_cache_payload(std::string_view kind, std::string_view api_url, const std::vector<std::string>& lines,
                             const nlohmann::json& payload);

struct WamoCacheEntry {
  std::vector<std::string> lines;
  nlohmann::json payload;
};
// Stores each entry exactly as save_wamo_cache_payload would, but in one
// connection and one transaction: one sync for a whole batch answer's lines.
void save_wamo_cache_payloads(std::string_view kind, std::string_view api_url,
                              const std::vector<WamoCacheEntry>& entries);

// Raises WamoCacheOnlyMiss in cache-only mode; call after a lookup missed.
void require_wamo_cache_or_raise(std::string_view kind, std::string_view api_url,
                                 const std::vector<std::string>& lines);

nlohmann::json get_wamo_cache_info();

// Why the enabled cache cannot be used (blocked, or a file that cannot be
// read as the cache's database), or empty when it can, when it is disabled
// or when there is no file yet. Lookups and stores stay silent; a run asks
// this once so it can say why its lines all went online.
std::string wamo_cache_problem();

// Empty when the database may be used.
std::string _cache_block_reason(const std::filesystem::path& db_path);
std::vector<std::filesystem::path> _existing_sidecars(const std::filesystem::path& db_path);
std::string _response_status(const nlohmann::json& payload);

// Whether arrays and objects in JSON text nest no deeper than max_depth. Deeper
// documents are refused before parsing: copying or writing one recurses.
bool _json_nesting_within(std::string_view text, int max_depth);
inline constexpr int MAX_JSON_NESTING = MAX_JSON_DEPTH;

// Compact JSON with sorted keys, non-ASCII kept as UTF-8, zlib level 6.
std::string _pack_cache_json(const nlohmann::json& value);
// Throws std::runtime_error on any damage (bad stream, oversized, bad JSON).
nlohmann::json _unpack_cache_json(std::string_view blob);

}  // namespace vemora
