// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/response_cache.h"

#include <zlib.h>

#include <limits>

#include "base/json_read.h"
#include "engine/cache/cache_internal.h"
#include "engine/cache/cache_json_reader.h"

namespace vemora {
namespace cache_detail {
namespace {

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
    // deflateBound covers the worst case for the whole text, so one Z_FINISH call can reach
    // Z_STREAM_END without a loop for more output.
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
}  // namespace

std::string compact_dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string pack_text(std::string_view text) {
  // zlib counts input and output in uInt. Stopping at half its range leaves room for deflateBound,
  // which can exceed the text's size.
  if (text.size() > std::numeric_limits<uInt>::max() / 2) throw std::runtime_error("text too large to pack");
  thread_local Deflater deflater;
  return deflater.pack(text);
}

// The packed form of a list of request lines, as compact_dump writes it; plain
// ASCII lines (all real obs80 lines) skip building a JSON array to dump.
std::string request_json_text(const std::vector<std::string>& normalized) {
  // Two brackets, then two quotes and a comma per line: two lines of 5 bytes give 2 + 8 + 8 = 18,
  // one more than the 17 written, as the last line has no comma.
  std::size_t size = 2;
  bool escapes = false;
  for (const auto& line : normalized) {
    for (char c : line) {
      auto b = static_cast<unsigned char>(c);
      // Control bytes need escapes and bytes from 0x80 up need a UTF-8 check, so one of either
      // sends the whole list to the JSON library.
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

nlohmann::json parse_packed_text(std::string_view text) { return read_cache_json(text, MAX_JSON_NESTING); }
}  // namespace cache_detail

using namespace cache_detail;

std::string _pack_cache_json(const nlohmann::json& value) { return pack_text(compact_dump(value)); }

bool _json_nesting_within(std::string_view text, int max_depth) { return json_nesting_within(text, max_depth); }

nlohmann::json _unpack_cache_json(std::string_view blob) {
  Inflater inflater;
  // unpack returns a view into this buffer, so it has to live until the parser has copied the text
  // into the value.
  std::string buffer;
  return parse_packed_text(inflater.unpack(blob, buffer));
}

}  // namespace vemora
