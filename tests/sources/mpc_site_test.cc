// SPDX-License-Identifier: BSD-3-Clause
#include "sources/mpc_site.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "base/service_urls.h"
#include "net/http.h"

namespace vemora {
namespace {

// Checks how site addresses are built, how a page is fetched and turned into UTF-8, and how HTML
// entities and percent encoding are handled. The transport here records each request and gives the
// one response a test has put into it, so a test fills the response, calls the fetching function
// and then inspects both sides. The fixture installs that transport and sets the site address for
// the length of a test. The decoding tests need neither and compare literals.
class RecordingTransport : public net::HttpTransport {
 public:
  net::HttpResponse send(const net::HttpRequest& request) override {
    requests.push_back(request);
    return response;
  }
  std::vector<net::HttpRequest> requests;
  net::HttpResponse response;
};

// Restores the variable by hand, so previous_ must tell "was not set" from "was set to an empty
// text"; hence the optional.
class MpcSiteTest : public ::testing::Test {
 protected:
  MpcSiteTest() : fake_(std::make_shared<RecordingTransport>()), transport_(fake_) {
    // Copied before setenv runs, since the pointer from getenv may not outlive a change of the
    // environment.
    if (const char* old = std::getenv("VEMORA_MPC_URL")) previous_ = old;
    ::setenv("VEMORA_MPC_URL", "http://127.0.0.1:9/site/", 1);
  }
  ~MpcSiteTest() override {
    if (previous_) {
      ::setenv("VEMORA_MPC_URL", previous_->c_str(), 1);
    } else {
      ::unsetenv("VEMORA_MPC_URL");
    }
  }

