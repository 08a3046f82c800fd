// SPDX-License-Identifier: BSD-3-Clause
#include "sources/neocp.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../sim/sim_process.h"
#include "base/program_root.h"
#include "loader_test_support.h"
#include "sources/neocp_index.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvVar;
using testing::TableTransport;

// Checks the loader that gathers observations of unconfirmed objects from several sources,
// together with its name rules, line repair, file cache and first-token index. The helpers are
// tested on literals and small files. The loader is tested first with an in-memory transport,
// where removing pages or cache files forces it from one source to the next, and then against a
// simulator process with the demo data. Each loader test has its own temporary program root, so it
// starts with an empty cache, and what a second call returns depends on what the first one stored.
constexpr const char* SITE = "http://127.0.0.1:9";
// Exactly 80 columns, already in the form the loader gives back, so tests can compare results with
// it directly.
const std::string WSAE_LINE = "     WSAE9A6  C2015 09 20.23204 21 41 08.26 -10 51 25.6          20.9 V      G96";

// The lines go in unescaped and must bring their own line ends.
std::string pre_page(const std::string& lines) { return "<html><body><pre>\n" + lines + "</pre></body></html>\n"; }

// The test judges the shape alone and looks nothing up, so "Eros" passes. Designations, packed
// ones included, and circular numbers are excluded. Among plain digits the length decides: seven
// are refused and eight accepted.
TEST(NeocpCandidate, Cases) {
  for (const char* no : {"", " ", "433", "(433)", "2024 AB1", "2024  ab1", "K24A01B", "C/2024 A1", "P/2019 X2",
                         "MPEC 2024-A12", "1234567"}) {
    EXPECT_FALSE(looks_like_neocp_pcpp_candidate(no)) << no;
  }
  for (const char* yes : {"ZTF0ABC", "C4XK2A2", "Eros", "WSAE9A6", "12345678", "P12aCLy"}) {
    EXPECT_TRUE(looks_like_neocp_pcpp_candidate(yes)) << yes;
  }
}

// Separators become underscores while dots stay, so "../../x" turns into the single file name
// ".._.._x". A run of unsuitable bytes gives one underscore, as with the two bytes of an accented
// letter. Names are cut at 80 characters, and a blank one becomes "object" so that a file name is
// always left.
TEST(NeocpSafeName, NeverLeavesTheFolder) {
  EXPECT_EQ(_safe_name("../../x"), ".._.._x");
  EXPECT_EQ(_safe_name(" a/b\\c  d "), "a_b_c_d");
  EXPECT_EQ(_safe_name("  "), "object");
  EXPECT_EQ(_safe_name(std::string(100, 'A')), std::string(80, 'A'));
  EXPECT_EQ(_safe_name("Z\xC3\xA9Z"), "Z_Z");
}

