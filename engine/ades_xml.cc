#include <cstring>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/ades_fields.h"

namespace vemora::ades_detail {
namespace {

// ADES documents nest five or six levels; anything near this is hostile.
constexpr int MAX_XML_DEPTH = 256;

bool is_name_start(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
         (static_cast<unsigned char>(c) & 0x80) != 0;
}

// A cheap upper bound on the element nesting, so that no deep document ever
// reaches the parser. Comments and attribute values may hold stray angle
// brackets; they can only make the estimate larger.
bool nesting_too_deep(std::string_view text) {
  int depth = 0;
  std::size_t i = 0;
  while (true) {
    const void* found = std::memchr(text.data() + i, '<', text.size() - i);
    if (found == nullptr) return false;
    i = static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) + 1;
    if (i >= text.size()) return false;
    if (text[i] == '/') {
      --depth;
      continue;
    }
    if (!is_name_start(text[i])) continue;
    const std::size_t close = text.find('>', i);
    if (close == std::string_view::npos) return false;
    if (text[close - 1] != '/' && ++depth > MAX_XML_DEPTH) return true;
    i = close + 1;
  }
}

bool has_doctype(std::string_view text) {
  static constexpr std::string_view KEY = "<!DOCTYPE";
  for (std::size_t at = text.find("<!"); at != std::string_view::npos; at = text.find("<!", at + 2)) {
    if (text.size() - at < KEY.size()) return false;
    bool same = true;
    for (std::size_t k = 2; k < KEY.size() && same; ++k) {
      char c = text[at + k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      same = c == KEY[k];
    }
    if (same) return true;
  }
  return false;
}

std::string_view local_name(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

bool visit_xml_records(std::string_view text, const std::function<void(const std::vector<FieldView>&)>& on_record) {
  text = trim(text);
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text = trim(text.substr(3));
  if (text.empty() || text.front() != '<') return false;
  // No document type means no entity definitions, so nothing can expand.
  if (has_doctype(text) || nesting_too_deep(text)) return false;

  // Parsed in place from one copy; element text is kept in the element itself
  // rather than in a node of its own, which halves the node count.
  const std::size_t size = text.size();
  void* buffer = pugi::get_memory_allocation_function()(size);
  if (buffer == nullptr) return false;
  std::memcpy(buffer, text.data(), size);
  pugi::xml_document document;
  const unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_embed_pcdata;
  const pugi::xml_parse_result parsed = document.load_buffer_inplace_own(buffer, size, options, pugi::encoding_utf8);
  if (!parsed) return false;

  std::vector<FieldView> fields;
  // Document order without recursion: first child, else next sibling, else
  // the next sibling of the nearest ancestor that has one.
  pugi::xml_node node = document.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      fields.clear();
      bool has_element_child = false;
      bool time = false, ra = false, dec = false;
      for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        has_element_child = true;
        const std::string_view value = trim(child.text().get());
        if (value.empty()) continue;
        const std::string_view name = local_name(child.name());
        const int slot = slot_for_name(name);
        time = time || slot == SLOT_OBSTIME;
        ra = ra || slot == SLOT_RA;
        dec = dec || slot == SLOT_DEC;
        fields.push_back({name, value});
      }
      if (has_element_child && time && ra && dec) on_record(fields);
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
  return true;
}

}  // namespace vemora::ades_detail
