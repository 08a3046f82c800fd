// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/packed_text.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/cache/response_cache.h"

namespace vemora {
namespace {

const std::string LINE = "     K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edSM22";

struct Packer {
  const char* name;
  int level;
  int strategy;
  int mem_level;
};

// zlib's own settings, each giving streams of another shape: stored blocks
// (level 0), codes of the text's own, the built-in code, codes without copies,
// and many short blocks (the smallest memory level).
const Packer PACKERS[] = {
    {"stored", 0, Z_DEFAULT_STRATEGY, 8}, {"fastest", 1, Z_DEFAULT_STRATEGY, 8},
    {"default", 6, Z_DEFAULT_STRATEGY, 8}, {"best", 9, Z_DEFAULT_STRATEGY, 8},
    {"built-in code", 6, Z_FIXED, 8},      {"huffman only", 6, Z_HUFFMAN_ONLY, 8},
    {"runs", 6, Z_RLE, 8},                 {"small blocks", 6, Z_DEFAULT_STRATEGY, 1},
};

std::string pack_with(const Packer& packer, const std::string& text) {
  z_stream stream{};
  if (deflateInit2(&stream, packer.level, Z_DEFLATED, 15, packer.mem_level, packer.strategy) != Z_OK) return {};
  std::string out(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? out : std::string();
}

// What a full decoder makes of the bytes, or nothing when it refuses them.
std::optional<std::string> unpacked(const std::string& packed) {
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  std::string out(1 << 20, '\0');
  std::size_t size = 0;
  std::size_t used = 0;
  if (libdeflate_zlib_decompress_ex(decompressor.get(), packed.data(), packed.size(), out.data(), out.size(), &used,
                                    &size) != LIBDEFLATE_SUCCESS ||
      used != packed.size()) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

std::vector<std::string> sample_texts() {
  std::string varied;
  for (int i = 0; varied.size() < 100000; ++i) varied += std::to_string(i * 7919 % 100003) + (i % 5 ? "," : "\n");
  return {
      "",
      "[",
      "[\"" + LINE + "\"]",
      "[\"" + LINE + "\",\"" + LINE.substr(0, 70) + "Z\"]",
      "[\"Grüße, 東京 \\u0007\"]",
      std::string(70000, 'x'),  // copies of the longest length, far back
      varied,                   // more than one block with codes of its own
  };
}

TEST(PackedText, FollowsWhatZlibWritesInEveryShape) {
  for (const std::string& text : sample_texts()) {
    for (const Packer& packer : PACKERS) {
      const std::string packed = pack_with(packer, text);
      ASSERT_FALSE(packed.empty()) << packer.name;
      ASSERT_EQ(unpacked(packed), text) << packer.name;
      EXPECT_TRUE(packed_text_is(packed, text)) << packer.name << ", " << text.size() << " bytes";
    }
  }
  const std::string request = "[\"" + LINE + "\"]";
  EXPECT_TRUE(packed_text_is(_pack_cache_json(nlohmann::json::array({LINE})), request));
}

TEST(PackedText, AnyOtherTextIsRefused) {
  const std::string text = "[\"" + LINE + "\",\"" + LINE + "\"]";
  for (const Packer& packer : PACKERS) {
    const std::string packed = pack_with(packer, text);
    std::vector<std::string> others = {"", text.substr(0, text.size() - 1), text + "]", text + text, "[\"" + LINE + "\"]"};
    for (std::size_t at : {std::size_t{0}, std::size_t{1}, text.size() / 2, text.size() - 2, text.size() - 1}) {
      std::string changed = text;
      changed[at] = static_cast<char>(changed[at] ^ 0x20);
      others.push_back(changed);
    }
    // Equal bytes where a copy is made from, different ones where it lands.
    std::string second_line_changed = text;
    second_line_changed[text.size() - 10] = 'q';
    others.push_back(second_line_changed);
    for (const std::string& other : others) EXPECT_FALSE(packed_text_is(packed, other)) << packer.name << ": " << other;
  }
}

TEST(PackedText, DamagedStreamsAreRefused) {
  const std::string text = "[\"" + LINE + "\"]";
  const std::string packed = pack_with(PACKERS[2], text);
  ASSERT_TRUE(packed_text_is(packed, text));
  for (std::size_t size = 0; size < packed.size(); ++size) {
    EXPECT_FALSE(packed_text_is(packed.substr(0, size), text)) << "cut to " << size;
  }
  EXPECT_FALSE(packed_text_is(packed + '\0', text)) << "a byte after the checksum";
  std::string checksum = packed;
  checksum.back() = static_cast<char>(checksum.back() ^ 1);
  EXPECT_FALSE(packed_text_is(checksum, text));
  // The same stream, its header asking for a preset dictionary (the header
  // check bits kept valid).
  std::string dictionary = packed;
  dictionary[1] = static_cast<char>(0x20);
  dictionary[1] = static_cast<char>(dictionary[1] + (31 - ((0x78 * 256 + 0x20) % 31)) % 31);
  EXPECT_FALSE(packed_text_is(dictionary, text));
  EXPECT_FALSE(packed_text_is(std::string("\x78\x9c\x07", 3) + packed.substr(3), text)) << "block type 3";
}

// Whatever a flipped bit does to a stream, the check may only agree when a
// full decoder gives exactly the text too.
TEST(PackedText, NeverAgreesWhereAFullDecoderDoesNot) {
  const std::string text = "[\"" + LINE + "\",\"" + LINE.substr(0, 40) + "\"]";
  for (const Packer& packer : PACKERS) {
    const std::string packed = pack_with(packer, text);
    int agreed = 0;
    for (std::size_t bit = 0; bit < 8 * packed.size(); ++bit) {
      std::string flipped = packed;
      flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
      if (!packed_text_is(flipped, text)) continue;
      ++agreed;
      EXPECT_EQ(unpacked(flipped), text) << packer.name << ", bit " << bit;
    }
    // Only bits a decoder skips can change: those filling up a byte before
    // a stored block's length or before the checksum.
    EXPECT_LE(agreed, 7) << packer.name;
  }
}

}  // namespace
}  // namespace vemora
