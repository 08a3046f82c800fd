// SPDX-License-Identifier: BSD-3-Clause
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "base/program_root.h"
#include "inspector/core/help/help_document.h"
#include "inspector/core/help/help_texts.h"
#include "inspector/core/reports/report_files.h"
#include "inspector/core/text/ui_texts.h"
#include "tests/inspector/core/golden.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;
using vemora::inspector::testing::golden_mismatch;
namespace fs = std::filesystem;

namespace {

using Kind = BodyBlock::Kind;
using Style = HelpLineStyle;
using Spans = std::vector<std::pair<int, int>>;

// Builds a whole page the way the tests need it: the help page with the winner flow, the FAQ page
// with a null pointer in its place. The flow is passed by address, so it has to live in a local
// variable until the page is built.
std::string page(const std::string& lang, bool help) {
  const QString title = lookup_ui_text(QString::fromStdString(lang), "dialogs", help ? "help_title" : "faq_title");
  const WinnerFlow flow = _winner_flow_parts(lang);
  return help_page_html(lang, title.toStdString(), help ? _help_sections(lang) : _faq_sections(lang),
                        help ? &flow : nullptr);
}

}  // namespace

// Follows the help texts from raw section bodies to their outputs. A body is split into blocks for
// the HTML pages or into styled lines for the help window, and finished pages are compared with
// golden files and written to the reports folder. Slots ending in _data supply the rows for the
// slot of the same name, which runs once per row.
class HelpDocumentTest : public QObject {
  Q_OBJECT

