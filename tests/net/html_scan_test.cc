// SPDX-License-Identifier: BSD-3-Clause
#include "net/html_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemora::net {
namespace {

// Each piece as kind letter and text: T text, G tag, M markup, R raw element;
// a tag adds its name, "/" when closing and "bare" when nothing follows the name.
std::vector<std::string> pieces_of(std::string_view html, bool whole_raw_elements) {
  std::vector<std::string> out;
  // Collects the raw text of the pieces, to be compared with the input at the end.
  std::string joined;
  HtmlScanner scanner(html, whole_raw_elements);
  HtmlPiece piece;
  while (scanner.next(piece)) {
    joined.append(piece.text);
    // Indexed by the numeric value of the kind, so the letters must stand in the order of the
    // enumeration; reordering it would mislabel pieces, and a further kind would read past the
    // array.
    static constexpr char KINDS[] = {'T', 'G', 'M', 'R'};
    std::string item = std::string(1, KINDS[static_cast<int>(piece.kind)]) + "[" + std::string(piece.text) + "]";
    if (piece.kind == HtmlPiece::Kind::kTag) {
      // "</b >" becomes "G[</b >] /b bare". The name keeps its case, and a tag without a name
      // leaves just a space after the bracket.
      item += " " + std::string(piece.closing ? "/" : "") + std::string(piece.name) + (piece.bare ? " bare" : "");
    }
    out.push_back(item);
  }
  // Holds for every input given to this helper: the scanner may neither drop nor repeat a
  // character.
  EXPECT_EQ(joined, html) << "the pieces must give the text back";
  return out;
}

struct ScanCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::string html;
  // When true, a script or style element with its closing tag is one R piece; when false, or when
  // it is never closed, its tags are cut like others.
  bool whole_raw_elements;
  std::vector<std::string> pieces;
};

class HtmlScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(HtmlScan, CutsIntoPieces) {
  EXPECT_EQ(pieces_of(GetParam().html, GetParam().whole_raw_elements), GetParam().pieces);
}

// The cases fix where a piece ends. A quote hides a '>' only after '=' and only if it is closed. A
// '<' directly before '>' or with no later '>' is text, while "< 2</b>" counts as one tag without
// a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlScan,
    ::testing::Values(
        ScanCase{"text_and_tags", "a<B class=x>b</b >", false,
                 {"T[a]", "G[<B class=x>] B", "T[b]", "G[</b >] /b bare"}},
        ScanCase{"comment_with_gt", "a<!-- x > y -->b", false, {"T[a]", "M[<!-- x > y -->]", "T[b]"}},
        ScanCase{"empty_comments", "<!--><!--->x", false, {"M[<!-->]", "M[<!--->]", "T[x]"}},
        ScanCase{"double_quoted_gt", "<a title=\"x>y\">t", false, {"G[<a title=\"x>y\">] a", "T[t]"}},
        ScanCase{"single_quoted_gt", "<a title = 'x>y' b>t", false, {"G[<a title = 'x>y' b>] a", "T[t]"}},
        ScanCase{"quote_not_after_equals", "<a \"x>y\">", false, {"G[<a \"x>] a", "T[y\">]"}},
        ScanCase{"cdata_with_gt", "a<![CDATA[ x > y ]]>b", false, {"T[a]", "M[<![CDATA[ x > y ]]>]", "T[b]"}},
        ScanCase{"doctype_and_processing", "<!DOCTYPE html><?xml v='1'?>x", false,
                 {"M[<!DOCTYPE html>]", "M[<?xml v='1'?>]", "T[x]"}},
        ScanCase{"lone_lt_is_text", "a <> b < c", false, {"T[a ]", "T[<]", "T[> b ]", "T[<]", "T[ c]"}},
        ScanCase{"lt_runs_to_the_next_gt", "1 < 2</b>", false, {"T[1 ]", "G[< 2</b>] "}},
        ScanCase{"name_with_dash_and_colon", "<br-x/><x:y>", false, {"G[<br-x/>] br-x", "G[<x:y>] x:y bare"}},
        ScanCase{"script_whole", "<script>if (a<b) s='</p>';</SCRIPT >c", true,
                 {"R[<script>if (a<b) s='</p>';</SCRIPT >]", "T[c]"}},
        ScanCase{"script_as_tags", "<script>a<b</script>", false,
                 {"G[<script>] script bare", "T[a]", "G[<b</script>] b"}},
        ScanCase{"script_never_closed", "<style>x", true, {"G[<style>] style bare", "T[x]"}},
        // Broken markup ends at the next '>', as browsers end other "<!" markup.
        ScanCase{"unclosed_comment", "a<!-- x > y", false, {"T[a]", "M[<!-- x >]", "T[ y]"}},
        ScanCase{"unclosed_cdata", "<![CDATA[ x > y", false, {"M[<![CDATA[ x >]", "T[ y]"}},
        ScanCase{"unclosed_quote", "<a t=\"x>y<b>z", false, {"G[<a t=\"x>] a", "T[y]", "G[<b>] b bare", "T[z]"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlScan, ReplacesEverythingButText) {
  // Text is copied through, and each other piece is swapped as a whole: the script goes with its
  // content, so its "x" does not appear.
  EXPECT_EQ(replace_html_markup("a<b>c<!-- > -->d<script>x</script>e", true,
                                [](const HtmlPiece& piece) -> std::string_view {
                                  return piece.kind == HtmlPiece::Kind::kRawElement ? "[R]" : "|";
                                }),
            "a|c|d[R]e");
}

// No time is checked: a quadratic scan over these inputs of up to 900,000 characters would show as
// a run that drags on.
TEST(HtmlScan, HostileInputStaysLinear) {
  // Each would cost a scan to the end per '<' without the remembered failures.
  for (const std::string unit : {"<a x=\"", "<a x=\">\" ", "<!--", "<![CDATA[", "<script>", "<style>", "<"}) {
    // With no closing '>' at all the search for one fails as well; with one at the very end, an
    // unclosed comment has to find it there.
    for (const std::string end : {"", ">"}) {
      SCOPED_TRACE(unit + end);
      std::string html;
      for (int i = 0; i < 100000; ++i) html += unit;
      html += end;
      // The call also checks that the pieces join up to the input again.
      EXPECT_FALSE(pieces_of(html, true).empty());
    }
  }
}

}  // namespace
}  // namespace vemora::net