TEST(NeocpNames, MatchingAndLineForms) {
  // The key drops all blanks and raises the letters, so differently typed forms of a name meet in
  // one key.
  const std::string key = _name_key(" ztf0 abc ");
  EXPECT_EQ(key, "ZTF0ABC");
  EXPECT_TRUE(_line_matches_name("     ZTF0ABC* C2024 01 02.12345 01 02 03.45 +01 02 03.4          19.1 GV     F51", key));
  EXPECT_TRUE(_line_matches_name("x <ZTF0ABC*> y", "<ZTF0ABC*>") == false);
  // The name may be followed directly by the asterisk and a note letter without a blank.
  EXPECT_TRUE(_line_matches_name("obs ZTF0ABC*KC2024", key));
  EXPECT_FALSE(_line_matches_name("     ZTF0ABD  C2024 01 02.12345 01 02 03.45 +01 02 03.4", key));

  // Token form: object, date with year, six position tokens, magnitude, band, station.
  EXPECT_EQ(_candidate_obs80_from_line("ZTF0ABC C2024 01 02.1234567 010203.4567 +01 02 03.4 19.1 G F51"),
            "     ZTF0ABC C2024 01 02.1234567 010203.4567 +01 02 03.4         19.1 G      F51");
  // More than six position tokens are cut to six, which here loses the
  // declination; the station-anchored form then rebuilds the line.
  EXPECT_EQ(_candidate_obs80_from_line("ZTF0ABC C2024 01 02.12345 01 02 03.45 +01 02 03.4 19.1 G F51"),
            "ZTF0ABC C2024 01 02.12345 01 02 03.45 +01 02 03.4 19.1 G                     F51");
  // Station-anchored form: what stands between band and station is dropped.
  EXPECT_EQ(_candidate_obs80_from_line("     WSAE9A6  C2015 09 20.22723 21 41 07.88 -10 51 09.0          21.8 VqNEOCPG96"),
            "     WSAE9A6  C2015 09 20.22723 21 41 07.88 -10 51 09.0          21.8 V      G96");
  // Window form: an observation inside a longer line.
  EXPECT_EQ(_candidate_obs80_from_line(WSAE_LINE + "  x"), WSAE_LINE);
  EXPECT_EQ(_candidate_obs80_from_line("   \t  "), std::nullopt);
  // The letter before the year is required; a bare 2024 does not mark an observation.
  EXPECT_EQ(_candidate_obs80_from_line("ZTF0ABC 2024 01 02"), std::nullopt);

  std::string a = WSAE_LINE, b = WSAE_LINE;
  // Index 56 is column 57, inside the gap between position and magnitude. Differences there do not
  // make a new observation, so the two lines count as one.
  b.replace(56, 8, "12345678");
  EXPECT_EQ(_dedupe_lines({a, b}).size(), 1u);
  // Index 70 is column 71, the band. It is part of the comparison, so V and R stay apart.
  b[70] = 'R';
  EXPECT_EQ(_dedupe_lines({a, b}).size(), 2u);
}

TEST(NeocpIndex, FirstTokensAndRoundTrip) {
  const std::string text = "ab 1\n  CD 2\r\nab 3\n\nef\n";
  auto index = FirstTokenIndex::build(text);
  ASSERT_NE(index.find("AB"), nullptr);
  EXPECT_EQ(*index.find("AB"), (std::vector<std::uint64_t>{0, 13}));
  EXPECT_EQ(line_at(text, 5), "  CD 2");
  // Only the stored keys are capitals; the lookup does not convert, so a caller must do it.
  EXPECT_EQ(index.find("ab"), nullptr);
  sim::testing::TempDir dir;
  ASSERT_TRUE(index.save(dir.path() / "i.idx.json.gz"));
  auto loaded = FirstTokenIndex::load(dir.path() / "i.idx.json.gz");
  EXPECT_EQ(loaded.size(), 3u);
  EXPECT_EQ(*loaded.find("CD"), std::vector<std::uint64_t>{5});
  // An unreadable file gives an empty index and no exception, which lets a caller treat it like a
  // missing one.
  std::ofstream(dir.path() / "bad.gz") << "not gzip";
  EXPECT_TRUE(FirstTokenIndex::load(dir.path() / "bad.gz").empty());
}

// A gzip file of `bytes` zero bytes: some 64 KB for 64 MiB.
void write_zeros_gzip(const fs::path& path, std::size_t bytes) {
  // Level 1 is the fastest compression and is enough for zeros.
  gzFile out = gzopen(path.c_str(), "wb1");
  ASSERT_NE(out, nullptr);
  const std::string chunk(1 << 20, '\0');
  // The last piece may be shorter: for the bound plus one byte the loop writes 64 full chunks and
  // then a single byte.
  for (std::size_t left = bytes; left > 0;) {
    const std::size_t n = std::min(left, chunk.size());
    ASSERT_EQ(gzwrite(out, chunk.data(), static_cast<unsigned>(n)), static_cast<int>(n));
    left -= n;
  }
  ASSERT_EQ(gzclose(out), Z_OK);
}