 private slots:
  // Column names and types must match the QFETCH calls in the slot below, since Qt Test looks the
  // values up by name at run time.
  void body_becomes_paragraphs_and_lists_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<std::vector<BodyBlock>>("blocks");
    QTest::newRow("list then paragraph") << "- a\n- b\n\ntext"
                                         << std::vector<BodyBlock>{{Kind::list, {"a", "b"}}, {Kind::paragraph, {"text"}}};
    // Each line is trimmed before joining, so the indent and the trailing blanks of "two" leave
    // single blanks only.
    QTest::newRow("lines join with blanks")
        << "one\n  two  \nthree\n" << std::vector<BodyBlock>{{Kind::paragraph, {"one two three"}}};
    QTest::newRow("empty line ends a paragraph")
        << "one\n\n\ntwo" << std::vector<BodyBlock>{{Kind::paragraph, {"one"}}, {Kind::paragraph, {"two"}}};
    QTest::newRow("empty line ends a list")
        << "- a\n\n- b" << std::vector<BodyBlock>{{Kind::list, {"a"}}, {Kind::list, {"b"}}};
    // A change of kind closes the open block by itself, and an indented dash still belongs to the
    // same flat list.
    QTest::newRow("kinds change without an empty line")
        << "intro:\n- a\n  - b\nafter"
        << std::vector<BodyBlock>{{Kind::paragraph, {"intro:"}}, {Kind::list, {"a", "b"}}, {Kind::paragraph, {"after"}}};
    // Only a dash followed by a blank opens a list item. Both "-5 degrees" and the lone "-" are
    // text and join into one paragraph.
    QTest::newRow("a dash without a blank is text")
        << "-5 degrees\n-" << std::vector<BodyBlock>{{Kind::paragraph, {"-5 degrees -"}}};
    // Lines of blanks yield no block at all, not an empty paragraph.
    QTest::newRow("nothing") << "\n \n" << std::vector<BodyBlock>{};
  }
  void body_becomes_paragraphs_and_lists() {
    QFETCH(QString, body);
    QFETCH(std::vector<BodyBlock>, blocks);
    QCOMPARE(section_body_blocks(body.toStdString()), blocks);
  }

  void body_html_is_escaped() {
    // Quotes and apostrophes are escaped as well as angle brackets and ampersands. The markup is
    // added around escaped text, so only the list and paragraph tags stay live.
    QCOMPARE(_section_body_html("- a <b>\n- \"c\" & 'd'\n\nx<y\nz"),
             std::string("<ul>\n<li>a &lt;b&gt;</li>\n<li>&quot;c&quot; &amp; &#x27;d&#x27;</li>\n</ul>\n"
                         "<p>x&lt;y z</p>\n"));
    // Title, label and text are given separately. The colon after the label is added by the
    // renderer, and a decision differs from a step only by a second CSS class.
    const WinnerFlow flow{"T<", {{"L&", "a", FlowStepKind::step}, {"Q", "b?", FlowStepKind::decision}}};
    QCOMPARE(_winner_flow_html(flow),
             std::string("<section>\n<h2>T&lt;</h2>\n<div class=\"flow\">\n"
                         "<div class=\"step\"><b>L&amp;:</b> a</div>\n"
                         "<div class=\"step decision\"><b>Q:</b> b?</div>\n</div>\n</section>\n"));
    // The rule stands between the sections and the flow, and only with one.
    const std::vector<HelpSection> sections{{"H", "t"}};
    QCOMPARE(_sections_html(sections, nullptr), std::string("<section>\n<h2>H</h2>\n<p>t</p>\n</section>\n"));
    QVERIFY(_sections_html(sections, &flow).find("</section>\n<hr>\n<section>\n<h2>T&lt;</h2>") != std::string::npos);
  }

  void window_lines() {
    const std::vector<HelpSection> sections{{"1) One", "  first line  \n- item\n\nlast"}, {"2) Two", "x"}};
    const WinnerFlow flow{"Flow", {{"Start", "go", FlowStepKind::step}, {"Yes/No", "ok?", FlowStepKind::decision}}};
    // Unlike in the HTML, body lines are not joined here: each keeps its own line, trimmed, and a
    // bullet gets the prefix "  * ". An empty line in the body stays, and one more follows each
    // section, including the last.
    const std::vector<HelpViewLine> sections_only{
        {Style::heading, "1) One"}, {Style::body, "first line"}, {Style::bullet, "  * item"}, {Style::empty, ""},
        {Style::body, "last"},      {Style::empty, ""},          {Style::heading, "2) Two"},  {Style::body, "x"},
        {Style::empty, ""},
    };
    QCOMPARE(help_view_lines(sections, nullptr), sections_only);
    // The flow is appended to an otherwise unchanged list. Its own leading empty line comes on top
    // of the one that closes the last section, so two stand before the separator, and none follows
    // the final step.
    std::vector<HelpViewLine> with_flow = sections_only;
    with_flow.insert(with_flow.end(), {{Style::empty, ""},
                                       {Style::separator, std::string(96, '-')},
                                       {Style::empty, ""},
                                       {Style::flow_heading, "Flow"},
                                       {Style::flow_step, "Start: go"},
                                       {Style::flow_decision, "Yes/No: ok?"}});
    QCOMPARE(help_view_lines(sections, &flow), with_flow);
  }

  void search_marks_every_occurrence_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<Spans>("found");
    // Each pair holds start and length. The line break counts as one character, which puts the
    // third match at 14.
    QTest::newRow("any case") << "Winner winner\nWINNER" << "winner"
                              << Spans{{0, 6}, {7, 6}, {14, 6}};
    // The search goes on after the end of a match, so matches never overlap: after 0 and 2 a
    // single "a" is left, too short for another.
    QTest::newRow("after the previous match") << "aaaaa" << "aa" << Spans{{0, 2}, {2, 2}};
    // Positions count QString characters, not UTF-8 bytes. The second word starts at 7, where a
    // byte count would give 8 because of the umlaut before it.
    QTest::newRow("umlauts") << "Ärger, ärger" << "äRGER" << Spans{{0, 5}, {7, 5}};
    // The needle is not trimmed, so a search for a blank finds each blank separately.
    QTest::newRow("blank is text") << "a b  c" << " " << Spans{{1, 1}, {3, 1}, {4, 1}};
    // An empty needle gives no match instead of one at every position.
    QTest::newRow("empty entry") << "abc" << "" << Spans{};
    QTest::newRow("absent") << "abc" << "x" << Spans{};
  }
  void search_marks_every_occurrence() {
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(Spans, found);
    QCOMPARE(find_occurrences(text, needle), found);
  }

  void texts_cover_every_topic_in_both_languages() {
    const std::vector<std::string> help_en{"1) Purpose",
                                           "2) Number, designation, comet, MPEC, or NEOCP/PCP input",
                                           "3) Loading files, URLs, and internet sources",
                                           "4) MPEC workflow and appending data",
                                           "5) ADES to obs80",
                                           "6) Running WAMO and original output",
                                           "7) Table, columns, colors, and multiple objects",
                                           "8) Discovery logic in brief",
                                           "9) Satellites, comets, and historical WAMO IDs",
                                           "10) Settings, history, cache, info, and logs"};
    std::vector<std::string> headings;
    for (const auto& section : _help_sections("en")) headings.push_back(section.heading);
    // Comparing the whole list fixes the order and the number of the topics, so a topic added,
    // dropped or renamed has to be changed here too.
    QCOMPARE(headings, help_en);
    QCOMPARE(_help_sections("de")[9].heading, std::string("10) Einstellungen, Verlauf, Cache, Info und Logs"));
    QCOMPARE(_faq_sections("en").size(), size_t(14));
    QCOMPARE(_faq_sections("de")[0].heading, std::string("Was mache ich mit WAMO?"));
    // The unknown language "xx" falls back to the English texts.
    QCOMPARE(_faq_sections("xx")[13].heading, std::string("Where do I see the version?"));
    for (const std::string lang : {"en", "de"}) {
      for (const auto& section : _help_sections(lang)) QVERIFY2(!section.body.empty(), section.heading.c_str());
      for (const auto& section : _faq_sections(lang)) QVERIFY2(!section.body.empty(), section.heading.c_str());
      const WinnerFlow flow = _winner_flow_parts(lang);
      // The flow has nine steps in both languages, and the steps at index 1 and 4 must be
      // decisions, so a translation cannot shift them unnoticed.
      QCOMPARE(flow.steps.size(), size_t(9));
      QCOMPARE(flow.steps[1].kind, FlowStepKind::decision);
      QCOMPARE(flow.steps[4].kind, FlowStepKind::decision);
    }
    QCOMPARE(_winner_flow_parts("de").title, std::string("Winner-Ablaufdiagramm"));
    QCOMPARE(_winner_flow_parts("en").steps[8].text,
             std::string("Inside that winning opposition, earliest submission time wins; if tied, earliest "
                         "observation wins."));
    // Only the beginning and the end of the quick help are pinned, which leaves the wording
    // between them free to change.
    QVERIFY(quick_help_text("de").starts_with("Kurzhilfe:\n\n1. Nummer, Bezeichnung, Komet, MPEC oder Datei laden."));
    QVERIFY(quick_help_text("en").ends_with("\n\nFor details: Help -> Comprehensive Help or Help -> FAQ."));
  }

  void pages_match_their_golden_files_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<bool>("help");
    QTest::addColumn<QString>("golden");
    QTest::newRow("help en") << "en" << true << "wamo_help_en.html";
    QTest::newRow("help de") << "de" << true << "wamo_help_de.html";
    QTest::newRow("faq en") << "en" << false << "wamo_faq_en.html";
    QTest::newRow("faq de") << "de" << false << "wamo_faq_de.html";
  }
  void pages_match_their_golden_files() {
    QFETCH(QString, lang);
    QFETCH(bool, help);
    QFETCH(QString, golden);
    const std::string html = page(lang.toStdString(), help);
    // An empty result means the page equals its golden file, otherwise it names the first
    // differing line and becomes the failure message.
    const std::string mismatch = golden_mismatch(golden.toStdString(), html);
    QVERIFY2(mismatch.empty(), mismatch.c_str());
    // These two checks do not depend on the golden file. They still hold the page to its language
    // and its flow in a run with VEMORA_WRITE_GOLDEN, where the file is rewritten before the
    // comparison.
    QVERIFY(html.starts_with("<!DOCTYPE html>\n<html lang=\"" + lang.toStdString() + "\">"));
    QCOMPARE(html.find("class=\"flow\"") != std::string::npos, help);
  }

  void page_is_written_into_the_reports_folder() {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    // While this object lives, the program root is the temporary folder, so the page lands there
    // and not in the real reports folder.
    vemora::ScopedProgramRoot scoped(root);
    const WrittenPage written = write_help_page(HELP_HTML_FILE, "<p>x</p>");
    QCOMPARE(written.error, std::string());
    QCOMPARE(written.path, root / "reports" / "wamo_help.html");
    QCOMPARE(read_report_file(written.path), std::string("<p>x</p>"));
    // No file with the .tmp suffix may stay beside the finished page.
    QVERIFY(!fs::exists(root / "reports" / "wamo_help.html.tmp"));
  }

  void unwritable_page_names_the_failure() {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    // First failure: a plain file named "reports" keeps the folder from being made.
    std::ofstream(root / "reports") << "a file where the folder belongs";
    vemora::ScopedProgramRoot scoped(root);
    QVERIFY(!write_help_page(FAQ_HTML_FILE, "x").error.empty());
    fs::remove(root / "reports");
    // Second failure: the reports folder is fine, but a folder already has the name of the page,
    // so the page cannot take its place.
    fs::create_directories(root / "reports" / "wamo_faq.html");
    const WrittenPage blocked = write_help_page(FAQ_HTML_FILE, "x");
    // The path is filled in even when writing fails, and the message starts with it so that the
    // user sees which file is meant.
    QVERIFY2(blocked.error.starts_with(blocked.path.string() + ": "), blocked.error.c_str());
  }
};

VEMORA_REGISTER_TEST(HelpDocumentTest);
#include "help_document_test.moc"
