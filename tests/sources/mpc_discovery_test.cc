// SPDX-License-Identifier: BSD-3-Clause
#include "sources/mpc_discovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "base/time.h"
#include "net/http.h"
#include "sources/mpc_page_text.h"
#include "sources/mpc_station.h"
#include "tests/base/temp_dir.h"

namespace vemora {
namespace {

using std::chrono::milliseconds;

// Checks how MPC web pages become a discovery record, a station code and finally a verdict against
// the WAMO result. The tests follow that path: text primitives first, then object names and page
// parsing, station inference from observation tables, observer details and WAMO rows, the
// comparison rules, and last the page requests with their retries. Inputs are small inline
// snippets, apart from one saved page read from the test data directory and one CSV file written
// to a temporary directory. Station names come from one shared table, and network and sleeping are
// replaced, so nothing here leaves the process or waits.
std::string read_data(const std::string& name) {
  std::ifstream in(std::string(VEMORA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Built on the first call and shared afterwards. Name matching depends on which words these
// entries have in common, so adding a station can change the results expected below.
const ObservatoryCodes& names() {
  static const ObservatoryCodes codes = {
      {"703", "Catalina Sky Survey"},
      {"704", "Lincoln Laboratory ETS, New Mexico"},
      {"958", "Observatoire de Dax"},
      {"F51", "Pan-STARRS 1, Haleakala"},
      {"G96", "Mt. Lemmon Survey"},
      {"H21", "Astronomical Research Observatory, Westfield"},
      {"I93", "St Pardon de Conques"},
      {"Q62", "iTelescope Observatory, Siding Spring"},
  };
  return codes;
}

// ---- text primitives ----

TEST(MpcPageText, StripTagsKeepsLinesAndDropsScripts) {
  // The script contains a "<p>" inside a string and must vanish as a whole. The break splits C
  // from D, a no-break space entity turns into a plain blank, and the final "<y" stays because it
  // never closes as a tag.
  EXPECT_EQ(strip_tags("<h3>\n  2014 UR\n</h3><p>A&nbsp;&amp;  B</p><script>var x = '<p>';</script>C<br>D"
                       "<style>p{}</style><td>E</td><th>F</th>x<y"),
            "2014 UR\nA & B\nC\nD E\nF\nx<y");
  // Inline tags leave a blank behind, so neighbouring words do not run together.
  EXPECT_EQ(strip_tags("<b>bold</b>text<i>it</i>"), "bold text it");
  // Without a closing tag only the script tag itself is dropped and the text after it is kept.
  EXPECT_EQ(strip_tags("<script>never closed"), "never closed");
  EXPECT_EQ(strip_tags(""), "");
}

TEST(MpcPageText, StripTagsLeaksNothingOfMarkupWithGreaterThanInside) {
  // Each input has a '>' inside a comment, a quoted attribute or a CDATA section. Ending the
  // markup at the first '>' would leave pieces such as "y -->" in the text.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Discovered<!-- by x > y --> at M22", "Discovered at M22"},
      {"<a title=\"2014 > 2015\" href='x>y'>2014 UR</a>", "2014 UR"},
      {"a<![CDATA[ x > y ]]>b<td>c</td>", "a b c"},
  };
  for (const auto& [html, text] : cases) EXPECT_EQ(strip_tags(html), text) << html;
}

TEST(MpcPageText, CellsOfARowAnyCaseAcrossLines) {
  // Header cells count like data cells, tag names match in any case, and a break inside a cell
  // becomes a line break in its text.
  EXPECT_EQ(html_cells("<TD class=x>Discoverer(s)</TD>\n<td>\n LINEAR <br> Socorro</td><TH>x</th>"),
            (std::vector<std::string>{"Discoverer(s)", "LINEAR\nSocorro", "x"}));
  // A cell without its closing tag is not reported at all.
  EXPECT_TRUE(html_cells("<td>open only").empty());
}

TEST(MpcPageText, LabelsSpacesAndTokens) {
  // Punctuation separates words, so "(s)" leaves a lone "s" in the label.
  EXPECT_EQ(normalize_label("Discoverer(s)"), "discoverer s");
  EXPECT_EQ(normalize_label("  Discovery  SITE: "), "discovery site");
  // The bytes C2 A0 are the UTF-8 form of a no-break space. It counts as white space and joins the
  // run around it.
  EXPECT_EQ(normalize_space(" a\xC2\xA0\t b \n"), "a b");
  // Only the telling words survive: "the", "survey", "mpc", "at" and "mt" are dropped, while the
  // station code stays as a token.
  EXPECT_EQ(normalize_tokens("The Catalina Sky Survey, MPC 703 at Mt. Lemmon"),
            (std::set<std::string>{"703", "catalina", "lemmon", "sky"}));
  // Person names follow another rule: single initials and words such as "observers" go, but
  // two-character tokens like "of" and "x2" stay.
  EXPECT_EQ(normalize_person_tokens("R. A. Smith and the Observers of Survey X2"),
            (std::set<std::string>{"smith", "of", "x2"}));
}

TEST(MpcPageText, Days) {
  // The decimal part of the day is cut off, not rounded.
  EXPECT_EQ(date_prefix(" 2004 03 15.12345"), "2004-03-15");
  EXPECT_EQ(date_prefix("2004 03 15"), "2004-03-15");
  EXPECT_EQ(date_prefix("on 2019/12/25 at"), "2019-12-25");
  EXPECT_EQ(date_prefix("2004-03-15"), "2004-03-15");
  // A year as early as 1750 is refused, and so is a month written as a word; both give an empty
  // text.
  EXPECT_EQ(date_prefix("1750-03-15"), "");
  EXPECT_EQ(date_prefix("2004 Mar. 15"), "");
  // An observation day needs blanks between its parts and a decimal fraction. That tells
  // observation rows from other dates on a page, so the two lines below give nothing.
  EXPECT_EQ(mpc_observation_day_from_text("2014 10 17.30902 | 02 30"), "2014-10-17");
  EXPECT_EQ(mpc_observation_day_from_text("2014 10 17"), "");
  EXPECT_EQ(mpc_observation_day_from_text("2014-10-17.3"), "");
}

TEST(MpcPageText, StationCodeOptions) {
  // Commas, slashes, bars, semicolons and blanks all separate codes, and the order of the text is
  // kept.
  EXPECT_EQ(_station_code_options("F51,G96 / 703"), (std::vector<std::string>{"F51", "G96", "703"}));
  EXPECT_EQ(_station_code_options("f51"), (std::vector<std::string>{"F51"}));
  EXPECT_TRUE(_station_code_options("F5").empty());
  // The repeated 703 is listed once, and "F5100" is not shortened to the valid-looking "F51".
  EXPECT_EQ(_station_code_options("703|703;;C51 F5100"), (std::vector<std::string>{"703", "C51"}));
}

// ---- object names ----

TEST(MpcDiscovery, PlausibleObjects) {
  // Numbers, provisional designations and the packed form are accepted. The word "asteroid" may
  // stand in front, and a provisional designation may be in lower case.
  for (const char* yes : {"433", "(433)", "2004 AB12", "asteroid 2014 ur", "K04A12B", "1999  XY"}) {
    EXPECT_TRUE(plausible_sbx_object(yes)) << yes;
  }
  // Eight digits are too many for a number, a name alone is not enough, trailing words spoil a
  // match, and the packed form must be in upper case.
  for (const char* no : {"", "  ", "IAU Minor Planet Center", "12345678", "Eros", "2004 AB12 database", "k04a12b"}) {
    EXPECT_FALSE(plausible_sbx_object(no)) << no;
  }
}

TEST(MpcDiscovery, DesignationFromPageText) {
  // The designation must follow "number =" or a "Designation:" label, and the label may be on the
  // line before. A bare designation could refer to anything on the page and is ignored.
  EXPECT_EQ(extract_designation_from_mpc_text("Object 123456 = 2004 AB12 orbit"), "2004 AB12");
  EXPECT_EQ(extract_designation_from_mpc_text("(4179)=1989 AC is"), "1989 AC");
  EXPECT_EQ(extract_designation_from_mpc_text("Designation:\n2014 UR"), "2014 UR");
  EXPECT_EQ(extract_designation_from_mpc_text("2014 UR alone"), "");
  // The eight-digit number is refused as a whole; its last seven digits must not be taken for a
  // number either.
  EXPECT_EQ(extract_designation_from_mpc_text("12345678 = 2004 AB12"), "");
}

// ---- page reading ----

TEST(MpcDiscovery, LabelTableLinesAndTitle) {
  // The page gives the site three times. The later table row replaces the earlier one, but the
  // paragraph does not replace the table's value. The date is taken from a paragraph because no
  // table row has it, and the row with a single cell is skipped.
  std::string page =
      "<html><head><title>MPC Object: (433) </title></head><body>"
      "<table><tr><td>Discoverer(s)</td><td> G. Witt </td></tr>"
      "<tr><td>Discovery site</td><td>Berlin</td></tr>"
      "<tr><td>Discovery site</td><td>Berlin-Urania</td></tr>"
      "<tr><td>Lonely</td></tr></table>"
      "<p>Discovery date: 1898 08 13</p><p>Discovery site: ignored</p></body></html>";
  MpcDiscovery mpc = parse_mpc_discovery(page);
  EXPECT_EQ(mpc.discoverer, "G. Witt");
  EXPECT_EQ(mpc.site, "Berlin-Urania");
  // A labelled date keeps the page's own spelling; it is not rewritten with dashes here.
  EXPECT_EQ(mpc.date, "1898 08 13");
  EXPECT_EQ(mpc.designation, "(433)");
  EXPECT_EQ(mpc.circumstances, "");
  EXPECT_EQ(mpc.by, "");
}

// The fields of an expected record are given in the order discoverer, site, date, circumstances,
// by, designation.
struct SentenceCase {
  std::string text;
  MpcDiscovery expected;
};

// gtest finds this overload by argument type and prints the sentence in place of the object's raw
// bytes.
void PrintTo(const SentenceCase& c, std::ostream* os) { *os << c.text; }

class DiscoverySentence : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(DiscoverySentence, FillsOnlyWhatThePatternGives) {
  MpcDiscovery mpc = parse_mpc_discovery(GetParam().text);
  const MpcDiscovery& e = GetParam().expected;
  EXPECT_EQ(mpc.discoverer, e.discoverer);
  EXPECT_EQ(mpc.site, e.site);
  EXPECT_EQ(mpc.date, e.date);
  EXPECT_EQ(mpc.circumstances, e.circumstances);
  EXPECT_EQ(mpc.by, e.by);
  EXPECT_EQ(mpc.designation, e.designation);
}

// Empty braces mean that no pattern applies at all. A name ends at its first full stop: "C. J. van
// Houten" gives only "C", and "Mt. Lemmon Survey" breaks off before the date, so that sentence
// yields nothing. Where both place and date are present, the sentence without its tags is also
// kept as circumstances.
INSTANTIATE_TEST_SUITE_P(
    Patterns, DiscoverySentence,
    ::testing::Values(
        SentenceCase{"<p>Discovered 2004 Mar. 15 by LINEAR at Socorro.</p>", {}},
        SentenceCase{"<p>Discovered on 2004-03-15 by LINEAR.</p>",
                     {"", "", "2004-03-15", "", "LINEAR", ""}},
        SentenceCase{"<p>Discovered   at <b>Palomar</b> on 1960 09 24 by C. J. van Houten</p>",
                     {"", "Palomar", "1960-09-24", "Discovered at Palomar on 1960 09 24 by C. J. van Houten",
                      "C", ""}},
        SentenceCase{"<p>123 = 2010 AB Discovered by Spacewatch on 2010-01-02. More</p>",
                     {"", "", "2010-01-02", "", "Spacewatch", "2010 AB"}},
        SentenceCase{"<p>Initial reported observation by Mt. Lemmon Survey on 2019 12 25.</p>", {}},
        SentenceCase{"<p>Initial reported observation by ATLAS-HKO on 2019 12 25.</p>",
                     {"", "", "2019-12-25", "", "ATLAS-HKO", ""}}));

TEST(MpcDiscovery, SavedObjectPageWithFirstObservedSentence) {
  // The 2014 UR page names no discoverer (the object is unnumbered): its
  // "First observed at ..." sentence matches none of the discovery patterns,
  // the title is the site's name and no "number = designation" text appears.
  std::string page = read_data("mpc/neoexchange_test_mpcdb_2014UR.html");
  MpcDiscovery mpc = parse_mpc_discovery(page);
  EXPECT_EQ(mpc.discoverer, "");
  EXPECT_EQ(mpc.site, "");
  EXPECT_EQ(mpc.date, "");
  EXPECT_EQ(mpc.circumstances, "");
  EXPECT_EQ(mpc.by, "");
  EXPECT_EQ(mpc.designation, "");

  std::string text = strip_tags(page);
  // The sentence is spread over several lines once the tags are gone, which is why it is searched
  // for with its line breaks.
  EXPECT_NE(text.find("2014 UR\nFirst observed at Catalina Sky Survey\non 2014-10-17.\n"), std::string::npos);

  // The rows are string views, so page has to stay unchanged while they are in use.
  std::vector<std::string_view> rows = html_table_rows(page);
  std::size_t observation_rows = 0;
  for (std::string_view row : rows) {
    std::vector<std::string> cells = html_cells(row);
    // Only rows with exactly six cells and an observation day in the first one count, which leaves
    // headings and other tables out.
    if (cells.size() == 6 && !mpc_observation_day_from_text(cells[0]).empty()) ++observation_rows;
  }
  EXPECT_EQ(observation_rows, 154u);

  // The page has many observation rows, but without a discovery day none of them can be chosen.
  // The basis text says so and the code stays empty.
  StationInference none = infer_mpc_discovery_station(mpc, page, {}, names());
  EXPECT_EQ(none.code, "");
  EXPECT_EQ(none.basis_label, "Discovery day/by");
  EXPECT_EQ(none.basis_value, "no exact discovery day on MPC page");

  // With the first-observed day and site read by hand from the sentence, the
  // observation table decides: five stations observed that night, only the
  // 703 rows name Catalina.
  MpcDiscovery by_hand;
  by_hand.date = "2014-10-17";
  by_hand.by = "Catalina Sky Survey";
  StationInference station = infer_mpc_discovery_station(by_hand, page, {}, names());
  EXPECT_EQ(station.code, "703");
  EXPECT_EQ(station.name, "Catalina Sky Survey");
  EXPECT_EQ(station.basis_label, "Discovery day/by");
  // The basis text is the trail of the decision: the day, the name, then the matching row with its
  // cells joined by " | ". The escaped bytes are an en dash.
  EXPECT_EQ(station.basis_value,
            "day 2014-10-17 | by Catalina Sky Survey | MPC observation row matched discovery day (2014-10-17)/by: "
            "2014 10 17.30402 | 02 31 00.25 | -22 10 52.9 | 16.6 V | 703 \xE2\x80\x93 Catalina Sky Survey | "
            "MPS 540772");

  // With a name that fits no row the search falls back to the day alone and reports every station
  // of that day once. Codes are joined with a bare comma in the codes field but with a comma and a
  // blank in the detail text.
  by_hand.by = "Nobody Known";
  TableInference fallback = infer_mpc_station_from_observation_table(by_hand, page, names());
  EXPECT_EQ(fallback.codes, "703,958,H21,I93,Q62");
  EXPECT_EQ(fallback.names,
            "703 Catalina Sky Survey / 958 Observatoire de Dax / H21 Astronomical Research Observatory, Westfield / "
            "I93 St Pardon de Conques / Q62 iTelescope Observatory, Siding Spring");
  EXPECT_EQ(fallback.detail,
            "MPC observation row fallback matched discovery day only (2014-10-17) with multiple station codes: "
            "703, 958, H21, I93, Q62");
  // The site is used when there is no name. "Observatoire" fits only one of the five stations, and
  // with a single code the name is given without the code in front.
  by_hand.by = "";
  by_hand.site = "Observatoire";
  fallback = infer_mpc_station_from_observation_table(by_hand, page, names());
  EXPECT_EQ(fallback.codes, "958");
  EXPECT_EQ(fallback.names, "Observatoire de Dax");
}

TEST(MpcStation, PlainLinesAndBlocksWhenThereIsNoTable) {
  MpcDiscovery mpc;
  mpc.date = "2014-10-17";
  mpc.by = "Lemmon";
  // Both lines name Mt. Lemmon, but the first is from the day before. Day and name have to match
  // in the same line.
  TableInference line = infer_mpc_station_from_observation_table(
      mpc, "<p>2014 10 16.1 G96 - Mt. Lemmon</p><p>2014 10 17.30902 G96 - Mt. Lemmon Survey</p>", names());
  EXPECT_EQ(line.codes, "G96");
  EXPECT_EQ(line.names, "Mt. Lemmon Survey");
  EXPECT_EQ(line.detail,
            "MPC observation row matched discovery day (2014-10-17)/by: 2014 10 17.30902 G96 - Mt. Lemmon Survey");

  mpc.by = "Catalina";
  // Here date and station stand on separate lines, so the lines from one date up to the next form
  // a block. The second block also says "Catalina", but its day is the 18th and it must not be
  // chosen.
  std::string page =
      "<div>2014 10 17.30902</div><div>02 30</div><div>703 \xE2\x80\x93 Catalina Sky Survey</div>"
      "<div>2014 10 18.1</div><div>G96 \xE2\x80\x93 Catalina copy</div>";
  TableInference block = infer_mpc_station_from_observation_table(mpc, page, names());
  EXPECT_EQ(block.codes, "703");
  EXPECT_EQ(block.detail,
            "MPC observation row matched discovery day (2014-10-17)/by: 2014 10 17.30902 | 02 30 | 703 \xE2\x80\x93 "
            "Catalina Sky Survey");
}

TEST(MpcDiscovery, HostileBytesGiveEmptyRecords) {
  std::string long_entry = "<p>G96 x</p>";
  for (int i = 0; i < 100000; ++i) long_entry += "<p>y</p>";
  // Lines after a station code are appended to its entry with a blank: "x" is 1 character and each
  // of the 100000 "y" lines adds 2, which makes 200001.
  EXPECT_EQ(extract_observer_details(long_entry).at("G96").size(), 200001u);
  // Large inputs of unclosed markup: 200000 opening brackets here, and below 20000 rows that are
  // opened and never closed. Both must end with an empty field.
  std::string junk(200000, '<');
  EXPECT_EQ(parse_mpc_discovery(junk).designation, "");
  std::string nested;
  for (int i = 0; i < 20000; ++i) nested += "<tr><td>Discovery date</td><td>";
  EXPECT_EQ(parse_mpc_discovery(nested).date, "");
  const char raw[] = "\0\xFF<title>\xC3</title>Discovered by\0";
  // The length is passed explicitly because the first byte is a NUL, and a plain C string would be
  // empty. Subtracting 1 removes only the terminator, so the NUL written at the end stays in the
  // input.
  std::string bytes(raw, sizeof raw - 1);
  EXPECT_NO_THROW(parse_mpc_discovery(bytes));
}

// ---- station codes in texts ----

TEST(MpcStation, ResolveFromFreeText) {
  // In free text a code is recognised in any case and returned in upper case.
  EXPECT_EQ(resolve_station_from_text("seen at g96 tonight", names()).code, "G96");
  // The words stand in another order than in the station's name, so the match is made on words and
  // not on the phrase.
  StationMatch by_name = resolve_station_from_text("Westfield Astronomical Research", names());
  EXPECT_EQ(by_name.code, "H21");
  EXPECT_EQ(by_name.name, "Astronomical Research Observatory, Westfield");
  // One short common word scores 10 + 3 - 8 = 5: never enough alone.
  EXPECT_EQ(resolve_station_from_text("Dax", names()).code, "");
  // One long common word scores 10 + 8 = 18.
  EXPECT_EQ(resolve_station_from_text("Catalina", names()).code, "703");
  EXPECT_EQ(resolve_station_from_text("", names()).code, "");
  // A code counts only if the table holds it, so an empty table resolves nothing.
  EXPECT_EQ(resolve_station_from_text("G96", {}).code, "");
}

TEST(MpcStation, RowTextCodeAndName) {
  // The name runs from the dash to the next bar, with its blanks collapsed. It comes from the row
  // and is preferred to the longer name in the table.
  StationMatch dashed = extract_station_from_mpc_observation_text("2020 | F51 - Pan-STARRS  1 | MPS 1", names());
  EXPECT_EQ(dashed.code, "F51");
  EXPECT_EQ(dashed.name, "Pan-STARRS 1");
  // The code 999 is not in the table but is accepted because a dash follows it. With no text after
  // the dash and no table entry, the name stays empty.
  StationMatch digits = extract_station_from_mpc_observation_text("x 999 \xE2\x80\x94 ", names());
  EXPECT_EQ(digits.code, "999");
  EXPECT_EQ(digits.name, "");
  // Nothing usable follows the dashes, so the name is filled in from the table.
  StationMatch known_empty = extract_station_from_mpc_observation_text("G96 --|", names());
  EXPECT_EQ(known_empty.code, "G96");
  EXPECT_EQ(known_empty.name, "Mt. Lemmon Survey");
  // "XYZ" looks like a code before a dash but is unknown and has no digit. The search goes on to
  // the known 704, which needs no dash.
  StationMatch plain = extract_station_from_mpc_observation_text("XYZ - no | seen at 704", names());
  EXPECT_EQ(plain.code, "704");
  // Unlike resolve_station_from_text, reading a row requires upper-case codes.
  EXPECT_EQ(extract_station_from_mpc_observation_text("g96 and f51", names()).code, "");
}

TEST(MpcStation, ObserverDetails) {
  // An entry starts at a line that begins with a code and takes in the following lines until the
  // next code. The heading before the first code belongs to no entry and is dropped.
  auto details = extract_observer_details(
      "<p>Observer details:</p><p>G96 Mt. Lemmon Survey. Observers R. A.</p><p>Kowalski,</p>"
      "<p>D. Fuls.</p><p>703  Catalina.  Measurer  X.</p>");
  EXPECT_EQ(details.size(), 2u);
  EXPECT_EQ(details["G96"], "Mt. Lemmon Survey. Observers R. A. Kowalski, D. Fuls.");
  EXPECT_EQ(details["703"], "Catalina. Measurer X.");
}

// ---- inference without a usable table ----

std::vector<CsvRow> wamo(std::initializer_list<std::pair<const char*, const char*>> rows) {
  std::vector<CsvRow> out;
  // Only the time and station columns are filled, which is enough for the inference from WAMO
  // rows.
  for (const auto& [time, station] : rows) out.push_back({{"observation_utc", time}, {"station", station}});
  return out;
}

TEST(MpcStation, SameDayWamoRowsDecide) {
  MpcDiscovery mpc;
  mpc.date = "2019-12-25";
  mpc.by = "Kowalski";
  std::string page = "<p>G96 Mt. Lemmon Survey. Observers R. A. Kowalski.</p><p>703 Catalina. Observer X.</p>";
  // The first station is written " g96" to show that blanks and case do not matter. The F51 row is
  // from the evening before and must not count as a station of the discovery day.
  auto rows = wamo({{"2019-12-25 03:00:00", " g96"}, {"2019-12-25 04:00:00", "703"}, {"2019-12-24 23:00:00", "F51"}});
  // Two stations observed that day, and the observer's name appears only in the page's details for
  // G96, which settles it.
  StationInference matched = infer_mpc_discovery_station(mpc, page, rows, names());
  EXPECT_EQ(matched.code, "G96");
  EXPECT_EQ(matched.name, "Mt. Lemmon Survey");
  EXPECT_EQ(matched.basis_value,
            "day 2019-12-25 | by Kowalski | matched observer name in observations/details: G96");

  // With a name found in neither entry the result is not guessed: both codes are returned, in the
  // order of the rows.
  mpc.by = "Somebody";
  StationInference several = infer_mpc_discovery_station(mpc, page, rows, names());
  EXPECT_EQ(several.code, "G96,703");
  EXPECT_EQ(several.name, "G96 Mt. Lemmon Survey / 703 Catalina Sky Survey");
  EXPECT_EQ(several.basis_value,
            "day 2019-12-25 | by Somebody | multiple station codes on exact discovery day; observer name not "
            "uniquely matched: G96, 703");

  // A single station on the day decides without help from the name.
  StationInference unique = infer_mpc_discovery_station(mpc, page, wamo({{"2019-12-25 01:00:00", "703"}}), names());
  EXPECT_EQ(unique.code, "703");
  EXPECT_EQ(unique.basis_value, "day 2019-12-25 | by Somebody | unique station on exact discovery day: 703");

  // With no row for the day, only the name is left. It is matched against the station table, and
  // the changed label marks this weaker basis.
  mpc.by = "Catalina";
  StationInference fallback = infer_mpc_discovery_station(mpc, page, {}, names());
  EXPECT_EQ(fallback.code, "703");
  EXPECT_EQ(fallback.basis_label, "Discovery by fallback");
  EXPECT_EQ(fallback.basis_value,
            "Catalina | no WAMO/obs80 row on discovery day (2019-12-25); no MPC observation row matched exact "
            "discovery day (2019-12-25) and by/site text");
}

TEST(MpcStation, ComparisonBasis) {
  MpcDiscovery mpc;
  // An empty record gives an empty label, which means there is nothing to compare with.
  EXPECT_EQ(choose_mpc_comparison_basis(mpc, "").label, "");
  mpc.circumstances = "Discovered at X";
  EXPECT_EQ(choose_mpc_comparison_basis(mpc, "").label, "Discovery circumstances");
  EXPECT_EQ(choose_mpc_comparison_basis(mpc, "").value, "Discovered at X");
  // A named discoverer goes before the circumstances, although these are still set.
  mpc.discoverer = "Witt";
  EXPECT_EQ(choose_mpc_comparison_basis(mpc, "").value, "by Witt");
  TableInference missing = infer_mpc_station_from_observation_table(mpc, "", names());
  EXPECT_EQ(missing.detail, "MPC observation table not used: missing discovery day or by/site text");
  mpc.discoverer = "";
  // The date is now known but there is no by or site text, and both are required. The message
  // shows the date rewritten with dashes.
  mpc.date = "1898 08 13";
  missing = infer_mpc_station_from_observation_table(mpc, "", names());
  EXPECT_EQ(missing.detail, "MPC observation table not used: missing discovery day (1898-08-13) or by/site text");
}

// ---- verdicts and the WAMO winner ----

struct VerdictCase {
  // The count is text, as WamoWinner also delivers it. These five fields are inputs and the two
  // below are the expected results.
  std::string cli_error, count, wamo, mpc_code, basis;
  std::string status, verdict;
};

void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.verdict; }

class Verdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(Verdicts, FirstRuleThatApplies) {
  const VerdictCase& c = GetParam();
  // The basis and the MPC code have to come back unchanged whatever the verdict is, so the same
  // checks serve all the cases.
  Comparison out = compare_values({}, c.wamo, "ignored", c.count, c.cli_error, c.mpc_code, "Name", "Label", c.basis);
  EXPECT_EQ(out.status, c.status);
  EXPECT_EQ(out.verdict, c.verdict);
  EXPECT_EQ(out.basis_label, "Label");
  EXPECT_EQ(out.basis_value, c.basis);
  EXPECT_EQ(out.mpc_code, c.mpc_code);
  EXPECT_EQ(out.mpc_station_name, "Name");
}

// The rows follow the order of the rules. In the first four the codes agree, so only the error,
// the count or the missing basis can decide. " g96 " matches because one code out of "F51,G96 /
// 703" is enough. A missing WAMO station is a mismatch, whereas a missing MPC code is only a
// warning.
INSTANTIATE_TEST_SUITE_P(
    Table, Verdicts,
    ::testing::Values(VerdictCase{"exit 3", "1", "G96", "G96", "b", "mismatch", "CLI/WAMO-Fehler"},
                      VerdictCase{"", "0", "G96", "G96", "b", "mismatch", "kein WAMO-Gewinner"},
                      VerdictCase{"", "2", "G96", "G96", "b", "mismatch", "mehrere WAMO-Gewinner"},
                      VerdictCase{"", "1", "G96", "G96", "", "warning", "MPC-Entdecker nicht aus Seite gelesen"},
                      VerdictCase{"", "1", " g96 ", "F51,G96 / 703", "b", "match", "Stationscodes gleich"},
                      VerdictCase{"", "1", "G96", "F51", "b", "mismatch", "Stationscodes unterscheiden"},
                      VerdictCase{"", "1", "", "F51", "b", "mismatch", "WAMO-Gewinner ohne Station"},
                      VerdictCase{"", "1", "G96", "", "b", "warning",
                                  "MPC-Stationscode nicht eindeutig aus Discovery-Tag/by-Zeile ermittelt"}));

TEST(WamoWinner, FromCsvTable) {
  const testing_support::TempDir temp("vemora_mpc_discovery_");
  const std::filesystem::path& dir = temp.path();
  auto path = dir / "wamo_table.csv";
  {
    // Binary mode keeps the line ends exactly as written. The stream lives in its own block so
    // that it is closed, and the file complete, before it is read.
    std::ofstream out(path, std::ios::binary);
    // The file begins with a UTF-8 byte order mark, which must not become part of the first
    // column's name. The second record has quoted fields with a comma, doubled quotes and a line
    // break.
    out << "\xEF\xBB\xBFobservation_utc,submission_utc,observation_night,source,wamo_code,identified_as,"
           "published_in_mps,station,opposition_no,elongation,is_discovery,loser_distance,"
           "loser_distance_seconds,discovery_ready_utc,discovery_ready_nights,"
           "discovery_ready_same_night_multi_station,reason,obs80_raw\r\n"
           "2019-12-25 03:00:00,2019-12-25 09:00:00,2019-12-24,,,2019 YA,,703,1,120.5,0,0:10:00,600,,,0,,x\r\n"
           "2019-12-25 02:50:00,2019-12-25 08:00:00,2019-12-24,,,2019 YA,,g96 ,1,120.4,1,0:10:00,600,,,0,"
           "\"first, \"\"two nights\"\"\nready\",\"     K19Y00A  C2019\"\r\n";
  }
  std::vector<CsvRow> rows = read_wamo_rows(path);
  // The line break inside the quoted reason must not start a third row.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].at("reason"), "first, \"two nights\"\nready");
  EXPECT_EQ(rows[1].at("obs80_raw"), "     K19Y00A  C2019");
  // Only the second row has is_discovery set to 1. Its station "g96 " comes back trimmed and in
  // upper case.
  WamoWinner winner = read_wamo_winner_from_rows(rows, names());
  EXPECT_EQ(winner.winner_count, "1");
  EXPECT_EQ(winner.station, "G96");
  EXPECT_EQ(winner.station_name, "Mt. Lemmon Survey");
  EXPECT_EQ(winner.observation, "2019-12-25 02:50:00");
  EXPECT_EQ(winner.submission, "2019-12-25 08:00:00");
  EXPECT_EQ(winner.reason, "first, \"two nights\"\nready");
  EXPECT_EQ(winner.identified_as, "2019 YA");

  // " Ja " also counts as yes, so there are now two winners, and the station is taken from the
  // first of them.
  rows[0]["is_discovery"] = " Ja ";
  EXPECT_EQ(read_wamo_winner_from_rows(rows, names()).winner_count, "2");
  EXPECT_EQ(read_wamo_winner_from_rows(rows, names()).station, "703");
  WamoWinner none = read_wamo_winner_from_rows({}, names());
  EXPECT_EQ(none.winner_count, "0");
  EXPECT_EQ(none.station, "");
  // A file that does not exist gives no rows instead of an exception.
  EXPECT_TRUE(read_wamo_rows(dir / "missing.csv").empty());
}

TEST(MpcDiscovery, FutureObservationWarning) {
  // The first matching line is returned with its outer blanks removed; the German line after it is
  // left out.
  EXPECT_EQ(extract_future_observation_warning("Input lines: 3\n  Warning: Future obs80 observation date ignored: x  \n"
                                               "Zukunftsdatum in obs80: y"),
            "Warning: Future obs80 observation date ignored: x");
  // The search ignores case, but the line is returned in its own spelling.
  EXPECT_EQ(extract_future_observation_warning("a\nZUKUNFTSDATUM in OBS80 z"), "ZUKUNFTSDATUM in OBS80 z");
  EXPECT_EQ(extract_future_observation_warning("nothing"), "");
}

// ---- page requests ----

class ScriptedTransport : public net::HttpTransport {
 public:
  // Records the request first, so failed attempts count too. The counter is lowered before the
  // message is built: three failures read "timed out 2", "timed out 1" and "timed out 0".
  net::HttpResponse send(const net::HttpRequest& request) override {
    requests.push_back(request);
    if (failures > 0) {
      --failures;
      throw net::HttpError(net::HttpError::Kind::kTimeout, "timed out " + std::to_string(failures));
    }
    return response;
  }
  int failures = 0;
  std::vector<net::HttpRequest> requests;
  net::HttpResponse response;
};

class MpcFetch : public ::testing::Test {
 protected:
  // Replaces the transport and the sleep function for one test. Waits are written to sleeps_ and
  // do not take place.
  MpcFetch()
      : fake_(std::make_shared<ScriptedTransport>()),
        transport_(fake_),
        sleep_([this](milliseconds d) { sleeps_.push_back(d); }) {}
  // The order of the members matters: fake_ must exist before transport_ takes it, and sleeps_
  // before the callback in sleep_ can use it. On destruction the overrides go before the objects
  // they refer to.
  std::shared_ptr<ScriptedTransport> fake_;
  net::ScopedTransportOverride transport_;
  std::vector<milliseconds> sleeps_;
  ScopedSleepOverride sleep_;
};

TEST_F(MpcFetch, BrowserHeadersAndDeclaredCharset) {
  fake_->response.status = 200;
  fake_->response.headers = {{"Content-Type", "text/html; charset=ISO-8859-1"}};
  // The literal is split because "\xFCc" would take the 'c' as another hex digit. The single byte
  // FC in the declared charset becomes the two bytes C3 BC in UTF-8.
  fake_->response.body = "Br\xFC" "ck";
  EXPECT_EQ(fetch_text("http://127.0.0.1:9/page", milliseconds(1500)), "Br\xC3\xBC" "ck");
  ASSERT_EQ(fake_->requests.size(), 1u);
  const net::HttpRequest& r = fake_->requests[0];
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.timeout, milliseconds(1500));
  EXPECT_EQ(r.headers, (net::HeaderList{
                           {"User-Agent",
                            "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                            "Chrome/126.0 Safari/537.36"},
                           {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
                           {"Accept-Language", "de-DE,de;q=0.9,en-US;q=0.8,en;q=0.7"},
                       }));
  fake_->response.status = 503;
  // fetch_text reports an error status as an exception; turning it into an error text is left to
  // the retrying function below.
  EXPECT_THROW(fetch_text("http://127.0.0.1:9/page", milliseconds(10)), HttpStatusError);
}

TEST_F(MpcFetch, RetriesWaitBetweenAttemptsOnly) {
  fake_->response.status = 200;
  fake_->response.body = "ok";
  // Two failures and then a success make three attempts with two waits of 10 s between them.
  fake_->failures = 2;
  FetchResult ok = fetch_mpc_text_with_retry("http://127.0.0.1:9/p", milliseconds(10));
  EXPECT_EQ(ok.text, "ok");
  EXPECT_EQ(ok.error, "");
  EXPECT_EQ(sleeps_, (std::vector<milliseconds>{milliseconds(10000), milliseconds(10000)}));

  sleeps_.clear();
  fake_->requests.clear();
  // All three attempts fail. The error is that of the last one, and there is no wait after it, so
  // only two are recorded.
  fake_->failures = 3;
  FetchResult failed = fetch_mpc_text_with_retry("http://127.0.0.1:9/p", milliseconds(10));
  EXPECT_EQ(fake_->requests.size(), 3u);
  EXPECT_EQ(failed.text, "");
  EXPECT_EQ(failed.error, "timed out 0");
  EXPECT_EQ(sleeps_.size(), 2u);

  // The failure counter has run down to 0, so the transport answers again and the 404 status
  // itself becomes the error text.
  fake_->response.status = 404;
  failed = fetch_mpc_text_with_retry("http://127.0.0.1:9/p", milliseconds(10), 0);
  EXPECT_EQ(failed.error, "HTTP 404 for http://127.0.0.1:9/p");
}

}  // namespace
}  // namespace vemora
