// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/response_cache.h"

#include <system_error>

#include "engine/cache/cache_internal.h"

namespace vemora {
using namespace cache_detail;

std::string wamo_cache_problem() {
  if (!is_wamo_cache_enabled()) return {};
  const std::filesystem::path path = get_wamo_cache_db_path();
  if (std::string reason = _cache_block_reason(path); !reason.empty()) return reason;
  std::error_code ec;
  // No file yet is an empty cache: the first answers create it.
  if (!std::filesystem::exists(path, ec)) return {};
  try {
    Database db = open_cache(path, false);
    // Reading one row of the table reads the file's header, the schema and
    // the table's root page: a file that is not a database, or one whose
    // table is gone or torn there, fails here.
    Statement probe = db.prepare("SELECT key_hash FROM wamo_cache LIMIT 1");
    (void)probe.step();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace vemora
