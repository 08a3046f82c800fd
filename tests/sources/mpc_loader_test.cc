// SPDX-License-Identifier: BSD-3-Clause
#include "sources/mpc_loader.h"

#include <gtest/gtest.h>

#include <chrono>

#include "../sim/sim_process.h"
#include "base/program_root.h"
#include "engine/formats/designation.h"
#include "loader_test_support.h"
#include "sources/neocp.h"

namespace vemora {
namespace {

using testing::ScopedEnvVar;
using testing::TableTransport;

// Drives the loaders that turn an object name or a circular reference into observation lines, and
// checks which addresses they ask for, in what order, and which error text comes out. Most tests
// register pages in an in-memory transport under their full address, call a loader and read back
// the list of requests. A smaller group runs the same loaders against a simulator process that
// serves the demo files. Both fixtures point the service addresses at their own host through
// environment variables and work under a temporary program root. The remaining tests feed literals
// straight to the text helpers, without a transport.
constexpr const char* SITE = "http://127.0.0.1:9";
// Same host and port as SITE, so the two sites differ only in the path prefix of the recorded
// addresses.
constexpr const char* ALT = "http://127.0.0.1:9/alt";
// The first line packs its fields by column: the date runs into the right ascension and that into
// the declination, so splitting at blanks would misread it. The second has blanks there and an
// asterisk after the designation.
const std::string OBS =
    "     K24P05T  C2024 07 31.12719221 18 35.690-05 56 11.25         20.42oZEXA9Z7M22\n"
    "     K24P05T* C2024 08 07.12345 21 18 35.69 -05 56 11.2          20.4 oZEXA9Z7M22\n";

// Takes the identifier already encoded, so each test spells out the expected bytes instead of
// trusting the encoder it checks.
std::string object_url(const std::string& encoded) {
  return std::string(SITE) + "/db_search/show_object?utf8=%E2%9C%93&object_id=" + encoded;
}

// Address and label go in unescaped, which lets the cases pass nested tags, entities and blank
// addresses.
std::string anchor(const std::string& href, const std::string& label) {
  return "<a href=\"" + href + "\" target=\"_blank\">" + label + "</a>\n";
}

// The html and body tags matter: they keep the content from being taken for plain observation
// text.
std::string page_with(const std::string& anchors) { return "<html><head><title>x</title></head><body>\n" + anchors + "</body></html>\n"; }

// Turns a throw into a string that can be compared. A call that does not throw gives "no error",
// an ordinary mismatch; anything not derived from std::exception passes through and fails the
// test.
template <typename F>
std::string error_text(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    // Copied into the returned string, because the text belongs to the exception object and ends
    // with it.
    return e.what();
  }
  return "no error";
}

// Members are built in the order declared, whatever the initialiser list says: fake_ has to
// precede transport_, and temp_ has to precede root_, since each is the other's argument.
// Destruction runs backwards, so the overrides end before what they refer to.
class MpcLoaderTest : public ::testing::Test {
 protected:
  MpcLoaderTest() : fake_(std::make_shared<TableTransport>()), transport_(fake_), root_(temp_.path()) {}
  std::shared_ptr<TableTransport> fake_;
  net::ScopedTransportOverride transport_;
  ScopedEnvVar site_{"VEMORA_MPC_URL", SITE};
  ScopedEnvVar alt_{"VEMORA_MPC_ALT_URL", ALT};
  ScopedEnvVar mirror_{"VEMORA_NEOCP_MIRROR_URL", std::nullopt};
  // Also on the fake's host, so a fallback to the NEOCP sources is answered by the table and not
  // by the network.
  ScopedEnvVar pluto_{"VEMORA_PROJECT_PLUTO_URL", std::string(SITE) + "/pluto"};
  sim::testing::TempDir temp_;
  ScopedProgramRoot root_;
};

// Outer blanks go, inner runs shrink to one, and then reserved bytes are encoded: "  2024   AB1 "
// becomes "2024 AB1" and then 2024%20AB1. The slash of a comet designation has to become %2F, or
// it would read as a path separator.
TEST_F(MpcLoaderTest, IdentifierIsNormalisedAndEncodedWithoutSafeCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"  2024   AB1 ", "2024%20AB1"}, {"C/2024 A1", "C%2F2024%20A1"}, {"(433) Eros", "%28433%29%20Eros"}};
  for (const auto& [value, encoded] : cases) {
    SCOPED_TRACE(value);
    // Pages stay registered from case to case, but the request list must hold only the two
    // addresses of the current one.
    fake_->requests.clear();
    fake_->page(object_url(encoded), page_with(anchor("/tmp2/x.txt", "download")));
    fake_->page(std::string(SITE) + "/tmp2/x.txt", OBS);
    auto lines = _load_lines_from_mpc(value);
    EXPECT_EQ(fake_->urls(), (std::vector<std::string>{object_url(encoded), std::string(SITE) + "/tmp2/x.txt"}));
    // Stops the test here on a wrong count, since the next line indexes the second element.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "     K24P05T* C2024 08 07.12345 21 18 35.69 -05 56 11.2          20.4 oZEXA9Z7M22");
  }
}

