// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/response_cache.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/cache/cache_internal.h"

namespace vemora {
namespace cache_detail {
namespace {

// Turns the lines of a request into the binary SHA-256 key its cache row is found by, and checks
// whether a stored request is the one asked for. Lines are normalized first, and the key, the
// request text and the comparison all work on that form. make_group_request prepares all of these
// for a lookup, while make_cache_key gives the key alone through the same two helpers, so both
// agree on it.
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
}  // namespace

std::string key_of_normalized(std::string_view api_url, const std::vector<std::string>& normalized) {
  // One context per thread, used again for each key; the init call starts a new digest in it.
  thread_local std::unique_ptr<EVP_MD_CTX, EvpContextFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), sha256(), nullptr) != 1) throw std::runtime_error("SHA-256 unavailable");
  // One update of the whole message: each update call has a fixed cost larger
  // than hashing a short line.
  thread_local std::string message;
  message.clear();
  // The zero byte ends each field, so the lines "ab", "c" and "a", "bc" give different messages.
  auto feed = [&](std::string_view bytes) {
    message.append(bytes);
    message += '\0';
  };
  feed(API_VERSION);
  feed(api_url);
  for (const auto& line : normalized) feed(line);
  EVP_DigestUpdate(ctx.get(), message.data(), message.size());
  // Sized for the largest digest, then cut to what was written: 32 raw bytes, not hex, which may
  // include zeros.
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

GroupRequest make_group_request(std::string_view api_url, const std::vector<std::string>& lines) {
  GroupRequest group;
  // Must come first: the key and the text are both made from it.
  group.normalized = normalize_all(lines);
  group.key = key_of_normalized(api_url, group.normalized);
  group.request_text = request_json_text(group.normalized);
  return group;
}

bool request_matches(const GroupRequest& group, std::string_view stored_text) {
  // Equal bytes settle it without parsing. Otherwise the lines are compared one by one, in order,
  // as the same lines can be written as different JSON text.
  if (stored_text == group.request_text) return true;
  nlohmann::json stored = parse_packed_text(stored_text);
  if (!stored.is_array() || stored.size() != group.normalized.size()) return false;
  for (std::size_t i = 0; i < group.normalized.size(); ++i) {
    if (!stored[i].is_string() || stored[i].get_ref<const std::string&>() != group.normalized[i]) return false;
  }
  return true;
}
}  // namespace cache_detail

using namespace cache_detail;

std::string normalize_obs80_for_cache(std::string_view line) {
  // The byte order mark goes before trimming, so that blanks behind it are at the start of the
  // line when trim_text sees it.
  if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return std::string(trim_text(line));
}

std::string make_cache_key(std::string_view api_url, const std::vector<std::string>& lines) {
  return key_of_normalized(api_url, normalize_all(lines));
}

}  // namespace vemora
