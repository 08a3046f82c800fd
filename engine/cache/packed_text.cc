// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/packed_text.h"

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vemora {
namespace {

// A code as it appears in the stream: deflate sends a code's bits from its
// last to its first, so they are kept reversed and compared with the next
// bits as read.
// No member initializers: the arrays of them are filled before use, and
// clearing them first showed in the profile.
struct Code {
  std::uint16_t bits;
  std::uint8_t length;
};

struct Candidate {
  Code code;
  std::uint16_t symbol;
};

constexpr unsigned END_OF_BLOCK = 256;
constexpr unsigned LITERAL_SYMBOLS = 288;  // the built-in code gives all 288 a length
constexpr unsigned DISTANCE_SYMBOLS = 32;
constexpr unsigned MAX_CODE_LENGTH = 15;

constexpr std::array<std::uint16_t, 29> LENGTH_BASE = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> LENGTH_EXTRA = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> DISTANCE_BASE = {1,   2,   3,   4,    5,    7,    9,    13,    17,    25,
                                                         33,  49,  65,  97,   129,  193,  257,  385,   513,   769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> DISTANCE_EXTRA = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a block sends the lengths of the code-length code.
constexpr std::array<std::uint8_t, 19> CODE_LENGTH_ORDER = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                                            11, 4,  12, 3, 13, 2, 14, 1, 15};

constexpr std::array<std::uint8_t, 256> REVERSED_BYTES = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned reversed = 0;
    for (unsigned bit = 0; bit < 8; ++bit) reversed |= ((byte >> bit) & 1u) << (7 - bit);
    table[byte] = static_cast<std::uint8_t>(reversed);
  }
  return table;
}();

std::uint16_t reversed(unsigned code, unsigned length) {
  const unsigned both = (static_cast<unsigned>(REVERSED_BYTES[code & 0xffu]) << 8) | REVERSED_BYTES[(code >> 8) & 0xffu];
  return static_cast<std::uint16_t>(both >> (16 - length));
}

// Gives every symbol with a length its canonical code. Only a complete code
// is taken (every bit pattern decodes): zlib writes nothing else, and an
// incomplete or oversubscribed one is left to a full decoder to judge.
using PerLength = std::array<unsigned, MAX_CODE_LENGTH + 1>;

// From the number of codes of each length (none of length 0), the first code
// of each length; false unless the code is complete.
bool first_codes(const PerLength& per_length, PerLength& next) {
  int left = 1;
  for (unsigned length = 1; length <= MAX_CODE_LENGTH; ++length) {
    left = 2 * left - static_cast<int>(per_length[length]);
    if (left < 0) return false;
  }
  if (left != 0) return false;
  unsigned code = 0;
  next[0] = 0;
  for (unsigned length = 1; length <= MAX_CODE_LENGTH; ++length) {
    code = (code + per_length[length - 1]) << 1;
    next[length] = code;
  }
  return true;
}

bool assign_codes(const std::uint8_t* lengths, unsigned count, Code* codes) {
  PerLength per_length{};
  for (unsigned symbol = 0; symbol < count; ++symbol) ++per_length[lengths[symbol]];
  per_length[0] = 0;
  PerLength next;
  if (!first_codes(per_length, next)) return false;
  for (unsigned symbol = 0; symbol < count; ++symbol) {
    const unsigned length = lengths[symbol];
    codes[symbol] = length == 0 ? Code{} : Code{reversed(next[length]++, length), static_cast<std::uint8_t>(length)};
  }
  return true;
}

