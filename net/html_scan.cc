// SPDX-License-Identifier: BSD-3-Clause
#include "net/html_scan.h"

#include "base/ascii_text.h"

namespace vemora::net {
namespace {

constexpr std::size_t NONE = std::string_view::npos;

bool is_name_char(char c) { return ascii::is_alnum(c) || c == '-' || c == '_' || c == ':'; }

// `lower_needle` at or after `from`, ignoring ASCII case. The needle starts
// with '<', so the search jumps from '<' to '<' and stays linear.
std::size_t find_ignoring_case(std::string_view text, std::string_view lower_needle, std::size_t from) {
  while (from < text.size()) {
    const std::size_t at = text.find(lower_needle.front(), from);
    if (at == NONE) return NONE;
    if (ascii::starts_with_ignoring_case(text.substr(at), lower_needle)) return at;
    from = at + 1;
  }
  return NONE;
}

}  // namespace

bool HtmlPiece::is(std::string_view lower_name) const { return ascii::equals_ignoring_case(name, lower_name); }

HtmlScanner::HtmlScanner(std::string_view html, bool whole_raw_elements)
    : html_(html), whole_raw_elements_(whole_raw_elements) {}

bool HtmlScanner::text_piece(std::size_t from, std::size_t to, HtmlPiece& piece) {
  piece = {};
  piece.text = html_.substr(from, to - from);
  pos_ = to;
  return true;
}

// One past the first '>' after `from`, or NONE. The answer of the last search
// is kept: positions only move forward, so each byte is searched once.
std::size_t HtmlScanner::after_next_gt(std::size_t from) {
  if (next_gt_ != NONE && next_gt_ <= from) next_gt_ = html_.find('>', from + 1);
  return next_gt_ == NONE ? NONE : next_gt_ + 1;
}

// The '>' that ends the tag opened at `lt`: quoted attribute values
// (`title="a>b"`) are stepped over. Once a quote is left open to the end of
// the text, every later tag ends at its first '>' as if unquoted; that keeps
// a page with one stray quote from costing a scan to the end per tag.
std::size_t HtmlScanner::tag_gt(std::size_t lt) {
  if (quotes_closed_) {
    std::size_t p = lt + 1;
    while (p < html_.size()) {
      const char c = html_[p];
      if (c == '>') return p;
      ++p;
      if (c != '=') continue;
      while (p < html_.size() && ascii::is_space(html_[p])) ++p;
      if (p >= html_.size() || (html_[p] != '"' && html_[p] != '\'')) continue;
      const std::size_t close = html_.find(html_[p], p + 1);
      if (close == NONE) break;
      p = close + 1;
    }
    quotes_closed_ = false;
  }
  const std::size_t end = after_next_gt(lt);
  return end == NONE ? NONE : end - 1;
}

// One past the end of the closing tag of a script or style element whose
// contents start at `from`, or NONE.
std::size_t HtmlScanner::raw_element_end(bool script, std::size_t from) {
  bool& none_left = script ? no_script_close_ : no_style_close_;
  if (none_left) return NONE;
  const std::size_t close = find_ignoring_case(html_, script ? "</script" : "</style", from);
  const std::size_t gt = close == NONE ? NONE : html_.find('>', close);
  if (gt == NONE) {
    none_left = true;
    return NONE;
  }
  return gt + 1;
}

bool HtmlScanner::next(HtmlPiece& piece) {
  if (pos_ >= html_.size()) return false;
  const std::size_t lt = pos_;
  if (html_[lt] != '<') {
    const std::size_t next_lt = html_.find('<', lt);
    return text_piece(lt, next_lt == NONE ? html_.size() : next_lt, piece);
  }
  const std::string_view rest = html_.substr(lt);
  const auto markup = [&](std::size_t end) {
    if (end == NONE) return text_piece(lt, lt + 1, piece);
    text_piece(lt, end, piece);
    piece.kind = HtmlPiece::Kind::kMarkup;
    return true;
  };
  // A comment or CDATA section without its end is read as the browsers read
  // other "<!" markup: up to the next '>'.
  if (rest.starts_with("<!--")) {
    if (rest.starts_with("<!-->")) return markup(lt + 5);
    if (rest.starts_with("<!--->")) return markup(lt + 6);
    const std::size_t close = no_comment_end_ ? NONE : html_.find("-->", lt + 4);
    if (close != NONE) return markup(close + 3);
    no_comment_end_ = true;
    return markup(after_next_gt(lt));
  }
  if (rest.starts_with("<![CDATA[")) {
    const std::size_t close = no_cdata_end_ ? NONE : html_.find("]]>", lt + 9);
    if (close != NONE) return markup(close + 3);
    no_cdata_end_ = true;
    return markup(after_next_gt(lt));
  }
  if (rest.size() < 2 || rest[1] == '>') return text_piece(lt, lt + 1, piece);
  if (rest[1] == '!' || rest[1] == '?') return markup(after_next_gt(lt));

  const std::size_t gt = tag_gt(lt);
  if (gt == NONE) return text_piece(lt, lt + 1, piece);
  const bool closing = rest[1] == '/';
  const std::size_t name_start = lt + (closing ? 2 : 1);
  std::size_t name_end = name_start;
  while (name_end < gt && is_name_char(html_[name_end])) ++name_end;
  std::size_t after_name = name_end;
  while (after_name < gt && ascii::is_space(html_[after_name])) ++after_name;

  text_piece(lt, gt + 1, piece);
  piece.kind = HtmlPiece::Kind::kTag;
  piece.name = html_.substr(name_start, name_end - name_start);
  piece.closing = closing;
  piece.bare = after_name == gt;
  if (whole_raw_elements_ && !closing && (piece.is("script") || piece.is("style"))) {
    const std::size_t end = raw_element_end(piece.is("script"), gt + 1);
    if (end != NONE) {
      piece.kind = HtmlPiece::Kind::kRawElement;
      piece.text = html_.substr(lt, end - lt);
      pos_ = end;
    }
  }
  return true;
}

std::string replace_html_markup(std::string_view html, bool whole_raw_elements,
                                const std::function<std::string_view(const HtmlPiece&)>& replacement) {
  std::string out;
  out.reserve(html.size());
  HtmlScanner scanner(html, whole_raw_elements);
  HtmlPiece piece;
  while (scanner.next(piece)) out.append(piece.kind == HtmlPiece::Kind::kText ? piece.text : replacement(piece));
  return out;
}

}  // namespace vemora::net