// A blank identifier is the caller's error and gives std::invalid_argument; an object the site
// does not know gives MpcLoadError with a fixed code as its text.
TEST_F(MpcLoaderTest, ErrorKindsAndTexts) {
  EXPECT_THROW(_load_lines_from_mpc(" \t "), std::invalid_argument);
  EXPECT_EQ(error_text([] { _load_lines_from_mpc("  "); }), "Object identifier is required.");

  // The page also offers a working download, so this passes only if the unknown-object text is
  // looked for before the link is used. The odd capitals show that letter case is ignored.
  fake_->page(object_url("2024%20AB1"), page_with("<h3>UnKnown Object</h3>" + anchor("/tmp2/x.txt", "download")));
  fake_->page(std::string(SITE) + "/tmp2/x.txt", OBS);
  EXPECT_THROW(_load_lines_from_mpc("2024 AB1"), MpcLoadError);
  EXPECT_EQ(error_text([] { _load_lines_from_mpc("2024 AB1"); }), "MPC_UNKNOWN_OBJECT");

  // A link that leads to prose ends in the same code as a page without any link.
  fake_->page(object_url("2024%20AB2"), page_with(anchor("/tmp2/notes.txt", "download")));
  fake_->page(std::string(SITE) + "/tmp2/notes.txt", "These are notes, not observations.\n");
  EXPECT_EQ(error_text([] { _load_lines_from_mpc("2024 AB2"); }), "MPC_NO_OBS80");

  fake_->page(object_url("2024%20AB3"), page_with("<p>no link</p>"));
  EXPECT_EQ(error_text([] { _load_lines_from_mpc("2024 AB3"); }), "MPC_NO_OBS80");

  // An HTTP failure keeps its status and full address in the text and is not folded into one of
  // the codes.
  fake_->page(object_url("2024%20AB4"), "gateway trouble", 502);
  EXPECT_EQ(error_text([] { _load_lines_from_mpc("2024 AB4"); }),
            "MPC site answered HTTP 502 for " + object_url("2024%20AB4"));
}

// No link is needed when the first answer already holds observation lines; its own text is split
// into the result.
TEST_F(MpcLoaderTest, PageThatIsItselfObs80TextIsUsed) {
  fake_->page(object_url("2024%20PT5"), OBS);
  EXPECT_EQ(_load_lines_from_mpc("2024 PT5").size(), 2u);
}

// The object page has nothing usable, but the name has the shape of a candidate, so the NEOCP
// loader is asked next. Only its showobsorbs page is registered, hence the one line comes from
// there.
TEST_F(MpcLoaderTest, CandidateNameFallsBackToTheNeocpLoader) {
  fake_->page(object_url("WSAE9A6"), page_with("<p>no observations here</p>"));
  fake_->page(std::string(SITE) + "/cgi-bin/showobsorbs.cgi?Obj=WSAE9A6&obs=y",
              "<html><body><pre>\n     WSAE9A6  C2015 09 20.22723 21 41 07.88 -10 51 09.0          21.8 VqNEOCPG96\n"
              "</pre></body></html>\n");
  auto lines = _load_lines_from_mpc("WSAE9A6");
  ASSERT_EQ(lines.size(), 1u);
  // Rebuilt from the station and the magnitude with its band: what stood
  // between them (the NEOCP note) is not kept.
  EXPECT_EQ(lines[0], "     WSAE9A6  C2015 09 20.22723 21 41 07.88 -10 51 09.0          21.8 V      G96");
  // A designation is no candidate: the MPC's answer stands.
  fake_->page(object_url("2024%20AB1"), page_with("<p>no observations here</p>"));
  EXPECT_EQ(error_text([] { _load_lines_from_mpc("2024 AB1"); }), "MPC_NO_OBS80");
}

