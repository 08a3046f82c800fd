// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemora::net {

// Numeric references and every HTML5 named reference that ends in ";".
// Anything else, such as a bare "&" or "&amp" without its semicolon, stays as
// written; code points that cannot stand in text become U+FFFD.
std::string decode_html_entities(std::string_view text);

// The UTF-8 text of a named reference ("amp" -> "&"); empty when unknown.
std::string_view html_named_entity(std::string_view name);

// Tags removed and entities decoded, for short labels and cells.
std::string strip_html_tags(std::string_view html);

// Page text with its line structure: script and style elements, "br" tags and
// the closing tags of block elements (p, div, tr, li, h1-h9, pre, td, th)
// become line breaks, every other tag is deleted, entities are decoded and
// no-break spaces become blanks. Leading blanks survive, so a preformatted
// table keeps its columns.
std::string html_to_preserved_text(std::string_view html);

// The lines of a page as observation sources print them: only the contents of
// "pre" elements when there are any; "br" and the closing tags of p, tr, div,
// li and table become line breaks; every other tag becomes one blank (so a
// link around a name never glues it to its neighbours); entities decoded,
// no-break spaces made blanks.
std::vector<std::string> strip_html_to_lines(std::string_view html);

// Splits on "\n", "\r\n" and "\r"; line ends removed, a final empty piece
// after the last line end dropped.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace vemora::net
