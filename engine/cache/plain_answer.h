// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vemora {

// A stored answer read straight from its JSON text, for the shape nearly every
// cached answer has: an object of "found", "malformed" and "not_found" lists
// (each may be missing), the last two empty, whose found entries are items
// (objects whose values are texts or null) or objects keyed by one echoed line
// whose value is a list of such items. Keys are in the order the cache writes
// them (sorted, each once). Reading an answer builds no tree and, once the
// buffers have grown, allocates nothing; a hundred thousand cached answers
// spent more on building and freeing their trees than on reading them.
//
// Anything else, and any text that is not valid JSON, is declined: the answer
// is then parsed in full. What read() accepts, the full parser accepts with
// the same values.
class PlainAnswer {
 public:
  struct Field {
    std::string_view key;
    std::string_view text;  // the string's value; empty for null
    bool null = false;
  };
  struct Entry {
    bool keyed = false;         // false: the entry is one item
    std::string_view line_key;  // the echoed line of a keyed entry
    std::size_t first_item = 0;
    std::size_t item_count = 0;
  };

  // The views stay valid until the next read, as long as the text lives.
  bool read(std::string_view text);

  std::span<const Entry> found() const { return found_; }
  std::span<const Field> item(std::size_t index) const {
    return std::span<const Field>(fields_).subspan(item_starts_[index], item_starts_[index + 1] - item_starts_[index]);
  }

 private:
  class Reader;

  std::vector<Field> fields_;
  std::vector<std::size_t> item_starts_;  // where each item's fields start, and the end
  std::vector<Entry> found_;
  // Texts with escapes, decoded. Reserved to the text's size before reading:
  // a decoded text is never longer than its escaped form, so the buffer never
  // moves while views into it are made.
  std::string unescaped_;
};

}  // namespace vemora