class BitReader {
 public:
  explicit BitReader(std::string_view bytes)
      : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}

  // Afterwards at least 57 bits are at hand unless the stream ends first:
  // enough for any one symbol with its extra bits and its distance.
  void refill() {
    while (count_ <= 56 && at_ < size_) {
      buffer_ |= static_cast<std::uint64_t>(data_[at_++]) << count_;
      count_ += 8;
    }
  }

  bool matches(Code code) const {
    return code.length != 0 && count_ >= code.length && (buffer_ & ((1u << code.length) - 1)) == code.bits;
  }
  unsigned peek(unsigned bits) const { return static_cast<unsigned>(buffer_ & ((1u << bits) - 1)); }
  unsigned available() const { return count_; }
  void skip(unsigned bits) {
    buffer_ >>= bits;
    count_ -= bits;
  }

  bool take(unsigned bits, unsigned& value) {
    if (count_ < bits) {
      refill();
      if (count_ < bits) return false;
    }
    value = peek(bits);
    skip(bits);
    return true;
  }

  // Drops the rest of the byte being read.
  void align() { skip(count_ % 8); }
  bool at_end() const { return count_ == 0 && at_ == size_; }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  std::uint64_t buffer_ = 0;
  unsigned count_ = 0;
};

struct BlockCodes {
  std::array<Code, LITERAL_SYMBOLS> literal;
  // End of block and the copy lengths that have a code: what the next
  // symbol can be when it is not the expected byte.
  std::array<Candidate, 30> others;
  unsigned other_count = 0;
  std::array<Candidate, 30> distances;
  unsigned distance_count = 0;
};

// Adds a candidate for each symbol in [first, first + count) with a code.
template <std::size_t N>
void add_candidates(const Code* codes, unsigned first, unsigned count, std::array<Candidate, N>& to, unsigned& size) {
  for (unsigned symbol = first; symbol < first + count; ++symbol) {
    if (codes[symbol].length != 0) to[size++] = {codes[symbol], static_cast<std::uint16_t>(symbol)};
  }
}