// An empty url stands for a page from which no link may be taken.
struct LinkCase {
  const char* label;
  std::string html;
  std::optional<std::string> url;
};

// The order of choice is a /tmp2/ link labelled download, then the last .txt link so labelled,
// then the first /tmp2/ or .txt link under any label. Labels are compared after tags and entities
// are resolved, so "Down&#108;oad" counts as download. A download label alone is not enough:
// /x.html gives nothing.
TEST(ExtractDownloadUrl, Cases) {
  // Path and query show how links resolve: notes.txt replaces the last segment and gives
  // /db_search/notes.txt, while /d.txt replaces the whole path.
  const std::string base = "http://h.test/db_search/show_object?object_id=1";
  const std::vector<LinkCase> cases{
      {"tmp2_wins_wherever_it_stands",
       page_with(anchor("/a.txt", "Download") + anchor("/tmp2/b.dat", "DOWNLOAD obs") + anchor("/c.txt", "download")),
       "http://h.test/tmp2/b.dat"},
      {"last_txt_download", page_with(anchor("/a.txt", "download") + anchor("/c.txt", " Down&#108;oad ") + anchor("/d.txt", "<b>Down</b>load")),
       "http://h.test/d.txt"},
      {"fallback_first_tmp2_or_txt", page_with(anchor("/x.html", "home") + anchor("notes.txt", "notes") + anchor("/tmp2/z", "z")),
       "http://h.test/db_search/notes.txt"},
      {"single_quotes_and_absolute", "<A HREF='https://o.test/tmp2/K.txt'\n>Get\nDownload</A>", "https://o.test/tmp2/K.txt"},
      {"empty_href_skipped", page_with(anchor("  ", "download") + anchor("/e.txt", "e")), "http://h.test/e.txt"},
      {"no_candidate", page_with(anchor("/x.html", "download")), std::nullopt},
      {"unclosed_anchor", "<a href=\"/tmp2/a.txt\">download", std::nullopt},
      {"empty_page", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(_extract_download_url(c.html, base), c.url);
  }
  // Without a base address a link that starts with a slash has no host, so there is no result.
  EXPECT_EQ(_extract_download_url(page_with(anchor("/tmp2/a.txt", "download")), ""), std::nullopt);
}

// Each HTML answer is searched for the next link until observation text turns up. The first chain
// needs exactly the default limit: p1, p2.txt, p3.txt.
TEST_F(MpcLoaderTest, DownloadChainsAreFollowedAtMostThreePages) {
  const std::string s = SITE;
  fake_->page(s + "/p1", page_with(anchor("/p2", "x") + anchor("/tmp2/p2.txt", "download")));
  fake_->page(s + "/tmp2/p2.txt", page_with(anchor("/tmp2/p3.txt", "download")));
  fake_->page(s + "/tmp2/p3.txt", OBS);
  EXPECT_EQ(_resolve_download_content(s + "/p1"), OBS);

  // Here the observations sit on a fourth page, which is not requested. The third page's HTML is
  // returned and not an error, so a caller must still check what it received.
  fake_->requests.clear();
  fake_->page(s + "/q1", page_with(anchor("/tmp2/q2.txt", "download")));
  fake_->page(s + "/tmp2/q2.txt", page_with(anchor("/tmp2/q3.txt", "download")));
  fake_->page(s + "/tmp2/q3.txt", page_with(anchor("/tmp2/q4.txt", "download")));
  fake_->page(s + "/tmp2/q4.txt", OBS);
  EXPECT_EQ(_resolve_download_content(s + "/q1"), fake_->pages[s + "/tmp2/q3.txt"].body);
  EXPECT_EQ(fake_->requests.size(), 3u);

  // A page that links to itself is fetched once, since an address already visited ends the chain.
  fake_->requests.clear();
  fake_->page(s + "/tmp2/self.txt", page_with(anchor("/tmp2/self.txt", "download")));
  EXPECT_EQ(_resolve_download_content(s + "/tmp2/self.txt"), fake_->pages[s + "/tmp2/self.txt"].body);
  EXPECT_EQ(fake_->requests.size(), 1u);

  fake_->requests.clear();
  fake_->page(s + "/tmp2/a.txt", page_with(anchor("/tmp2/b.txt", "download")));
  fake_->page(s + "/tmp2/b.txt", page_with(anchor("/tmp2/a.txt", "download")));
  // The limit of five would allow more requests, but b.txt points back to a.txt, so the chain ends
  // after two with the body of b.txt.
  EXPECT_EQ(_resolve_download_content(s + "/tmp2/a.txt", std::chrono::seconds(1), 5), fake_->pages[s + "/tmp2/b.txt"].body);
  EXPECT_EQ(fake_->requests.size(), 2u);
}

// Blank text counts as HTML and not as observations. Tags are found anywhere in the text and in
// any letter case.
TEST(LooksLikeHtmlAndObs80, Cases) {
  EXPECT_TRUE(_looks_like_html(""));
  EXPECT_TRUE(_looks_like_html("  \n "));
  EXPECT_TRUE(_looks_like_html("  <!DOCTYPE html><p>"));
  EXPECT_TRUE(_looks_like_html("x <HTML> y <body>"));
  EXPECT_TRUE(_looks_like_html("text <meta charset=utf-8>"));
  EXPECT_FALSE(_looks_like_html(OBS));
  EXPECT_FALSE(_looks_like_obs80_text(""));
  EXPECT_TRUE(_looks_like_obs80_text(OBS));
  // On its own the starred line is not recognised, so OBS passes on the strength of its first
  // line.
  EXPECT_FALSE(_looks_like_obs80_text("     K24P05T* C2024 08 07.12345 21 18 35.69 -05 56 11.2          20.4 oZEXA9Z7M22"));
  EXPECT_TRUE(_looks_like_obs80_text("99942        [C2011 05 30.24784 07 45 50.03 +19 24 04.2                tER071568"));
  // Markup ahead of the lines disqualifies the whole text, although the same lines pass without
  // it.
  EXPECT_FALSE(_looks_like_obs80_text("<pre>\n" + OBS));
  EXPECT_FALSE(_looks_like_obs80_text("<script>x</script>\n" + OBS));
  // A long unbroken run before a date has to give a plain false; a matcher that recursed per
  // character could run out of stack on it.
  EXPECT_FALSE(_looks_like_obs80_text(std::string(100000, 'A') + " C2024 08 07.1\n"));
  EXPECT_TRUE(_has_unknown_object("..UNKNOWN object.."));
  // The two words must be one blank apart.
  EXPECT_FALSE(_has_unknown_object("unknown  object"));
}

// Bare numbers, packed codes and whole addresses count as references. Comet designations also hold
// a year and a letter with digits, so the prefix before the slash has to rule them out, even with
// blanks around it.
TEST(MpecReference, Cases) {
  for (const char* yes : {"MPEC 2024-A12", "2024-A12", "K24A12", "mpec 2024-a12", "https://x/mpec/K24/K24A12.html"}) {
    EXPECT_TRUE(_looks_like_mpec_reference(yes)) << yes;
  }
  for (const char* no : {"", "   ", "C/2024 A1", "c / 2024 a1", "P/2019 X2", "433"}) {
    EXPECT_FALSE(_looks_like_mpec_reference(no)) << no;
  }
  // K stands for the century 20, so 2024-A12 packs to K24A12.
  EXPECT_EQ(_mpec_packed_code("MPEC 2024-A12"), "K24A12");
}

// This order is the order of the attempts: both forms at the main site, then both at the
// alternative one. The folder is the first three characters of the packed code.
TEST_F(MpcLoaderTest, MpecCandidatesAtBothHosts) {
  const std::vector<std::string> expected{std::string(SITE) + "/mpec/K24/K24A12.html", std::string(SITE) + "/mpec/K24/K24A12.txt",
                                          std::string(ALT) + "/mpec/K24/K24A12.html", std::string(ALT) + "/mpec/K24/K24A12.txt"};
  EXPECT_EQ(_mpec_url_candidates("MPEC 2024-A12"), expected);
  EXPECT_EQ(_mpec_url_candidates("2024-A12"), expected);
  EXPECT_EQ(_mpec_url_candidates("K24A12"), expected);
  // A full address is kept as given, capitals included, and is the only candidate.
  EXPECT_EQ(_mpec_url_candidates("HTTPS://elsewhere.test/x.html"), std::vector<std::string>{"HTTPS://elsewhere.test/x.html"});
  EXPECT_TRUE(_mpec_url_candidates("hello").empty());
}

TEST(MpecIssueTime, Cases) {
  using namespace std::chrono;
  // Builds the expected time from calendar parts, counting hours and minutes from midnight UTC.
  auto at = [](int y, unsigned m, unsigned d, int h, int mi) {
    return UtcTime(sys_days(year(y) / month(m) / day(d))) + hours(h) + minutes(mi);
  };
  // Letter case, line breaks and missing blanks around the time are tolerated, as in "10,13:57UT".
  // Month names must be full English ones, and the date must exist: February 29 passes for 2024
  // and fails for 2023. Hour 24 is refused too.
  const std::vector<std::pair<std::string, std::optional<UtcTime>>> cases{
      {"Issued 2024 January 5, 12:34 UT", at(2024, 1, 5, 12, 34)},
      {"  issued\n2014  SEPTEMBER 10,13:57UT more", at(2014, 9, 10, 13, 57)},
      {"<p>Issued 2024 February 29, 0:05 UT</p>", at(2024, 2, 29, 0, 5)},
      {"Issued 2024 Jan. 5, 12:34 UT", std::nullopt},
      {"Issued 2023 February 29, 12:34 UT", std::nullopt},
      {"Issued 2024 January 5, 24:00 UT", std::nullopt},
      {"Issued 2024 Janvier 5, 12:34 UT", std::nullopt},
      {"No issue line", std::nullopt},
  };
  for (const auto& [text, time] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(_extract_mpec_issue_datetime(text), time);
  }
}

// Entities have to be decoded before the columns are read: "&amp;" takes five characters in the
// page but one column in the line. The orbital elements below the block must not be picked up.
TEST(MpecObservationBlock, PreformattedLinesKeepTheirBlanks) {
  const std::string page =
      "<html><body><pre>\n                 M.P.E.C. 2024-A12\n Issued 2024 January 5, 12:34 UT\n"
      "Observations:\n"
      "     K24A12B  C2024 01 03.12345 01 02 03.45 +01 02 03.4          19.1 GV     F51\n"
      "     K24A12B &amp;C2024 01 03.13345 01 02 03.45 +01 02 03.4          19.1 GV     F51\n"
      "Orbital elements:\n"
      "M 215.53975              (2000.0)            P               Q\n"
      "110530 568  0.1+   0.1-\n"
      "</pre></body></html>";
  auto lines = _extract_obs80_lines_from_mpec_content(page);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "     K24A12B  C2024 01 03.12345 01 02 03.45 +01 02 03.4          19.1 GV     F51");
  EXPECT_EQ(lines[1], "     K24A12B &C2024 01 03.13345 01 02 03.45 +01 02 03.4          19.1 GV     F51");
  EXPECT_TRUE(_extract_obs80_lines_from_mpec_content("<html><body>nothing</body></html>").empty());
  EXPECT_TRUE(_looks_like_obs80_line("K24A12B* KC2024 01 03.1 x"));
  // A month of one digit, or several letters run together before the year, breaks the form.
  EXPECT_FALSE(_looks_like_obs80_line("K24A12B C2024 1 03.1"));
  EXPECT_FALSE(_looks_like_obs80_line("K24A12B ABCD2024 01 03.1"));
}

