// SPDX-License-Identifier: BSD-3-Clause
#include "sources/neocp_index.h"

#include <zlib.h>

#include <nlohmann/json.hpp>

#include "base/ascii_text.h"
#include "base/json_read.h"
#include "sources/neocp.h"

namespace vemora {
namespace {

// Lines are cut at \n first, so a line never holds one.
using ascii::is_space;

// Maps the first word of each line in a large text to the places where such lines start, and keeps
// that map as compressed JSON on disk. A text is indexed once, saved, and loaded again later; a
// lookup gives offsets, and line_at turns an offset back into its line. The offsets hold only for
// the exact text they were built from. The gzip handle is owned by a small wrapper that closes it
// on every way out, including exceptions.
class GzFile {
 public:
  GzFile(const std::filesystem::path& path, const char* mode) : file_(gzopen(path.c_str(), mode)) {}
  ~GzFile() {
    if (file_ != nullptr) gzclose(file_);
  }
  GzFile(const GzFile&) = delete;
  GzFile& operator=(const GzFile&) = delete;
  gzFile get() const { return file_; }
  // Closing flushes the last block; its result says whether the file is whole.
  bool close() {
    const int rc = gzclose(file_);
    // Cleared so that the destructor does not close the same handle twice.
    file_ = nullptr;
    return rc == Z_OK;
  }

 private:
  gzFile file_;
};

}  // namespace

// Stores where the line starts, not where its word does, and upper-cases the word. "ab1 x\n  CD2
// y\n" gives AB1 at 0 and CD2 at 6, the leading blanks included. Blank lines get no entry.
FirstTokenIndex FirstTokenIndex::build(std::string_view text) {
  FirstTokenIndex result;
  std::size_t start = 0;
  std::string key;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::size_t i = start;
    while (i < end && is_space(text[i])) ++i;
    std::size_t j = i;
    while (j < end && !is_space(text[j])) ++j;
    if (j > i) {
      key.assign(text.substr(i, j - i));
      for (char& c : key) c = ascii::to_upper(c);
      result.index_[key].push_back(start);
    }
    start = end + 1;
  }
  return result;
}

// The key must already be in capitals, as build() stores it. The pointer refers into this index
// and must not outlive it.
const std::vector<std::uint64_t>* FirstTokenIndex::find(std::string_view key) const {
  auto it = index_.find(std::string(key));
  return it == index_.end() ? nullptr : &it->second;
}

// Every early return gives an empty index, which the caller takes as a sign to build anew; only
// the size limit is reported by an exception.
FirstTokenIndex FirstTokenIndex::load(const std::filesystem::path& path) {
  FirstTokenIndex result;
  GzFile in(path, "rb");
  if (in.get() == nullptr) return result;
  std::string data;
  char buffer[65536];
  int n;
  while ((n = gzread(in.get(), buffer, sizeof buffer)) > 0) {
    // Checks the inflated size before appending, so a small file cannot swell without bound in
    // memory. Subtracting from the limit avoids overflow, as data never grows beyond it.
    if (static_cast<std::size_t>(n) > NEOCP_INDEX_MAX_BYTES - data.size()) {
      throw NeocpIndexTooLarge("NEOCP index " + path.string() + " inflates to more than " +
                               std::to_string(NEOCP_INDEX_MAX_BYTES) + " bytes");
    }
    data.append(buffer, static_cast<std::size_t>(n));
  }
  if (n < 0) return result;
  auto json = read_json_or_discarded(data);
  if (!json.is_object() || json.value("cache_version", 0) != NEOCP_CACHE_VERSION) return result;
  auto index = json.find("index");
  if (index == json.end() || !index->is_object()) return result;
  for (auto it = index->begin(); it != index->end(); ++it) {
    if (!it.value().is_array()) continue;
    auto& offsets = result.index_[it.key()];
    for (const auto& v : it.value()) {
      // Negative numbers, fractions and text are skipped, so they cannot turn into wild offsets.
      if (v.is_number_unsigned()) offsets.push_back(v.get<std::uint64_t>());
    }
  }
  return result;
}

bool FirstTokenIndex::save(const std::filesystem::path& path) const {
  nlohmann::json index = nlohmann::json::object();
  for (const auto& [key, offsets] : index_) index[key] = offsets;
  nlohmann::json doc = {{"cache_version", NEOCP_CACHE_VERSION}, {"index", std::move(index)}};
  // Keys are raw words from the text and may hold invalid UTF-8, which is replaced here so that
  // the dump does not throw.
  const std::string text = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  GzFile out(path, "wb");
  if (out.get() == nullptr) return false;
  if (!text.empty() && gzwrite(out.get(), text.data(), static_cast<unsigned>(text.size())) != static_cast<int>(text.size()))
    return false;
  // Success is known only after closing, since compressed data may still be waiting to be written.
  return out.close();
}

// An offset from a stored index may lie beyond the text and then gives an empty line. The carriage
// return of a Windows line end is cut off: "AB1\r\n" at 0 gives "AB1".
std::string_view line_at(std::string_view text, std::uint64_t offset) {
  if (offset >= text.size()) return {};
  std::size_t end = text.find('\n', offset);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(offset, end - offset);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace vemora