const BlockCodes& built_in_codes() {
  static const BlockCodes codes = [] {
    std::array<std::uint8_t, LITERAL_SYMBOLS> literal{};
    for (unsigned symbol = 0; symbol < LITERAL_SYMBOLS; ++symbol) {
      literal[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    }
    std::array<std::uint8_t, DISTANCE_SYMBOLS> distance{};
    distance.fill(5);
    std::array<Code, DISTANCE_SYMBOLS> distance_codes{};
    BlockCodes built;
    assign_codes(literal.data(), LITERAL_SYMBOLS, built.literal.data());
    assign_codes(distance.data(), DISTANCE_SYMBOLS, distance_codes.data());
    // Symbols 286 and 287 and distances 30 and 31 have codes here but must
    // never appear: left out, they match no candidate.
    add_candidates(built.literal.data(), END_OF_BLOCK, 30, built.others, built.other_count);
    add_candidates(distance_codes.data(), 0, 30, built.distances, built.distance_count);
    return built;
  }();
  return codes;
}

// The code of every symbol with a length, visiting only those: a short text
// uses a few dozen of the 288 symbols, and the rest cost more to walk than
// the ones used. Symbols are in increasing order, as canonical codes need.
bool assign_used_codes(const std::uint8_t* lengths, const std::uint16_t* used, unsigned used_count, Code* codes) {
  PerLength per_length{};
  for (unsigned i = 0; i < used_count; ++i) ++per_length[lengths[used[i]]];
  PerLength next;
  if (!first_codes(per_length, next)) return false;
  for (unsigned i = 0; i < used_count; ++i) {
    const unsigned length = lengths[used[i]];
    codes[used[i]] = Code{reversed(next[length]++, length), static_cast<std::uint8_t>(length)};
  }
  return true;
}

bool read_block_codes(BitReader& in, BlockCodes& codes) {
  unsigned literal_count = 0, distance_count = 0, code_length_count = 0;
  if (!in.take(5, literal_count) || !in.take(5, distance_count) || !in.take(4, code_length_count)) return false;
  literal_count += 257;
  distance_count += 1;
  code_length_count += 4;
  if (literal_count > 286 || distance_count > 30) return false;

  std::array<std::uint8_t, 19> code_length_lengths{};
  unsigned longest = 0;
  for (unsigned i = 0; i < code_length_count; ++i) {
    unsigned length = 0;
    if (!in.take(3, length)) return false;
    code_length_lengths[CODE_LENGTH_ORDER[i]] = static_cast<std::uint8_t>(length);
    if (length > longest) longest = length;
  }
  std::array<Code, 19> code_length_codes;
  if (!assign_codes(code_length_lengths.data(), 19, code_length_codes.data())) return false;
  // One table entry per bit pattern of the longest code-length code (at most 7 bits).
  struct Entry {
    std::uint8_t symbol;
    std::uint8_t length;
  };
  std::array<Entry, 128> table;
  const unsigned patterns = 1u << longest;
  for (unsigned symbol = 0; symbol < 19; ++symbol) {
    const Code code = code_length_codes[symbol];
    if (code.length == 0) continue;
    for (unsigned pattern = code.bits; pattern < patterns; pattern += 1u << code.length) {
      table[pattern] = {static_cast<std::uint8_t>(symbol), code.length};
    }
  }

  // Literal and distance lengths are one sequence: a run may cross from one
  // to the other. Runs of zeros only move on: the lengths start at zero.
  std::array<std::uint8_t, 286 + 30> lengths{};
  std::array<std::uint16_t, 286 + 30> used;
  unsigned used_count = 0;
  const unsigned total = literal_count + distance_count;
  unsigned filled = 0;
  while (filled < total) {
    in.refill();
    const Entry entry = table[in.peek(longest)];
    if (entry.length > in.available()) return false;
    in.skip(entry.length);
    if (entry.symbol < 16) {
      if (entry.symbol != 0) used[used_count++] = static_cast<std::uint16_t>(filled);
      lengths[filled++] = entry.symbol;
      continue;
    }
    unsigned extra = 0;
    unsigned repeat = 0;
    if (entry.symbol == 16) {
      if (filled == 0 || !in.take(2, extra)) return false;
      repeat = 3 + extra;
    } else if (entry.symbol == 17) {
      if (!in.take(3, extra)) return false;
      repeat = 3 + extra;
    } else {
      if (!in.take(7, extra)) return false;
      repeat = 11 + extra;
    }
    if (repeat > total - filled) return false;
    if (entry.symbol == 16 && lengths[filled - 1] != 0) {
      const std::uint8_t value = lengths[filled - 1];
      for (unsigned i = 0; i < repeat; ++i) {
        used[used_count++] = static_cast<std::uint16_t>(filled);
        lengths[filled++] = value;
      }
    } else {
      filled += repeat;
    }
  }
  if (lengths[END_OF_BLOCK] == 0) return false;

  // The used symbols are in order: literals first, then distances.
  unsigned literals_used = 0;
  while (literals_used < used_count && used[literals_used] < literal_count) ++literals_used;
  // Only bytes are looked up by symbol; the rest come from the used list.
  std::memset(codes.literal.data(), 0, 256 * sizeof(Code));
  std::array<Code, 286 + 30> distance_codes;
  if (!assign_used_codes(lengths.data(), used.data(), literals_used, codes.literal.data()) ||
      !assign_used_codes(lengths.data(), used.data() + literals_used, used_count - literals_used, distance_codes.data())) {
    return false;
  }
  codes.other_count = 0;
  codes.distance_count = 0;
  for (unsigned i = 0; i < literals_used && codes.other_count < codes.others.size(); ++i) {
    const unsigned symbol = used[i];
    if (symbol >= END_OF_BLOCK) codes.others[codes.other_count++] = {codes.literal[symbol], static_cast<std::uint16_t>(symbol)};
  }
  for (unsigned i = literals_used; i < used_count; ++i) {
    const unsigned symbol = used[i] - literal_count;
    // Distances 30 and 31 must never appear: left out, they match no candidate.
    if (symbol < 30) codes.distances[codes.distance_count++] = {distance_codes[used[i]], static_cast<std::uint16_t>(symbol)};
  }
  return true;
}

// Follows one block's symbols along text from at. The expected byte's code is
// tried first: codes are prefix-free, so when its bits come next, that byte
// is what the stream holds there.
bool follow_block(BitReader& in, const BlockCodes& codes, std::string_view text, std::size_t& at) {
  const auto* expected = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  while (true) {
    in.refill();
    if (at < size) {
      const Code code = codes.literal[expected[at]];
      if (in.matches(code)) {
        in.skip(code.length);
        ++at;
        continue;
      }
    }
    const Candidate* symbol = nullptr;
    for (unsigned i = 0; i < codes.other_count; ++i) {
      if (in.matches(codes.others[i].code)) {
        symbol = &codes.others[i];
        break;
      }
    }
    // Another byte than text's, or a symbol that must not appear.
    if (symbol == nullptr) return false;
    in.skip(symbol->code.length);
    if (symbol->symbol == END_OF_BLOCK) return true;

    const unsigned length_index = symbol->symbol - 257;
    unsigned extra = 0;
    if (!in.take(LENGTH_EXTRA[length_index], extra)) return false;
    const std::size_t length = LENGTH_BASE[length_index] + extra;
    const Candidate* distance_symbol = nullptr;
    for (unsigned i = 0; i < codes.distance_count; ++i) {
      if (in.matches(codes.distances[i].code)) {
        distance_symbol = &codes.distances[i];
        break;
      }
    }
    if (distance_symbol == nullptr) return false;
    in.skip(distance_symbol->code.length);
    if (!in.take(DISTANCE_EXTRA[distance_symbol->symbol], extra)) return false;
    const std::size_t distance = DISTANCE_BASE[distance_symbol->symbol] + extra;
    if (distance > at || length > size - at) return false;
    // A copy may overlap what it copies; text already holds every byte of it
    // that the stream has produced so far.
    for (std::size_t i = 0; i < length; ++i) {
      if (expected[at + i] != expected[at + i - distance]) return false;
    }
    at += length;
  }
}

bool follow_stored_block(BitReader& in, std::string_view text, std::size_t& at) {
  in.align();
  unsigned length = 0, complement = 0;
  if (!in.take(16, length) || !in.take(16, complement) || (length ^ 0xffffu) != complement) return false;
  if (length > text.size() - at) return false;
  for (unsigned i = 0; i < length; ++i) {
    unsigned byte = 0;
    if (!in.take(8, byte) || byte != static_cast<unsigned char>(text[at])) return false;
    ++at;
  }
  return true;
}

}  // namespace