// A failing candidate does not end the search. The main site gives a 500 and then a page without
// observations, the alternative .html is not registered, and its .txt succeeds: four requests in
// all.
TEST_F(MpcLoaderTest, MpecLoaderMovesOnAndFailsAsNoObs80) {
  const std::string lines_page = "Issued 2024 January 5, 12:34 UT\n"
      "     K24A12B  C2024 01 03.12345 01 02 03.45 +01 02 03.4          19.1 GV     F51\n";
  fake_->page(std::string(SITE) + "/mpec/K24/K24A12.html", "broken", 500);
  fake_->page(std::string(SITE) + "/mpec/K24/K24A12.txt", "<html><body>no block</body></html>");
  fake_->page(std::string(ALT) + "/mpec/K24/K24A12.txt", lines_page);
  auto result = _load_lines_from_mpec_with_issue("MPEC 2024-A12");
  EXPECT_EQ(result.lines.size(), 1u);
  ASSERT_TRUE(result.issued.has_value());
  EXPECT_EQ(fake_->requests.size(), 4u);
  EXPECT_EQ(error_text([] { _load_lines_from_mpec("MPEC 2024-A13"); }), "MPC_NO_OBS80");
  // Text that yields no candidate at all ends in the same code as candidates that all fail.
  EXPECT_EQ(error_text([] { _load_lines_from_mpec("not a circular"); }), "MPC_NO_OBS80");
  fake_->requests.clear();
  EXPECT_EQ(error_text([] { _load_lines_from_mpec("http://127.0.0.1:9/given.html"); }), "MPC_NO_OBS80");
  EXPECT_EQ(fake_->urls(), std::vector<std::string>{"http://127.0.0.1:9/given.html"});
}

