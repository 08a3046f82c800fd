// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The ADES XML records of a text found the plain way: the whole document
// parsed into a pugixml tree (escapes and CDATA read) and walked in
// document order. The converter's one-pass reader must find the same
// records and refuse the same texts; the tests and the fuzz target hold it
// to this.

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace vemora::testing_support {

// A record's non-empty children as (local name, trimmed text), repeats kept.
using XmlFields = std::vector<std::pair<std::string, std::string>>;

inline bool reference_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

inline std::string_view reference_trim(std::string_view s) {
  while (!s.empty() && reference_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && reference_space(s.back())) s.remove_suffix(1);
  return s;
}

inline std::string reference_clean(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
  }
  return out;
}

// None when the text is refused.
inline std::optional<std::vector<XmlFields>> reference_xml_records(std::string_view text) {
  text = reference_trim(text);
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text = reference_trim(text.substr(3));
  if (text.empty() || text.front() != '<' || text.find('\0') != std::string_view::npos) return std::nullopt;
  pugi::xml_document document;
  const unsigned options =
      pugi::parse_cdata | pugi::parse_escapes | pugi::parse_embed_pcdata | pugi::parse_fragment | pugi::parse_doctype;
  if (!document.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8)) return std::nullopt;

  // One root element and nothing but comments, instructions and CDATA
  // beside it.
  std::size_t roots = 0;
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_element) ++roots;
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_doctype) return std::nullopt;
  }
  if (roots != 1) return std::nullopt;

  std::vector<XmlFields> records;
  std::vector<std::pair<pugi::xml_node, std::size_t>> pending;
  for (pugi::xml_node node = document.last_child(); node; node = node.previous_sibling()) pending.emplace_back(node, 1);
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (node.type() == pugi::node_doctype) return std::nullopt;
    if (node.type() != pugi::node_element) continue;
    if (depth > 256) return std::nullopt;
    XmlFields fields;
    bool has_element_child = false;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      has_element_child = true;
      const std::string_view value = reference_trim(child.text().get());
      if (value.empty()) continue;
      std::string name = child.name();
      const std::size_t colon = name.rfind(':');
      if (colon != std::string::npos) name = name.substr(colon + 1);
      fields.emplace_back(std::move(name), std::string(value));
    }
    bool time = false, ra = false, dec = false;
    for (const auto& field : fields) {
      const std::string key = reference_clean(field.first);
      time = time || key == "obstime";
      ra = ra || key == "ra";
      dec = dec || key == "dec";
    }
    if (has_element_child && time && ra && dec) records.push_back(std::move(fields));
    for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling()) {
      pending.emplace_back(child, depth + 1);
    }
  }
  return records;
}

}  // namespace vemora::testing_support