bool packed_text_is(std::string_view packed, std::string_view text) {
  if (packed.size() < 2) return false;
  const unsigned method = static_cast<unsigned char>(packed[0]);
  const unsigned flags = static_cast<unsigned char>(packed[1]);
  if ((method & 0x0fu) != 8 || (method >> 4) > 7 || ((method << 8) | flags) % 31 != 0 || (flags & 0x20u) != 0) {
    return false;
  }
  BitReader in(packed.substr(2));
  std::size_t at = 0;
  bool last = false;
  while (!last) {
    unsigned header = 0;
    if (!in.take(3, header)) return false;
    last = (header & 1u) != 0;
    switch (header >> 1) {
      case 0:
        if (!follow_stored_block(in, text, at)) return false;
        break;
      case 1:
        if (!follow_block(in, built_in_codes(), text, at)) return false;
        break;
      case 2: {
        BlockCodes codes;
        if (!read_block_codes(in, codes) || !follow_block(in, codes, text, at)) return false;
        break;
      }
      default:
        return false;
    }
  }
  if (at != text.size()) return false;
  in.align();
  unsigned checksum = 0;
  for (int i = 0; i < 4; ++i) {
    unsigned byte = 0;
    if (!in.take(8, byte)) return false;
    checksum = (checksum << 8) | byte;
  }
  if (!in.at_end()) return false;
  return checksum == adler32_z(1, reinterpret_cast<const Bytef*>(text.data()), text.size());
}

}  // namespace vemora