// Against the real simulator with the demo data.
class MpcLoaderSimTest : public ::testing::Test {
 protected:
  // One simulator serves the whole suite. It has to run before a fixture object exists, because
  // the member initialisers below ask it for its port.
  static void SetUpTestSuite() {
    sim_ = new sim::testing::SimProcess({"--data", std::string(VEMORA_TEST_DATA_DIR) + "/../../examples/demo"});
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(sim_->port()); }

  static sim::testing::SimProcess* sim_;
  sim::testing::TempDir temp_;
  ScopedProgramRoot root_{temp_.path()};
  ScopedEnvVar site_{"VEMORA_MPC_URL", base()};
  ScopedEnvVar alt_{"VEMORA_MPC_ALT_URL", base() + "/alt"};
  ScopedEnvVar mirror_{"VEMORA_NEOCP_MIRROR_URL", base() + "/neocp-mirror"};
  ScopedEnvVar pluto_{"VEMORA_PROJECT_PLUTO_URL", base() + "/projectpluto"};
};
sim::testing::SimProcess* MpcLoaderSimTest::sim_ = nullptr;

// K24P05T is the packed form of 2024 PT5: K24 is the year, P and T are the letters, 05 the number
// between them. Both must give the demo file line for line.
TEST_F(MpcLoaderSimTest, ObjectsByDesignationAndPackedDesignation) {
  const std::string demo = std::string(VEMORA_TEST_DATA_DIR) + "/../../examples/demo/";
  const auto pt5 = sim::testing::read_lines(demo + "NEOs.jl_2024PT5.txt");
  const auto bx1 = sim::testing::read_lines(demo + "NEOs.jl_2024BX1.txt");
  EXPECT_EQ(_load_lines_from_mpc("2024 PT5"), pt5);
  EXPECT_EQ(_load_lines_from_mpc("K24P05T"), pt5);
  EXPECT_EQ(_load_lines_from_mpc(" 2024  BX1 "), bx1);  // through an intermediate page
  EXPECT_EQ(error_text([] { _load_lines_from_mpc("2031 ZZ9"); }), "MPC_UNKNOWN_OBJECT");
}

// The issue time comes from the same page as the lines, so one load has to deliver both.
TEST_F(MpcLoaderSimTest, MpecWithObservationBlockAndIssueTime) {
  using namespace std::chrono;
  auto result = _load_lines_from_mpec_with_issue("MPEC 2014-R71");
  EXPECT_EQ(result.lines.size(), 24u);
  EXPECT_EQ(result.lines.front(), "99942        [C2011 05 30.24784 07 45 50.03 +19 24 04.2                tER071568");
  EXPECT_EQ(result.issued, UtcTime(sys_days(2014y / 9 / 10)) + 13h + 57min);
}

TEST_F(MpcLoaderSimTest, MpecFromTheAlternativeHost) {
  // Two failures use up the main site's .html and .txt addresses, so the third request, the first
  // to the alternative site, gets an answer. The count has to match the number of main-site
  // candidates.
  sim_->set_fault({{"kind", "http_error"}, {"status", 503}, {"count", 2}, {"service", "mpc"}});
  auto result = _load_lines_from_mpec_with_issue("K14R71");
  EXPECT_EQ(result.lines.size(), 24u);
  EXPECT_TRUE(result.issued.has_value());
}

}  // namespace
}  // namespace vemora
