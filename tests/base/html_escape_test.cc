// SPDX-License-Identifier: BSD-3-Clause
#include "base/html_escape.h"

#include <gtest/gtest.h>

namespace vemora {
namespace {

// Checks that the five markup and quote characters become character references, while other text,
// UTF-8 bytes and the empty string pass through unchanged.
TEST(HtmlEscape, MarkupCharactersAndQuotesBecomeReferences) {
  EXPECT_EQ(html_escape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#x27;");
  EXPECT_EQ(html_escape("<script>x</script>"), "&lt;script&gt;x&lt;/script&gt;");
  EXPECT_EQ(html_escape("plain \xc3\xa4 text"), "plain \xc3\xa4 text");
  EXPECT_EQ(html_escape(""), "");
}

}  // namespace
}  // namespace vemora