// A small file that inflates past the bound is refused there, naming it; one
// that stops at the bound is read (and, not being an index, gives none).
TEST(NeocpIndex, FileInflatingPastTheBoundIsRefused) {
  sim::testing::TempDir dir;
  const fs::path at_bound = dir.path() / "at_bound.idx.json.gz";
  const fs::path bomb = dir.path() / "bomb.idx.json.gz";
  write_zeros_gzip(at_bound, NEOCP_INDEX_MAX_BYTES);
  write_zeros_gzip(bomb, NEOCP_INDEX_MAX_BYTES + 1);
  // The size on disk says nothing about the inflated size, so the bound has to be applied while
  // reading.
  EXPECT_LT(fs::file_size(bomb), 1u << 20);
  EXPECT_TRUE(FirstTokenIndex::load(at_bound).empty());
  try {
    FirstTokenIndex::load(bomb);
    FAIL() << "no error";
  } catch (const NeocpIndexTooLarge& e) {
    EXPECT_EQ(std::string(e.what()), "NEOCP index " + bomb.string() + " inflates to more than 67108864 bytes");
  }
}

// The program root is a folder below temp_ and not temp_ itself, so a file written beside the root
// still lands where a test can find it. fake_ precedes transport_ and temp_ precedes root_, as
// members are built in the order declared.
class NeocpFakeTest : public ::testing::Test {
 protected:
  NeocpFakeTest() : fake_(std::make_shared<TableTransport>()), transport_(fake_), root_(temp_.path() / "root") {}
  std::string showobsorbs(const std::string& encoded) { return std::string(SITE) + "/cgi-bin/showobsorbs.cgi?Obj=" + encoded + "&obs=y"; }
  std::shared_ptr<TableTransport> fake_;
  net::ScopedTransportOverride transport_;
  ScopedEnvVar site_{"VEMORA_MPC_URL", SITE};
  ScopedEnvVar mirror_{"VEMORA_NEOCP_MIRROR_URL", std::string(SITE) + "/mirror"};
  ScopedEnvVar pluto_{"VEMORA_PROJECT_PLUTO_URL", std::string(SITE) + "/pluto"};
  sim::testing::TempDir temp_;
  ScopedProgramRoot root_;
};

// The blank name fails before any request, so the list below holds only the four of the second
// call. It also fixes the order of the sources. The name is sent and reported with single blanks:
// " ZTF0  ABC " becomes "ZTF0 ABC".
TEST_F(NeocpFakeTest, EmptyNameAndNothingFound) {
  try {
    load_neocp_pcpp_lines("  ");
    FAIL();
  } catch (const NeocpNotFound& e) {
    EXPECT_STREQ(e.what(), "NEOCP/PCP name is empty");
  }
  try {
    load_neocp_pcpp_lines(" ZTF0  ABC ");
    FAIL();
  } catch (const NeocpNotFound& e) {
    EXPECT_STREQ(e.what(), "No NEOCP/PCP observations found for ZTF0 ABC");
  }
  EXPECT_EQ(fake_->urls(), (std::vector<std::string>{showobsorbs("ZTF0%20ABC"), std::string(SITE) + "/mirror/obs.all",
                                                     std::string(SITE) + "/pluto/neocp2/mpecs/ZTF0%20ABC.htm",
                                                     std::string(SITE) + "/mirror/positions.txt"}));
  for (const auto& request : fake_->requests) {
    ASSERT_FALSE(request.headers.empty());
    EXPECT_EQ(request.headers[0], (std::pair<std::string, std::string>{"User-Agent", "Vemora/2026"}));
  }
}

