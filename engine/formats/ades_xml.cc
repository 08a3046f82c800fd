// SPDX-License-Identifier: BSD-3-Clause
// XML records without holding the whole document as a tree: a light scanner
// checks the markup and finds the elements too large to parse at once; every
// run of smaller sibling elements is parsed by pugixml on its own. Memory
// stays at a few chunks however large the document, and a document nested
// deeper than any ADES file is refused before a parser sees it.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "base/ascii_text.h"
#include "engine/formats/ades_fields.h"

namespace vemora::ades_detail {
namespace {

// ADES documents nest five or six levels; anything near this is hostile.
constexpr std::size_t MAX_XML_DEPTH = 256;
// Elements up to this size are parsed whole, several siblings at a time.
constexpr std::size_t CHUNK_BYTES = 64 * 1024;
// Scanning goes back into each element that outgrows a chunk, at most this
// many levels deep (ADES has three such levels at most); a deeper one is
// parsed whole, so that no text is scanned more than this many times.
constexpr std::size_t MAX_LARGE_NESTING = 16;

// An ADES document is mostly short tags, so the scanner's per-byte tests are
// table look-ups.
enum CharClass : unsigned char { BLANK = 1, NAME_START = 2, NAME = 4 };

constexpr std::array<unsigned char, 256> CHAR_CLASSES = [] {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    const bool name_start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    const bool name = !blank && c != '/' && c != '>' && c != '<' && c != '=' && c != '"' && c != '\'' && c != 0;
    classes[static_cast<std::size_t>(c)] =
        static_cast<unsigned char>((blank ? BLANK : 0) | (name_start ? NAME_START : 0) | (name ? NAME : 0));
  }
  return classes;
}();

inline bool has_class(char c, CharClass kind) { return (CHAR_CLASSES[static_cast<unsigned char>(c)] & kind) != 0; }
inline bool is_blank(char c) { return has_class(c, BLANK); }
inline bool is_name_start(char c) { return has_class(c, NAME_START); }
inline bool is_name_char(char c) { return has_class(c, NAME); }

std::string_view local_name(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

enum class Markup { START, END, EMPTY, OTHER, ERROR, END_OF_TEXT };

struct Token {
  Markup kind = Markup::END_OF_TEXT;
  std::size_t begin = 0;  // offset of '<'
  std::size_t end = 0;    // offset after '>'
  std::string_view name;
};

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // Text between the previous token and the next one is left to the caller
  // through text_before().
  Token next() {
    previous_end_ = pos_;
    Token token;
    const void* found = pos_ < text_.size() ? std::memchr(text_.data() + pos_, '<', text_.size() - pos_) : nullptr;
    if (found == nullptr) {
      token.begin = token.end = pos_ = text_.size();
      return token;
    }
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
    token.begin = at;
    token.kind = Markup::ERROR;
    std::size_t i = at + 1;
    const char kind = i < text_.size() ? text_[i] : '\0';
    if (kind == '!' && starts_with(i, "!--")) {
      token = until(token, i + 3, "-->");
    } else if (kind == '!' && starts_with(i, "![CDATA[")) {
      token = until(token, i + 8, "]]>");
    } else if (kind == '?') {
      token = until(token, i + 1, "?>");
    } else if (kind == '/') {
      ++i;
      const std::size_t name_start = i;
      while (i < text_.size() && is_name_char(text_[i])) ++i;
      token.name = text_.substr(name_start, i - name_start);
      while (i < text_.size() && is_blank(text_[i])) ++i;
      if (!token.name.empty() && i < text_.size() && text_[i] == '>') {
        token.kind = Markup::END;
        token.end = i + 1;
      }
    } else if (i < text_.size() && is_name_start(text_[i])) {
      token = start_tag(token, i);
    }
    // Anything else, a document type declaration included, is refused.
    pos_ = token.kind == Markup::ERROR ? text_.size() : token.end;
    return token;
  }

  // Scanning goes on at `offset`, a token's end.
  void seek(std::size_t offset) { pos_ = offset; }

  std::string_view text_before(const Token& token) const {
    return text_.substr(previous_end_, token.begin - previous_end_);
  }

 private:
  bool starts_with(std::size_t i, std::string_view s) const { return text_.substr(i, s.size()) == s; }

  Token until(Token token, std::size_t from, std::string_view terminator) const {
    const std::size_t stop = text_.find(terminator, from);
    if (stop == std::string_view::npos) return token;
    token.kind = Markup::OTHER;
    token.end = stop + terminator.size();
    return token;
  }

  Token start_tag(Token token, std::size_t i) const {
    const std::size_t name_start = i;
    while (i < text_.size() && is_name_char(text_[i])) ++i;
    token.name = text_.substr(name_start, i - name_start);
    while (i < text_.size()) {
      const std::size_t before_blanks = i;
      while (i < text_.size() && is_blank(text_[i])) ++i;
      if (i >= text_.size()) break;
      if (text_[i] == '>') {
        token.kind = Markup::START;
        token.end = i + 1;
        return token;
      }
      if (text_[i] == '/' && i + 1 < text_.size() && text_[i + 1] == '>') {
        token.kind = Markup::EMPTY;
        token.end = i + 2;
        return token;
      }
      if (i == before_blanks || !is_name_start(text_[i])) return token;
      while (i < text_.size() && is_name_char(text_[i])) ++i;
      while (i < text_.size() && is_blank(text_[i])) ++i;
      if (i >= text_.size() || text_[i] != '=') return token;
      ++i;
      while (i < text_.size() && is_blank(text_[i])) ++i;
      if (i >= text_.size() || (text_[i] != '"' && text_[i] != '\'')) return token;
      const std::size_t close = text_.find(text_[i], i + 1);
      if (close == std::string_view::npos) return token;
      i = close + 1;
    }
    return token;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t previous_end_ = 0;
};

bool only_blanks(std::string_view s) {
  return std::all_of(s.begin(), s.end(), is_blank);
}

// An element too large to parse whole: its record, if it is one, is built
// from what the chunks of its children report.
struct LargeElement {
  std::string name;
  std::string text;
  bool text_done = false;
  bool has_element_child = false;
  std::vector<std::pair<std::string, std::string>> fields;

  void add_child(std::string_view child_name, std::string_view child_text) {
    has_element_child = true;
    if (!child_text.empty()) fields.emplace_back(std::string(local_name(child_name)), std::string(child_text));
  }
};

class RecordWalker {
 public:
  explicit RecordWalker(const std::function<void(const std::vector<FieldView>&)>& on_record)
      : on_record_(on_record) {}

  // Parses one run of sibling elements and reports the records inside.
  bool parse_chunk(std::string_view chunk, LargeElement* parent) {
    void* buffer = pugi::get_memory_allocation_function()(chunk.size() == 0 ? 1 : chunk.size());
    if (buffer == nullptr) return false;
    std::memcpy(buffer, chunk.data(), chunk.size());
    pugi::xml_document document;
    const unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_embed_pcdata | pugi::parse_fragment;
    if (!document.load_buffer_inplace_own(buffer, chunk.size(), options, pugi::encoding_utf8)) return false;
    if (parent != nullptr) {
      for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) parent->add_child(child.name(), ascii::trim_space(child.text().get()));
      }
    }
    walk(document);
    return true;
  }

