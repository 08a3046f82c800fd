// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vemora::net {

// One piece of an HTML text. The pieces of a text follow each other without
// gaps or overlaps, so joining them gives the text back.
struct HtmlPiece {
  enum class Kind {
    kText,        // shown as written; entities are still encoded
    kTag,         // "<name ...>" or "</name ...>"
    kMarkup,      // a comment, a CDATA section, "<!DOCTYPE ...>" or "<?...?>"
    kRawElement,  // a whole script or style element with its contents
  };
  Kind kind = Kind::kText;
  std::string_view text;
  // Tags and raw elements: the name as written (letters, digits, '-', '_', ':').
  std::string_view name;
  bool closing = false;  // "</name"
  bool bare = false;     // nothing but blanks between the name and the '>'

  // The name compared without regard to ASCII case; `lower_name` is lower case.
  bool is(std::string_view lower_name) const;
};

// Cuts an HTML text into pieces, in order. A tag runs from '<' to the first
// '>' that is not inside a quoted attribute value; comments run to "-->" and
// CDATA sections to "]]>", so a '>' inside any of them ends nothing. A '<'
// that starts nothing (no '>' follows, or "<>") is text. Every search that
// fails is remembered, so hostile input (a million '<', an unclosed quote or
// comment) is still cut in linear time.
class HtmlScanner {
 public:
  // `whole_raw_elements`: a script or style element and its contents form one
  // kRawElement piece when its closing tag exists; otherwise its tags are
  // tags and its contents text, as everywhere else.
  HtmlScanner(std::string_view html, bool whole_raw_elements);

  // The next piece; false at the end of the text.
  bool next(HtmlPiece& piece);

 private:
  std::size_t after_next_gt(std::size_t from);
  std::size_t tag_gt(std::size_t lt);
  std::size_t raw_element_end(bool script, std::size_t from);
  bool text_piece(std::size_t from, std::size_t to, HtmlPiece& piece);

  std::string_view html_;
  bool whole_raw_elements_;
  std::size_t pos_ = 0;
  std::size_t next_gt_ = 0;  // the first '>' at or after a position already searched
  bool quotes_closed_ = true;
  bool no_comment_end_ = false;
  bool no_cdata_end_ = false;
  bool no_script_close_ = false;
  bool no_style_close_ = false;
};

// The text with every piece that is not text replaced by what `replacement`
// answers for it; text is kept byte for byte.
std::string replace_html_markup(std::string_view html, bool whole_raw_elements,
                                const std::function<std::string_view(const HtmlPiece&)>& replacement);

}  // namespace vemora::net
