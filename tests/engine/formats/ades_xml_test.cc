// SPDX-License-Identifier: BSD-3-Clause
// The one-pass ADES XML reader against a whole-document parse of the same
// text, on the real files and on small documents that show each rule.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/formats/ades.h"
#include "engine/formats/ades_fields.h"
#include "tests/engine/formats/ades_xml_reference.h"

namespace vemora {
namespace {

using testing_support::reference_xml_records;
using testing_support::XmlFields;

// Runs the converter's XML reader over real files, small hand-written documents, very deep nesting
// and a text of over a megabyte. The visitor here copies each record into strings and inserts it
// at the index the reader reports, so a record reported late can still stand before the ones
// inside it; appending would lose that order. A refusal drops whatever was collected and becomes
// an empty optional, the same shape the tree parse returns, so the two results compare directly.
// The later tests go on to the converter itself and check that its output lines keep that order.
std::optional<std::vector<XmlFields>> one_pass_records(std::string_view text) {
  std::vector<XmlFields> records;
  const bool accepted = ades_detail::visit_xml_records(
      text, [&](std::span<const ades_detail::FieldView> fields, std::size_t place) {
        XmlFields record;
        for (const auto& field : fields) record.emplace_back(std::string(field.name), std::string(field.value));
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(place), std::move(record));
      });
  if (!accepted) return std::nullopt;
  return records;
}

std::string read_file(const std::filesystem::path& path) {
  // Binary mode keeps line endings and other bytes as stored, so both readers see the file's exact
  // text.
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Equality alone would also hold if both readers refused a file, so acceptance is asserted first.
TEST(AdesXmlReader, FindsWhatAWholeDocumentParseFindsInTheRealFiles) {
  std::size_t files = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(VEMORA_TEST_DATA_DIR) + "/ades")) {
    if (entry.path().extension() != ".xml") continue;
    ++files;
    const std::string text = read_file(entry.path());
    const auto ours = one_pass_records(text);
    ASSERT_TRUE(ours) << entry.path();
    EXPECT_EQ(ours, reference_xml_records(text)) << entry.path();
  }
  // The fixed count keeps an empty or half-filled directory from passing with nothing compared; it
  // has to change whenever an .xml file is added or removed.
  EXPECT_EQ(files, 9u);
}

struct DocumentCase {
  std::string name;
  // A std::string rather than a C string, because one case carries a NUL byte that would otherwise
  // cut the text short.
  std::string xml;
  // The records' fields as "name=value" joined by ";", records joined by
  // " | "; "refused" for a refused text.
  std::string expected;
};

// An accepted text without records gives "", which is distinct from "refused"; the cases rely on
// that difference.
std::string described(const std::optional<std::vector<XmlFields>>& records) {
  if (!records) return "refused";
  std::string out;
  for (const XmlFields& record : *records) {
    if (!out.empty()) out += " | ";
    std::string fields;
    for (const auto& [name, value] : record) fields += (fields.empty() ? "" : ";") + name + "=" + value;
    out += fields;
  }
  return out;
}

