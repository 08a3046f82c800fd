// SPDX-License-Identifier: BSD-3-Clause
#include "net/html_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vemora::net {
namespace {

TEST(HtmlEntities, EveryHtml5NameAndNumericForms) {
  // Hex 159 and decimal 345 are the same letter. 128 and 150 are read as windows-1252, as browsers
  // do. A surrogate, zero and 1114112, one past the last code point, give U+FFFD. A name that is
  // unknown or lacks its semicolon stays as written.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
      {"&Delta;V &deg; &check; &NotEqualTilde; &fjlig;", "\xCE\x94V \xC2\xB0 \xE2\x9C\x93 \xE2\x89\x82\xCC\xB8 fj"},
      {"&#x159;&#345;&#128;&#150;", "\xC5\x99\xC5\x99\xE2\x82\xAC\xE2\x80\x93"},
      {"&#xD800; &#0; &#1114112;", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},
      {"A&M &amp &nosuch; & &#; &#x;", "A&M &amp &nosuch; & &#; &#x;"},
      {"&ThisNameIsFarTooLongToBeAnyEntityAtAll;", "&ThisNameIsFarTooLongToBeAnyEntityAtAll;"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(decode_html_entities(in), out);
  }
  EXPECT_EQ(html_named_entity("AElig"), "\xC3\x86");
  EXPECT_EQ(html_named_entity("zwnj"), "\xE2\x80\x8C");
  // An empty result means that the name is unknown.
  EXPECT_EQ(html_named_entity("nosuch"), "");
}

TEST(HtmlText, PreservedTextKeepsLinesAndColumns) {
  const std::string page =
      "<html><head><style>p { x: 1 }</style><script>if (a < b) { x(); }</script></head><body>"
      "<h2>Title</h2><p>One<br>Two<BR/>Three</p><table><tr><td>a</td><td>b</td></tr></table>"
      "<pre>\n     K24A12B  C2024&nbsp;01</pre><a href=\"x\">link</a> 1 < 2</body></html>";
  // Style and script go with their content, the spaces inside the pre block stay, and the
  // non-breaking space becomes a plain one, so columns still line up.
  EXPECT_EQ(html_to_preserved_text(page),
            // "< 2</body>" is one tag: a tag runs from "<" to the next ">".
            "\n\nTitle\nOne\nTwo\nThree\na\nb\n\n\n     K24A12B  C2024 01\nlink 1 ");
  // Without a closing tag only the script tag itself goes; the text after it is kept.
  EXPECT_EQ(html_to_preserved_text("<script>never closed <b>x</b>"), "never closed x");
  EXPECT_EQ(html_to_preserved_text("a <> b"), "a <> b");
}

TEST(HtmlText, SourceLinesFromPreformattedBlocks) {
  const std::string page = "<p>menu</p><PRE>one <a href=\"#\">X</a> two\n</pre>skip<pre class=\"c\">three&nbsp;four</pre>";
  // With pre blocks present, text outside them is left out. Each tag turns into a space, so "one
  // <a>X</a> two" gets two spaces on both sides of the X.
  EXPECT_EQ(strip_html_to_lines(page), (std::vector<std::string>{"one  X  two", "", "three four"}));
  // Without a pre block the whole text is read, and br and the end of a table break the line.
  EXPECT_EQ(strip_html_to_lines("a<br>b</table>c<span>d</span>"), (std::vector<std::string>{"a", "b", "c d "}));
  // "\r\n", "\r" and "\n" each count as one break, so only "\n\n" yields an empty line.
  EXPECT_EQ(split_lines("a\r\nb\rc\n\nd"), (std::vector<std::string>{"a", "b", "c", "", "d"}));
  // Tags vanish without a space here, so a word split by one stays whole.
  EXPECT_EQ(strip_html_tags("<b>Down</b>load &amp; more"), "Download & more");
}

// A '>' inside a comment, a quoted attribute or a CDATA section ends nothing,
// so none of the three readings shows the rest of that markup as text.
TEST(HtmlText, MarkupWithGreaterThanInsideLeaksNoText) {
  struct Case {
    // What strip_html_tags and html_to_preserved_text return; `lines` is for strip_html_to_lines,
    // which puts a space where markup stood, hence "a b" beside "ab".
    std::string html, stripped, preserved;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases{
      {"a<!-- x > y -->b", "ab", "ab", {"a b"}},
      {"<a title=\"x>y\">t</a><br>", "t", "t\n", {" t "}},
      {"<a title='x>y' href=x>t</a>", "t", "t", {" t "}},
      {"a<![CDATA[ x > y ]]>b", "ab", "ab", {"a b"}},
      {"<!DOCTYPE html><p>a</p>", "a", "a\n", {"  a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(strip_html_tags(c.html), c.stripped);
    EXPECT_EQ(html_to_preserved_text(c.html), c.preserved);
    EXPECT_EQ(strip_html_to_lines(c.html), c.lines);
  }
}

TEST(HtmlText, HostileInputStaysLinear) {
  const std::string many_open(200000, '<');
  // No '>' follows, so every '<' is plain text.
  EXPECT_EQ(html_to_preserved_text(many_open), many_open);
  std::string scripts;
  for (int i = 0; i < 20000; ++i) scripts += "<script>";
  // Each tag looks for an end that never comes, then goes as a plain tag, leaving nothing.
  EXPECT_EQ(html_to_preserved_text(scripts), "");
  std::string anchors;
  for (int i = 0; i < 20000; ++i) anchors += "<pre";
  // "<pre" without '>' opens no block, so everything is read as a single line.
  EXPECT_EQ(strip_html_to_lines(anchors).size(), 1u);
}

}  // namespace
}  // namespace vemora::net
