// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/response_cache.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "base/ascii_text.h"
#include "base/program_root.h"
#include "engine/cache/answer_freshness.h"
#include "engine/cache/cache_internal.h"

namespace vemora {
namespace cache_detail {
namespace {

// Keeps the cache's process-wide settings and works out whether a configured value, an environment
// variable or a default decides. Setters change one static object under a mutex, while getters
// take a copy under the same mutex and read the environment after releasing it. An empty optional
// means nothing was configured, which lets the next source decide. The environment is read again
// at each call, so only configured values are stored.
struct Settings {
  std::optional<std::filesystem::path> db_path;
  std::optional<bool> enabled;
  std::optional<bool> cache_only;
  std::chrono::seconds max_age = DEFAULT_MAX_CACHE_AGE;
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
    // The lead and continuation bytes are checked together with the result, so a cp made from
    // other bytes is never accepted. E3 80 80 gives 0x3000 and counts as a space of three bytes.
    unsigned cp = ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    if ((b(0) & 0xF0) == 0xE0 && (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80 &&
        (cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000)) {
      return 3;
    }
  }
  return 0;
}

// A suffix counts only if leading_space covers all of it. For text ending in " a" the last two
// bytes give 1, not 2, so the letter stays.
std::size_t trailing_space(std::string_view s) {
  if (s.empty()) return 0;
  if (is_ascii_blank(static_cast<unsigned char>(s.back()))) return 1;
  for (std::size_t n : {std::size_t{2}, std::size_t{3}}) {
    if (s.size() >= n && leading_space(s.substr(s.size() - n)) == n) return n;
  }
  return 0;
}

// An unset variable, a blank one and an unknown word all give nullopt, which leaves the decision
// to the caller's next source instead of counting as false.
std::optional<bool> env_flag(const char* name) {
  const char* raw = std::getenv(name);
  if (!raw) return std::nullopt;
  const std::string value = ascii::lower(trim_text(raw));
  for (const char* t : {"1", "ja", "on", "yes", "true"}) {
    if (value == t) return true;
  }
  for (const char* f : {"0", "no", "off", "nein", "false"}) {
    if (value == f) return false;
  }
  return std::nullopt;
}
}  // namespace

// The result is a view into the caller's text and must not outlive it. Text made only of blanks
// comes back empty.
std::string_view trim_text(std::string_view s) {
  while (std::size_t n = leading_space(s)) s.remove_prefix(n);
  while (std::size_t n = trailing_space(s)) s.remove_suffix(n);
  return s;
}
}  // namespace cache_detail

using namespace cache_detail;

// An argument left out keeps its present setting. A blank db_path clears the configured path, so
// the environment or the default decides again; enabled and cache_only go back to unset only
// through reset_wamo_cache_settings.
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
  // Comparing with true matters: an unset or unknown value does not match, and neither does a
  // false one. So the disabling variable overrides even a configured true, but set to "0" it
  // decides nothing.
  if (env_flag(ENV_DISABLE_CACHE) == true) return false;
  if (auto enabled = settings_snapshot().enabled) return *enabled;
  if (auto env = env_flag(ENV_ENABLE_CACHE)) return *env;
  return true;
}

bool is_wamo_cache_only() { return settings_snapshot().cache_only.value_or(false); }

void configure_wamo_cache_max_age(std::chrono::seconds max_age) {
  std::lock_guard lock(settings_mutex());
  // A negative age is stored as zero.
  settings_storage().max_age = std::max(max_age, std::chrono::seconds(0));
}

std::chrono::seconds wamo_cache_max_age() { return settings_snapshot().max_age; }

}  // namespace vemora