TEST(AdesXmlReader, ReadsEachRuleAsAWholeDocumentParseDoes) {
  // The obsTime element is the first 20 characters, so r.substr(20) in the cases below leaves just
  // ra and dec.
  const std::string r = "<obsTime>t</obsTime><ra>1</ra><dec>2</dec>";
  // A case expecting "" is well-formed but has no record, because its obsTime value comes out
  // empty and a record needs obsTime, ra and dec. With the empty CDATA section, that section is
  // the first text node, so the t after it is not read. The form feed is not blank to the parser,
  // so it becomes the first text node, and trimming then empties it. In the "first text node only"
  // case the leading blank is dropped by the parser, so t is still found after the comment.
  const std::vector<DocumentCase> cases = {
      {"plain", "<a><o>" + r + "</o></a>", "obsTime=t;ra=1;dec=2"},
      {"root is a record too", "<o>" + r + "</o>", "obsTime=t;ra=1;dec=2"},
      {"a record before the records inside it", "<o>" + r + "<i>" + r + "</i><stn>F51</stn></o>",
       "obsTime=t;ra=1;dec=2;stn=F51 | obsTime=t;ra=1;dec=2"},
      {"prefixes dropped, repeats kept", "<a:o><a:obsTime>t</a:obsTime><b:ra>1</b:ra><dec>2</dec><ra>3</ra></a:o>",
       "obsTime=t;ra=1;dec=2;ra=3"},
      {"references replaced", "<o><obsTime>&#x41;&#66;&amp;&lt;&gt;&quot;&apos;</obsTime><ra>1</ra><dec>2</dec></o>",
       "obsTime=AB&<>\"';ra=1;dec=2"},
      {"references that do not read stay", "<o><obsTime>&bogus;&#xZZ;&#;&#65</obsTime><ra>1</ra><dec>2</dec></o>",
       "obsTime=&bogus;&#xZZ;&#;&#65;ra=1;dec=2"},
      {"a NUL reference ends the text", "<o><obsTime>t&#0;u</obsTime><ra>1</ra><dec>2</dec></o>",
       "obsTime=t;ra=1;dec=2"},
      {"the first text node only", "<o><obsTime> <!-- c --> t <b/> u</obsTime><ra>1</ra><dec>2</dec></o>",
       "obsTime=t;ra=1;dec=2"},
      {"an empty CDATA section is a first text node", "<o><obsTime><![CDATA[]]>t</obsTime>" + r.substr(20) + "</o>",
       ""},
      {"CDATA kept as written", "<o><obsTime><![CDATA[ &amp;<x> ]]></obsTime><ra>1</ra><dec>2</dec></o>",
       "obsTime=&amp;<x>;ra=1;dec=2"},
      {"a form feed is text", "<o><obsTime>\f<!---->t</obsTime><ra>1</ra><dec>2</dec></o>", ""},
      {"attributes and empty elements", "<o a='1' b = \"x<y\"><x/><y z='2'/>" + r + "</o>", "obsTime=t;ra=1;dec=2"},
      {"declaration, comments and instructions", "\xEF\xBB\xBF<?xml version='1.0'?><!-- c --><o><?pi x?>" + r +
                                                      "</o><!-- d -->\n",
       "obsTime=t;ra=1;dec=2"},
      {"no root", "<!-- c -->", "refused"},
      {"two roots", "<o>" + r + "</o><p/>", "refused"},
      {"text outside the root", "<o>" + r + "</o>x", "refused"},
      {"document type", "<!DOCTYPE o><o>" + r + "</o>", "refused"},
      {"unclosed", "<o>" + r, "refused"},
      {"mismatched end tag", "<o>" + r + "</p>", "refused"},
      {"end tag with blank before the name", "<o>" + r + "</ o>", "refused"},
      {"bad name character", "<o$>" + r + "</o$>", "refused"},
      {"attributes run together", "<o a='1'b='2'>" + r + "</o>", "refused"},
      {"instruction without target", "<o><? x?>" + r + "</o>", "refused"},
      {"unclosed comment", "<o>" + r + "<!-- </o>", "refused"},
      {"NUL byte", std::string("<o>") + r + std::string(1, '\0') + "</o>", "refused"},
  };
  for (const auto& c : cases) {
    const auto ours = one_pass_records(c.xml);
    // The hand-written result catches a mistake that both readers share; the comparison after it
    // catches one where they differ.
    EXPECT_EQ(described(ours), c.expected) << c.name;
    EXPECT_EQ(ours, reference_xml_records(c.xml)) << c.name;
  }
}

// Wraps inner in depth elements, so an element at the top of inner sits at level depth + 1, with
// the root as level 1.
std::string nested(std::size_t depth, const std::string& inner) {
  std::string xml;
  for (std::size_t i = 0; i < depth; ++i) xml += "<n>";
  xml += inner;
  for (std::size_t i = 0; i < depth; ++i) xml += "</n>";
  return xml;
}

TEST(AdesXmlReader, RefusesNestingDeeperThanAnyAdesFile) {
  const std::string record = "<o><obsTime>t</obsTime><ra>1</ra><dec>2</dec></o>";
  // 256 levels are read, the record's fields being the 256th.
  EXPECT_EQ(described(one_pass_records(nested(254, record))), "obsTime=t;ra=1;dec=2");
  // An empty element adds one level where the record adds two, so 255 wrappers still end at level
  // 256: accepted, with no record found.
  EXPECT_EQ(described(one_pass_records(nested(255, "<o/>"))), "");
  // The first two texts reach level 257, one past the limit, by a record's fields and by an empty
  // element. The third is deep enough that a reader recursing once per level could exhaust its
  // stack; the reference walk keeps its own list of pending nodes instead.
  for (const std::string& deep : {nested(255, record), nested(256, "<o/>"), nested(300000, "")}) {
    EXPECT_EQ(described(one_pass_records(deep)), "refused");
    EXPECT_EQ(one_pass_records(deep), reference_xml_records(deep));
  }
}