// Two layers of cache are peeled off in turn: the copy of each source's answer, and the merged
// result per object. The page repeats its line, and the result holds it once.
TEST_F(NeocpFakeTest, ObjectCacheServesWhenEverySourceFails) {
  fake_->page(showobsorbs("WSAE9A6"), pre_page(WSAE_LINE + "\n" + WSAE_LINE + "\n"));
  auto first = load_neocp_pcpp_lines("WSAE9A6");
  EXPECT_EQ(first.lines, std::vector<std::string>{WSAE_LINE});
  EXPECT_EQ(first.sources, std::vector<std::string>{"MPC showobsorbs"});
  EXPECT_FALSE(first.from_cache);
  EXPECT_TRUE(fs::exists(neocp_cache_dir() / "objects" / "WSAE9A6.json"));
  EXPECT_TRUE(fs::exists(neocp_cache_dir() / "mpc_showobsorbs_WSAE9A6.meta.json"));

  // The source's own copy answers when the site is down.
  fake_->pages.clear();
  auto second = load_neocp_pcpp_lines("WSAE9A6");
  EXPECT_EQ(second.lines, first.lines);
  EXPECT_TRUE(second.from_cache);

  // With the source copy gone too, the object cache answers.
  fs::remove(neocp_cache_dir() / "mpc_showobsorbs_WSAE9A6.txt");
  auto third = load_neocp_pcpp_lines("WSAE9A6");
  EXPECT_EQ(third.lines, first.lines);
  EXPECT_EQ(third.sources, std::vector<std::string>{"MPC showobsorbs"});
  EXPECT_TRUE(third.from_cache);
}

TEST_F(NeocpFakeTest, HostileNamesStayInsideTheCacheFolder) {
  // The line carries the same odd name, so it matches and the loader has something to store.
  const std::string line = "   ../../x  C2015 09 20.23204 21 41 08.26 -10 51 25.6          20.9 V      G96";
  fake_->page(showobsorbs("..%2F..%2Fx"), pre_page(line + "\n"));
  fake_->page(std::string(SITE) + "/pluto/neocp2/mpecs/..%2F..%2Fx.htm", pre_page(line + "\n"));
  // Either outcome will do, a result or not found; what counts is where files were written.
  try {
    load_neocp_pcpp_lines("../../x");
  } catch (const NeocpNotFound&) {
  }
  const fs::path cache = fs::weakly_canonical(neocp_cache_dir());
  std::size_t files = 0;
  // Walks all of temp_ and not just the cache folder, otherwise a stray file would go unnoticed.
  for (const auto& entry : fs::recursive_directory_iterator(temp_.path())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // A path outside the cache is expressed with a leading "..", and an empty one means that no
    // relative path exists. Both sides are made canonical first so that symbolic links do not
    // distort the comparison.
    const auto rel = fs::weakly_canonical(entry.path()).lexically_relative(cache);
    EXPECT_FALSE(rel.empty() || *rel.begin() == "..") << entry.path();
  }
  // Without files the loop would check nothing and pass.
  EXPECT_GE(files, 2u);
}

// Each tag is replaced by one blank, not removed. Four blanks, the opening tag, seven letters and
// the closing tag make 13 columns, and substr(13) supplies the rest, so the date keeps its column.
TEST_F(NeocpFakeTest, AnchorAroundTheDesignationBecomesABlank) {
  fake_->page(std::string(SITE) + "/pluto/neocp2/mpecs/WSAE9A6.htm",
              pre_page("    <a href=\"#x\">WSAE9A6</a>" + WSAE_LINE.substr(13) + "\n"));
  auto result = load_neocp_pcpp_lines("WSAE9A6");
  EXPECT_EQ(result.lines, std::vector<std::string>{WSAE_LINE});
  EXPECT_EQ(result.sources, std::vector<std::string>{"Project Pluto NEOCP archive"});
}

// The large sources' index is ours: one that inflates past the bound is
// damaged, and a new one from the cached text takes its place.
TEST_F(NeocpFakeTest, IndexInflatingPastTheBoundIsRebuilt) {
  const std::string mirror = std::string(SITE) + "/mirror/obs.all";
  fake_->page(mirror, WSAE_LINE + "\n");
  EXPECT_EQ(load_neocp_pcpp_lines("WSAE9A6").sources, std::vector<std::string>{"korvel obs.all"});
  const fs::path index = neocp_cache_dir() / "obs_all.idx.json.gz";
  // Overwrites the good index that the first load has just saved.
  write_zeros_gzip(index, NEOCP_INDEX_MAX_BYTES + 1);
  // The mirror is down now: its cached copy and the index serve.
  fake_->pages.clear();
  const NeocpLoadResult again = load_neocp_pcpp_lines("WSAE9A6");
  EXPECT_EQ(again.lines, std::vector<std::string>{WSAE_LINE});
  EXPECT_EQ(again.sources, std::vector<std::string>{"korvel obs.all"});
  EXPECT_TRUE(again.from_cache);
  // The one line of the cached text has one first word, so a rebuilt index holds one key.
  EXPECT_EQ(FirstTokenIndex::load(index).size(), 1u);
}

