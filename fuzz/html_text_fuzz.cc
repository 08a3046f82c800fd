// SPDX-License-Identifier: BSD-3-Clause
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/html_scan.h"
#include "net/html_text.h"
#include "sources/mpc_page_text.h"
#include "sources/observatory_codes.h"

namespace {

// The pieces must give the text back, in order, and every piece but text
// must start with '<'.
void check_pieces(std::string_view html, bool whole_raw_elements) {
  vemora::net::HtmlScanner scanner(html, whole_raw_elements);
  vemora::net::HtmlPiece piece;
  std::size_t at = 0;
  while (scanner.next(piece)) {
    // An empty piece would leave `at` where it is and could loop without end. Each earlier piece
    // matched in full, so `at` never passes the end and substr cannot throw; a piece longer than
    // what is left fails the comparison.
    if (piece.text.empty() || html.substr(at, piece.text.size()) != piece.text) __builtin_trap();
    if (piece.kind != vemora::net::HtmlPiece::Kind::kText && piece.text.front() != '<') __builtin_trap();
    at += piece.text.size();
  }
  // Catches a scanner that stops early: if "a<b" gave back only "a", `at` would be 1 and the size
  // 3.
  if (at != html.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_pieces(text, false);
  check_pieces(text, true);
  (void)vemora::net::decode_html_entities(text);
  (void)vemora::net::strip_html_tags(text);
  (void)vemora::net::html_to_preserved_text(text);
  (void)vemora::net::strip_html_to_lines(text);
  (void)vemora::strip_tags(text);
  (void)vemora::parse_observatory_codes(text);
  return 0;
}