  void report(const LargeElement& element) {
    if (!element.has_element_child) return;
    fields_.clear();
    for (const auto& [name, value] : element.fields) fields_.push_back({name, value, slot_for_name(name)});
    report_if_record();
  }

 private:
  // Document order without recursion: an element's record comes before
  // those of its descendants. Only nodes with children are visited, since no
  // other can hold a record; the others are read as their parent's fields.
  void walk(const pugi::xml_document& document) {
    pending_.assign(1, document);
    while (!pending_.empty()) {
      const pugi::xml_node node = pending_.back();
      pending_.pop_back();
      const bool element = node.type() == pugi::node_element;
      fields_.clear();
      inner_.clear();
      bool has_element_child = false;
      for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.first_child()) inner_.push_back(child);
        if (!element || child.type() != pugi::node_element) continue;
        has_element_child = true;
        const std::string_view value = ascii::trim_space(child.text().get());
        if (value.empty()) continue;
        const std::string_view name = local_name(child.name());
        fields_.push_back({name, value, slot_for_name(name)});
      }
      if (has_element_child) report_if_record();
      pending_.insert(pending_.end(), inner_.rbegin(), inner_.rend());
    }
  }

  void report_if_record() {
    bool time = false, ra = false, dec = false;
    for (const FieldView& field : fields_) {
      time = time || field.slot == SLOT_OBSTIME;
      ra = ra || field.slot == SLOT_RA;
      dec = dec || field.slot == SLOT_DEC;
    }
    if (time && ra && dec) on_record_(fields_);
  }

  const std::function<void(const std::vector<FieldView>&)>& on_record_;
  std::vector<FieldView> fields_;
  std::vector<pugi::xml_node> pending_;
  std::vector<pugi::xml_node> inner_;
};

}  // namespace

