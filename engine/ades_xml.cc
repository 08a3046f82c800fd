// XML records without holding the whole document as a tree: a light scanner
// checks the markup and finds the elements too large to parse at once; every
// run of smaller sibling elements is parsed by pugixml on its own. Memory
// stays at a few chunks however large the document, and a document nested
// deeper than any ADES file is refused before a parser sees it.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/ades_fields.h"

namespace vemora::ades_detail {
namespace {

// ADES documents nest five or six levels; anything near this is hostile.
constexpr std::size_t MAX_XML_DEPTH = 256;
// Elements up to this size are parsed whole, several siblings at a time.
constexpr std::size_t CHUNK_BYTES = 64 * 1024;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_name_start(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
         (static_cast<unsigned char>(c) & 0x80) != 0;
}

bool is_name_char(char c) {
  return !is_blank(c) && c != '/' && c != '>' && c != '<' && c != '=' && c != '"' && c != '\'' && c != '\0';
}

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
    if (starts_with(i, "!--")) {
      token = until(token, i + 3, "-->");
    } else if (starts_with(i, "![CDATA[")) {
      token = until(token, i + 8, "]]>");
    } else if (starts_with(i, "?")) {
      token = until(token, i + 1, "?>");
    } else if (starts_with(i, "/")) {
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

// Checks that the markup nests properly with one root element, and returns
// the start offsets of the elements larger than a chunk, in document order.
std::optional<std::vector<std::size_t>> large_elements(std::string_view text) {
  struct Open {
    std::string_view name;
    std::size_t begin;
  };
  std::vector<Open> open;
  std::vector<std::size_t> large;
  bool root_seen = false;
  Scanner scanner(text);
  while (true) {
    const Token token = scanner.next();
    if (open.empty() && !only_blanks(scanner.text_before(token))) return std::nullopt;
    switch (token.kind) {
      case Markup::ERROR:
        return std::nullopt;
      case Markup::END_OF_TEXT:
        if (!open.empty() || !root_seen) return std::nullopt;
        std::sort(large.begin(), large.end());
        return large;
      case Markup::OTHER:
        break;
      case Markup::EMPTY:
      case Markup::START:
        if (open.empty()) {
          if (root_seen) return std::nullopt;
          root_seen = true;
        }
        if (token.kind == Markup::START) {
          if (open.size() == MAX_XML_DEPTH) return std::nullopt;
          open.push_back({token.name, token.begin});
        }
        break;
      case Markup::END:
        if (open.empty() || open.back().name != token.name) return std::nullopt;
        if (token.end - open.back().begin > CHUNK_BYTES) large.push_back(open.back().begin);
        open.pop_back();
        break;
    }
  }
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
        if (child.type() == pugi::node_element) parent->add_child(child.name(), trim(child.text().get()));
      }
    }
    walk(document);
    return true;
  }

  void report(const LargeElement& element) {
    if (!element.has_element_child) return;
    fields_.clear();
    for (const auto& [name, value] : element.fields) fields_.push_back({name, value});
    report_if_record();
  }

 private:
  // Document order without recursion: first child, else next sibling, else
  // the next sibling of the nearest ancestor that has one.
  void walk(const pugi::xml_document& document) {
    pugi::xml_node node = document.first_child();
    while (node) {
      if (node.type() == pugi::node_element) {
        fields_.clear();
        bool has_element_child = false;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
          if (child.type() != pugi::node_element) continue;
          has_element_child = true;
          const std::string_view value = trim(child.text().get());
          if (!value.empty()) fields_.push_back({local_name(child.name()), value});
        }
        if (has_element_child) report_if_record();
      }
      if (node.first_child()) {
        node = node.first_child();
        continue;
      }
      while (node && !node.next_sibling()) node = node.parent();
      if (node) node = node.next_sibling();
    }
  }

  void report_if_record() {
    bool time = false, ra = false, dec = false;
    for (const FieldView& field : fields_) {
      const int slot = slot_for_name(field.name);
      time = time || slot == SLOT_OBSTIME;
      ra = ra || slot == SLOT_RA;
      dec = dec || slot == SLOT_DEC;
    }
    if (time && ra && dec) on_record_(fields_);
  }

  const std::function<void(const std::vector<FieldView>&)>& on_record_;
  std::vector<FieldView> fields_;
};

}  // namespace

bool visit_xml_records(std::string_view text, const std::function<void(const std::vector<FieldView>&)>& on_record) {
  text = trim(text);
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text = trim(text.substr(3));
  if (text.empty() || text.front() != '<') return false;
  const auto large = large_elements(text);
  if (!large) return false;

  RecordWalker walker(on_record);
  std::vector<LargeElement> open_large;
  std::size_t next_large = 0;
  std::size_t depth_in_chunk = 0;
  std::size_t chunk_begin = 0;
  std::size_t chunk_end = 0;
  bool chunk_open = false;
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

  Scanner scanner(text);
  while (true) {
    const Token token = scanner.next();
    // The text of a large element is what stands before its first child.
    if (!open_large.empty() && !open_large.back().text_done) {
      open_large.back().text += scanner.text_before(token);
      open_large.back().text_done = token.kind == Markup::START || token.kind == Markup::EMPTY;
    }
    switch (token.kind) {
      case Markup::ERROR:
        return false;
      case Markup::END_OF_TEXT:
        return flush();
      case Markup::OTHER:
        if (depth_in_chunk > 0) chunk_end = token.end;
        break;
      case Markup::EMPTY:
        if (depth_in_chunk > 0) break;
        extend_chunk(token);
        if (chunk_end - chunk_begin >= CHUNK_BYTES && !flush()) return false;
        break;
      case Markup::START:
        if (depth_in_chunk > 0) {
          ++depth_in_chunk;
          break;
        }
        if (next_large < large->size() && (*large)[next_large] == token.begin) {
          ++next_large;
          if (!flush()) return false;
          if (!open_large.empty()) open_large.back().has_element_child = true;
          LargeElement element;
          element.name = std::string(token.name);
          open_large.push_back(std::move(element));
          break;
        }
        extend_chunk(token);
        depth_in_chunk = 1;
        break;
      case Markup::END:
        if (depth_in_chunk > 0) {
          chunk_end = token.end;
          if (--depth_in_chunk == 0 && chunk_end - chunk_begin >= CHUNK_BYTES && !flush()) return false;
          break;
        }
        if (!flush() || open_large.empty()) return false;
        {
          // Records of a large element come after those of its children;
          // no ADES document has one.
          LargeElement element = std::move(open_large.back());
          open_large.pop_back();
          walker.report(element);
          if (!open_large.empty()) open_large.back().add_child(element.name, trim(element.text));
        }
        break;
    }
  }
}

}  // namespace vemora::ades_detail