// Every download of a source asks the transport to end an answer past the
// bound, however well it compresses.
TEST_F(NeocpFakeTest, DownloadsAreBounded) {
  try {
    load_neocp_pcpp_lines("WSAE9A6");
  } catch (const NeocpNotFound&) {
  }
  // No page is registered, so each source fails and the next is asked; that way all four kinds of
  // download are seen.
  ASSERT_EQ(fake_->requests.size(), 4u);
  for (const auto& request : fake_->requests) EXPECT_EQ(request.max_response_bytes, NEOCP_SOURCE_MAX_BYTES) << request.url;
  EXPECT_EQ(NEOCP_SOURCE_MAX_BYTES, std::size_t{256} << 20);
}

// The simulator is shared by the suite, but the root is new for each test, so no cached answer
// passes from one test to another. SetUpTestSuite has to come first, as the addresses below need
// its port.
class NeocpSimTest : public ::testing::Test {
 protected:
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
  ScopedEnvVar mirror_{"VEMORA_NEOCP_MIRROR_URL", base() + "/neocp-mirror"};
  ScopedEnvVar pluto_{"VEMORA_PROJECT_PLUTO_URL", base() + "/projectpluto"};
};
sim::testing::SimProcess* NeocpSimTest::sim_ = nullptr;

// Lines from all sources that know the name are merged, and only sources that contributed are
// listed. WSAE9A6 is not in the archive and N009ags is not in showobsorbs, yet both load.
TEST_F(NeocpSimTest, CandidatesThroughEverySource) {
  auto wsae = load_neocp_pcpp_lines("WSAE9A6");
  EXPECT_EQ(wsae.sources, (std::vector<std::string>{"MPC showobsorbs", "korvel obs.all", "korvel positions.txt"}));
  EXPECT_EQ(wsae.lines.size(), 6u);
  EXPECT_FALSE(wsae.from_cache);
  auto n009 = load_neocp_pcpp_lines("N009ags");
  EXPECT_EQ(n009.sources, (std::vector<std::string>{"korvel obs.all", "Project Pluto NEOCP archive"}));
  EXPECT_FALSE(n009.lines.empty());
  for (const auto& line : n009.lines) EXPECT_EQ(line.size(), 80u);
}

// The second load sends the validators kept from the first, and an unchanged source lets the
// stored text and its index stand.
TEST_F(NeocpSimTest, UnchangedMirrorAnswers304AndKeepsItsIndex) {
  load_neocp_pcpp_lines("WSAE9A6");
  const fs::path index = neocp_cache_dir() / "obs_all.idx.json.gz";
  ASSERT_TRUE(fs::exists(index));
  const auto written = fs::last_write_time(index);
  // Leaves a gap in time, so that a rewritten index would show a later time stamp.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto again = load_neocp_pcpp_lines("WSAE9A6");
  EXPECT_TRUE(again.from_cache);
  EXPECT_EQ(again.lines.size(), 6u);
  EXPECT_EQ(fs::last_write_time(index), written);
  auto stats = sim_->admin_get("/admin/stats");
  // positions.txt is the last source asked, so its request from the second load is the one the
  // simulator still remembers.
  const auto& last = stats["services"]["neocp"]["last_request"];
  EXPECT_EQ(last["path"], "/neocp-mirror/positions.txt");
  EXPECT_TRUE(last["headers"].contains("If-None-Match"));
  EXPECT_EQ(last["headers"]["If-Modified-Since"], "Sat, 13 Jun 2026 21:20:00 GMT");
}

}  // namespace
}  // namespace vemora