  std::shared_ptr<RecordingTransport> fake_;
  net::ScopedTransportOverride transport_;
  std::optional<std::string> previous_;
};

// The site address ends in a slash and the paths begin with one, yet the joined result has a
// single slash. In the query a blank becomes %20 and a slash %2F, so a name cannot add path
// segments.
TEST_F(MpcSiteTest, PathsOfThePagesRead) {
  EXPECT_EQ(mpc_site_url(MPC_OBS_CODES_PATH), "http://127.0.0.1:9/site/iau/lists/ObsCodes.html");
  EXPECT_EQ(mpc_object_page_path("2014 UR"), "/db_search/show_object?utf8=%E2%9C%93&object_id=2014%20UR");
  EXPECT_EQ(mpc_object_page_path("(433) Eros/1898 DQ"),
            "/db_search/show_object?utf8=%E2%9C%93&object_id=%28433%29%20Eros%2F1898%20DQ");
  EXPECT_EQ(mpc_mpec_path("K24A12", ".html"), "/mpec/K24/K24A12.html");
  EXPECT_EQ(mpc_mpec_path("K24A12", ".txt"), "/mpec/K24/K24A12.txt");
  EXPECT_EQ(mpc_observation_script_path("ZTF0ABC"), "/cgi-bin/showobsorbs.cgi?Obj=ZTF0ABC&obs=y");
}

TEST_F(MpcSiteTest, PageIsOneGetDecodedWithTheDeclaredCharset) {
  fake_->response.status = 200;
  fake_->response.headers = {{"content-type", "text/plain; charset=windows-1252"}};
  // In windows-1252 the bytes 93 and 94 are curly quotes, while in ISO-8859-1 they are control
  // codes, so this text shows that the declared charset is the one applied.
  fake_->response.body = "Caf\xE9 \x93quoted\x94";
  // Differs from the address asked for: the page must report where the answer came from.
  fake_->response.effective_url = "http://127.0.0.1:9/site/moved";
  MpcPage page = get_mpc_page("/iau/lists/ObsCodes.html", std::chrono::seconds(7));
  ASSERT_EQ(fake_->requests.size(), 1u);
  EXPECT_EQ(fake_->requests[0].method, "GET");
  EXPECT_EQ(fake_->requests[0].url, "http://127.0.0.1:9/site/iau/lists/ObsCodes.html");
  EXPECT_EQ(fake_->requests[0].timeout, std::chrono::milliseconds(7000));
  // The bound is 2 to the power 30, that is 1073741824 bytes.
  EXPECT_EQ(fake_->requests[0].max_response_bytes, std::size_t{1} << 30);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.text, "Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D");
  EXPECT_EQ(page.url, "http://127.0.0.1:9/site/moved");
}

TEST_F(MpcSiteTest, ErrorStatusThrowsWithStatusAndAddress) {
  fake_->response.status = 404;
  fake_->response.body = "Not here";
  try {
    fetch_mpc_text("/mpec/K24/K24A12.html", std::chrono::seconds(20));
    // Reached only if nothing was thrown; without it a silent success would pass.
    FAIL() << "no exception";
  } catch (const MpcPageError& e) {
    EXPECT_EQ(e.status(), 404);
    EXPECT_STREQ(e.what(), "MPC site answered HTTP 404 for http://127.0.0.1:9/site/mpec/K24/K24A12.html");
  }
}

// An empty charset stands for an answer that declares none, which is read as UTF-8.
struct DecodeCase {
  const char* label;
  std::string bytes;
  const char* charset;
  std::string text;
};

TEST(DecodeText, Cases) {
  // Literals are split after a hex escape because the escape would swallow a following hex digit,
  // such as the e of "ejov". A cut-off sequence gives one replacement character for its two bytes,
  // but an encoded surrogate gives three, one per byte, as ED cannot be followed by A0.
  const std::vector<DecodeCase> cases{
      {"utf8_default", "Ond\xC5\x99" "ejov", "", "Ond\xC5\x99" "ejov"},
      {"utf8_invalid_byte_replaced", "a\xFF" "b", "utf-8", "a\xEF\xBF\xBD" "b"},
      {"utf8_truncated_sequence_one_replacement", "a\xE2\x82", "UTF-8", "a\xEF\xBF\xBD"},
      {"utf8_surrogate_rejected", "\xED\xA0\x80", "", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"latin1", "M\xFCnchen", "iso-8859-1", "M\xC3\xBCnchen"},
      {"unknown_charset_read_as_utf8", "M\xC3\xBCnchen", "x-no-such-charset", "M\xC3\xBCnchen"},
      {"ascii_with_high_byte_replaced", "a\xE9" "b", "us-ascii", "a\xEF\xBF\xBD" "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(decode_text(c.bytes, c.charset), c.text);
  }
}

TEST(DecodeHtmlEntities, Cases) {
  // An entity needs its semicolon and a known name, otherwise the text stays as it is. Decimal 345
  // and hex 159 are the same character. Zero, values above 10FFFF and numbers too large to hold
  // become the replacement character.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"W & B Observatory", "W & B Observatory"},
      {"Texas A&M", "Texas A&M"},
      {"a &amp; b &lt;c&gt; &quot;d&quot;", "a & b <c> \"d\""},
      {"Ond&#345;ejov &#x159; &#X159;", "Ond\xC5\x99" "ejov \xC5\x99 \xC5\x99"},
      {"&eacute;&Ouml;&nbsp;&ndash;", "\xC3\xA9\xC3\x96\xC2\xA0\xE2\x80\x93"},
      {"&#0; &#x110000; &#99999999999;", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},
      {"&unknown; &amp &# &#x; &", "&unknown; &amp &# &#x; &"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(decode_html_entities(in), out);
  }
}

// Works on bytes, so the two bytes of an accented letter give two escapes. The percent sign is
// encoded as well, which means that encoding a text twice changes it.
TEST(PercentEncode, KeepsOnlyUnreservedBytes) {
  EXPECT_EQ(percent_encode("Aa0-._~ /?&=%\xC3\xA9"), "Aa0-._~%20%2F%3F%26%3D%25%C3%A9");
}

}  // namespace
}  // namespace vemora