// One pass over the markup checks that it nests properly under one root
// element and cuts it into runs of sibling elements for the parser. An element
// is parsed whole unless it outgrows a chunk; then scanning goes back into it,
// and its children are parsed run by run instead.
bool visit_xml_records(std::string_view text, const std::function<void(const std::vector<FieldView>&)>& on_record) {
  text = ascii::trim_space(text);
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text = ascii::trim_space(text.substr(3));
  if (text.empty() || text.front() != '<') return false;

  RecordWalker walker(on_record);
  std::vector<LargeElement> open_large;
  bool root_seen = false;
  // The run of siblings being gathered, and the element of that run now open.
  std::size_t depth_in_chunk = 0;
  std::size_t chunk_begin = 0;
  std::size_t chunk_end = 0;
  bool chunk_open = false;
  std::size_t element_begin = 0;
  std::size_t element_content = 0;
  std::string_view element_name;
  bool chunk_before_element = false;
  std::size_t chunk_end_before_element = 0;

  auto flush = [&]() {
    if (!chunk_open) return true;
    chunk_open = false;
    return walker.parse_chunk(text.substr(chunk_begin, chunk_end - chunk_begin),
                              open_large.empty() ? nullptr : &open_large.back());
  };
  auto extend_chunk = [&](const Token& token) {
    if (!chunk_open) {
      chunk_open = true;
      chunk_begin = token.begin;
    }
    chunk_end = token.end;
  };
  auto at_top = [&]() { return open_large.empty() && depth_in_chunk == 0; };
  auto starts_root = [&]() {
    if (!at_top()) return true;
    if (root_seen) return false;
    root_seen = true;
    return true;
  };

  Scanner scanner(text);
  while (true) {
    const Token token = scanner.next();
    if (at_top() && !only_blanks(scanner.text_before(token))) return false;
    // The text of a large element is what stands before its first child.
    if (!open_large.empty() && !open_large.back().text_done && depth_in_chunk == 0) {
      open_large.back().text += scanner.text_before(token);
      open_large.back().text_done = token.kind == Markup::START || token.kind == Markup::EMPTY;
    }
    if (depth_in_chunk > 0 && token.kind != Markup::END_OF_TEXT && token.end - element_begin > CHUNK_BYTES &&
        open_large.size() < MAX_LARGE_NESTING) {
      // The open element is too large to parse whole: what came before it
      // is parsed, and its children are gathered anew.
      chunk_open = chunk_before_element;
      chunk_end = chunk_end_before_element;
      if (!flush()) return false;
      if (!open_large.empty()) open_large.back().has_element_child = true;
      LargeElement element;
      element.name = std::string(element_name);
      open_large.push_back(std::move(element));
      depth_in_chunk = 0;
      scanner.seek(element_content);
      continue;
    }
    switch (token.kind) {
      case Markup::ERROR:
        return false;
      case Markup::END_OF_TEXT:
        if (!open_large.empty() || depth_in_chunk > 0 || !root_seen) return false;
        return flush();
      case Markup::OTHER:
        if (depth_in_chunk > 0) chunk_end = token.end;
        break;
      case Markup::EMPTY:
        if (!starts_root()) return false;
        if (depth_in_chunk > 0) break;
        extend_chunk(token);
        if (chunk_end - chunk_begin >= CHUNK_BYTES && !flush()) return false;
        break;
      case Markup::START:
        if (!starts_root()) return false;
        if (depth_in_chunk > 0) {
          if (open_large.size() + ++depth_in_chunk > MAX_XML_DEPTH) return false;
          break;
        }
        if (open_large.size() + 1 > MAX_XML_DEPTH) return false;
        chunk_before_element = chunk_open;
        chunk_end_before_element = chunk_end;
        element_begin = token.begin;
        element_content = token.end;
        element_name = token.name;
        extend_chunk(token);
        depth_in_chunk = 1;
        break;
      case Markup::END:
        if (depth_in_chunk > 0) {
          chunk_end = token.end;
          if (--depth_in_chunk == 0 && chunk_end - chunk_begin >= CHUNK_BYTES && !flush()) return false;
          break;
        }
        if (open_large.empty() || open_large.back().name != token.name || !flush()) return false;
        {
          // Records of a large element come after those of its children;
          // no ADES document has one.
          LargeElement element = std::move(open_large.back());
          open_large.pop_back();
          walker.report(element);
          if (!open_large.empty()) open_large.back().add_child(element.name, ascii::trim_space(element.text));
        }
        break;
    }
  }
}

}  // namespace vemora::ades_detail