// The converter puts a record's line where the record's element starts,
// before the lines of records inside it.
TEST(AdesXmlReader, ConvertedLinesFollowTheDocumentOrder) {
  auto optical = [](const std::string& trksub, const std::string& inner) {
    return "<optical><trkSub>" + trksub + "</trkSub><stn>F51</stn><obsTime>2019-12-25T02:57:46.08Z</obsTime>"
           "<ra>188.7365833</ra><dec>12.5824167</dec>" + inner + "</optical>";
  };
  // b encloses c and e, and c encloses d, so b's element ends after those of c, d and e although
  // its line must come before theirs.
  const std::string inner = optical("c", optical("d", "")) + optical("e", "");
  const std::string xml = "<ades>" + optical("a", "") + optical("b", inner) + optical("f", "") + "</ades>";
  const AdesConversion result = convert_ades_text_to_obs80(xml);
  std::string order;
  // Each line is 80 columns plus a newline, so a step of 81 lands on the first column of every
  // line, where the trkSub letter is expected. The last line has no newline, which the bound
  // allows for.
  for (std::size_t start = 0; start < result.text.size(); start += 81) order += result.text[start];
  EXPECT_EQ(order, "abcdef");
  EXPECT_EQ(result.converted, 6u);
  // Asserted, not just expected, because the next check indexes the second row.
  ASSERT_EQ(_ades_xml_rows(xml).size(), 6u);
  EXPECT_EQ(_ades_xml_rows(xml)[1][0], (std::pair<std::string, std::string>{"trkSub", "b"}));
}

// Documents of a megabyte and more are read and converted on two threads;
// the lines must be those of the records one by one, in document order,
// whatever batch a record falls in.
TEST(AdesXmlReader, LargeDocumentsGiveTheLinesOfTheirRecordsInOrder) {
  auto optical = [](int i, const std::string& inner) {
    // Every seventh tracklet is written with references, which the reader
    // decodes into storage of its own.
    const std::string trksub = i % 7 == 0 ? "&#x41;" + std::to_string(i) : "t" + std::to_string(i);
    return "<optical><trkSub>" + trksub + "</trkSub><stn>F51</stn><obsTime>2019-12-25T02:57:46.08Z</obsTime>"
           "<ra>188.7365833</ra><dec>12.5824167</dec><mag>1" + std::to_string(i % 10) + ".5</mag><band>V</band>" +
           inner + "</optical>\n";
  };
  std::string xml = "<ades><obsData>\n";
  for (int i = 0; i < 7000; ++i) {
    // Some records enclose others, also across the batches the records go in.
    xml += i % 97 == 0 ? optical(i, optical(-i, "") + optical(-i - 1, "")) : optical(i, "");
  }
  xml += "</obsData></ades>\n";
  // Records take about 168 bytes each, so the 7000 and more of them pass 1 MiB; a shorter text
  // would no longer exercise the two-thread path.
  ASSERT_GT(xml.size(), std::size_t{1} << 20);

  const auto rows = _ades_xml_rows(xml);
  // Of the numbers 0 to 6999, 73 are multiples of 97 (0 to 6984), and each of those records
  // encloses two more.
  ASSERT_EQ(rows.size(), 7000u + 2 * 73);
  // Record 0 is written "&#x41;0", which decodes to "A0". It encloses records 0 and -1, so rows 1
  // and 2 are those, and record 1 comes at row 3.
  EXPECT_EQ(rows[0][0].second, "A0");
  EXPECT_EQ(rows[2][0].second, "t-1");
  EXPECT_EQ(rows[3][0].second, "t1");
  for (const auto style : {AdesLineStyle::WAMO_QUERY, AdesLineStyle::MPC_TOOLS}) {
    std::string expected;
    for (const AdesRecord& row : rows) expected += *_format_ades_obs80_line(row, style) + "\n";
    // The converter ends its text without a newline, while the loop adds one after every row.
    expected.pop_back();
    const AdesConversion result = convert_ades_text_to_obs80(xml, style);
    EXPECT_EQ(result.converted, rows.size());
    EXPECT_EQ(result.text, expected);
  }
  // The second root comes after every record, so the refusal can be known only at the very end.
  // Even then no converted line may show: the input comes back unchanged, with a count of zero and
  // no notes.
  const std::string broken = xml + "<late/>";
  const AdesConversion refused = convert_ades_text_to_obs80(broken);
  EXPECT_EQ(refused.converted, 0u);
  EXPECT_EQ(refused.text, broken);
  EXPECT_TRUE(refused.notes.empty());
}

}  // namespace
}  // namespace vemora
