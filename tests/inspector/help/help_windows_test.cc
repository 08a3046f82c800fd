// SPDX-License-Identifier: BSD-3-Clause
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include "inspector/context/default_program.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/help/help_document.h"
#include "inspector/core/help/help_texts.h"
#include "inspector/help/help_windows.h"
#include "inspector/input/input_panel.h"
#include "inspector/run/original_output_window.h"
#include "inspector/run/run_control.h"
#include "inspector/vemora_gui.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"
#include "tests/offline/offline_chromium.h"
#include "tests/sim/sim_process.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;
using vemora::inspector::testing::EnvScope;
using vemora::inspector::testing::RecordingDialogs;
using vemora::inspector::testing::RecordingProgram;
using vemora::sim::testing::SimProcess;

namespace {

// Drives the help, FAQ, quick help and original-output windows from a real main window and checks
// what they show, save and open. Each test builds its own HelpGui, which points the program root
// at a temporary directory and installs recorders for message boxes and for the program that opens
// pages, so a test reads both back as data. Only the original-output test starts the simulator,
// because it alone makes runs. A closed window is forgotten by its owner at once but destroyed
// later, so tests ask the accessor directly and wait on a QPointer for the destruction.
const fs::path DEMO = VEMORA_DEMO_DIR;
constexpr const char* CHROMIUM = "/usr/bin/chromium";
// How long a wait for what the window does may take at most: QtTest's
// default of 5 s is short for a 2-core machine running the whole suite,
// and a wait ends as soon as the window has done it.
constexpr int LOADED_MACHINE_MS = 60000;

// A file that cannot be opened gives an empty text here, not an error, so a wrong name shows up
// only in the checks that follow.
QString demo_text(const char* file) {
  std::ifstream in(DEMO / file);
  return QString::fromStdString(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// Read in binary so the bytes of a written page reach the checks unchanged. A missing file gives
// an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A window whose program root, layout and WAMO address belong to the test.
struct HelpGui {
  // Declared first because root is initialised from its path. Members are destroyed in reverse
  // order, so the directory also outlives the window that writes into it.
  QTemporaryDir dir;
  // Stays empty unless the test asks for a simulator. Being declared before gui, it is still there
  // while the window is torn down.
  std::optional<SimProcess> sim;
  std::optional<EnvScope> url;
  std::optional<EnvScope> site;
  EnvScope root;
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
  std::shared_ptr<RecordingProgram> program = std::make_shared<RecordingProgram>();
  // Declared last, so it is destroyed first, while the environment scopes, the recorders and the
  // directory still exist. Keep it below them when adding members.
  std::unique_ptr<VemoraGui> gui;

  explicit HelpGui(bool with_sim = false) : root("VEMORA_ROOT", dir.path().toStdString()) {
    if (with_sim) {
      sim.emplace(std::vector<std::string>{"--data", DEMO.string()});
      // The address is known only once the simulator has been built, so it is read from it here,
      // and both variables are set before the window is opened below.
      url.emplace("VEMORA_WAMO_URL", testing::sim_base_url(*sim) + "/api/wamo");
      site.emplace("VEMORA_MPC_URL", testing::NO_MPC_SITE_URL);
    }
    // The recorders are shared pointers: the window's parts use them while the test keeps its own
    // handle to read what was shown or opened.
    gui = testing::open_shown_window(testing::layout_file_in(dir), [&](VemoraGui& g) {
      g.parts().context.set_dialogs(dialogs);
      g.parts().help.set_default_program(program);
    });
    // The layout is restored on timers, and its last step activates and
    // raises the main window: on a loaded machine it can come later than
    // the fixture waits, in the middle of a test's own windows.
    if (!QTest::qWaitFor([this] { return !gui->parts().context.layout_restoring(); }, LOADED_MACHINE_MS))
      QTest::qFail("the window did not finish restoring its layout", __FILE__, __LINE__);
  }
  // The folder the pages are written to, directly below the VEMORA_ROOT set for this window.
  fs::path reports() const { return fs::path(dir.path().toStdString()) / "reports"; }
  HelpWindows& help() { return gui->parts().help; }
  // Finds a button by its visible text. The search also reaches windows that are children of the
  // main window, such as an open help window, so the button->window() test keeps only buttons that
  // sit in the main window itself. Returns null if none matches.
  QPushButton* bar_button(const QString& text) {
    for (auto* button : gui->findChildren<QPushButton*>())
      if (button->text() == text && button->window() == gui.get()) return button;
    return nullptr;
  }
  // Looks up by object name, not by text, so the same call works after a language switch, as with
  // "help_exit", whose text becomes "Beenden".
  QPushButton* button_in(QWidget* window, const char* name) { return window->findChild<QPushButton*>(name); }
  // Runs the query for the given text and blocks, with the event loop turning, until it ends. True
  // means only that run_finished came within 60 s; the result of the run is left to the caller to
  // check.
  bool run(const QString& input) {
    gui->parts().input.text_view()->setPlainText(input);
    // The spy must exist before the start. Its wait() counts only signals that arrive while
    // waiting, so this relies on the run ending from the event loop and not inside _start_query().
    QSignalSpy finished(&gui->parts().run, &RunControl::run_finished);
    gui->parts().run._start_query();
    return finished.wait(60000);
  }
};

// The headings of a help window as its view shows them: the bold lines.
QStringList view_headings(QTextEdit* view) {
  // Walks the document block by block and reads the format of the block, not of single letters.
  // Empty bold lines are skipped, so spacing around a heading does not add entries. The result
  // keeps the order of the document.
  QStringList headings;
  for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
    if (!block.text().isEmpty() && block.charFormat().fontWeight() == QFont::Bold) headings << block.text();
  return headings;
}

}  // namespace

// QtTest runs the private slots as separate test functions in the order they are declared. No
// state passes between them, so a test can be moved, removed or run alone.
class HelpWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void f1_opens_one_help_window_and_raises_it() {
    HelpGui w;
    w.gui->activateWindow();
    // Qt matches window shortcuts only in the active window, so the key is not sent until
    // activation has really happened.
    QVERIFY(QTest::qWaitForWindowActive(w.gui.get(), LOADED_MACHINE_MS));
    QTest::keyClick(w.gui.get(), Qt::Key_F1);
    // A QPointer turns null when the window is destroyed, which the end of this test waits for. A
    // plain pointer would be left dangling.
    QPointer<HelpSectionsWindow> first = w.help().help_window();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowTitle(), QString("Vemora Help"));
    QCOMPARE(first->size(), QSize(1040, 780));
    QCOMPARE(first->minimumSize(), QSize(760, 460));

    // Minimised first, so the second F1 has something to undo: the same window must come back
    // restored, not merely be kept.
    first->showMinimized();
    QTest::keyClick(w.gui.get(), Qt::Key_F1);
    QCOMPARE(w.help().help_window(), first.data());
    QVERIFY(!(first->windowState() & Qt::WindowMinimized));
    // Counting the children shows that no second window was built and hidden behind the first.
    QCOMPARE(w.gui->findChildren<HelpSectionsWindow*>().size(), 1);

    // The Help button of the control bar opens the same window.
    QPushButton* help_button = w.bar_button("Help");
    QVERIFY(help_button && help_button->isEnabled());
    help_button->click();
    QCOMPARE(w.gui->findChildren<HelpSectionsWindow*>().size(), 1);

    // Exit closes it, and the next F1 builds a new one.
    w.button_in(first, "help_exit")->click();
    // The owner must drop the window during the click itself, hence no waiting here. The object
    // may live on until the event loop deletes it, hence the timed check on the next line.
    QVERIFY(!w.help().help_window());
    QTRY_VERIFY_WITH_TIMEOUT(!first, LOADED_MACHINE_MS);
    // Opens the window by feature name this time, without the key. The old window is already gone,
    // so a non-null accessor means a new one.
    w.gui->parts().context.run_feature("comprehensive_help");
    QVERIFY(w.help().help_window());
  }

  void search_marks_every_occurrence_and_scrolls_to_the_first() {
    HelpGui w;
    QVERIFY(w.gui->parts().context.run_feature("comprehensive_help"));
    HelpSectionsWindow* window = w.help().help_window();
    QTextEdit* view = window->text_view();
    const QString text = view->document()->toPlainText();
    // The following checks fix the plain text layout: numbered headings, bullets indented by two
    // spaces, and a line of 96 dashes ahead of the flow diagram. The search positions below refer
    // to this same text.
    QVERIFY(text.startsWith("1) Purpose\n"));
    QVERIFY(text.contains("\n  * Input window: the original input"));
    QVERIFY(text.contains("\n" + QString(96, '-') + "\n\nWinner flow diagram\nStart: Observations are available.\n"));

    QTest::keyClicks(window->search_field(), "winner");
    // The expected count comes from the shown text itself, ignoring case, so "Winner" and "winner"
    // both count. The minimum of 8 keeps the comparison from passing on a text with hardly a
    // match.
    const int expected = static_cast<int>(text.count("winner", Qt::CaseInsensitive));
    QVERIFY(expected >= 8);
    QCOMPARE(static_cast<int>(window->matches().size()), expected);
    const auto marks = view->extraSelections();
    QCOMPARE(marks.size(), expected);
    // Marks are extra selections laid over the view, so the document is not changed by a search.
    // Each must cover exactly the term, in whatever case it is written there.
    for (const auto& mark : marks) {
      QCOMPARE(mark.cursor.selectedText().toLower(), QString("winner"));
      QCOMPARE(mark.format.background().color(), QColor("#fff2a8"));
    }
    // The first member of a match is its start position in the document, and the text cursor is
    // put there.
    QCOMPARE(view->textCursor().position(), window->matches().front().first);

    // A term first found far down scrolls there; Return goes on to the next.
    window->search_field()->clear();
    // An emptied field must take the old marks away, or they would mix with those of the next
    // term.
    QVERIFY(view->extraSelections().isEmpty());
    QTest::keyClicks(window->search_field(), "2N-READY");
    // At least three matches, so that matches()[1] exists for the Return step below.
    QVERIFY(window->matches().size() >= 3);
    // A scroll value above 0 proves the view has moved from the top, and the cursor rectangle,
    // given in viewport coordinates, proves the match is really visible.
    QVERIFY(view->verticalScrollBar()->value() > 0);
    QVERIFY(view->viewport()->rect().contains(view->cursorRect()));
    QCOMPARE(view->textCursor().position(), window->matches()[0].first);
    QTest::keyClick(window->search_field(), Qt::Key_Return);
    QCOMPARE(view->textCursor().position(), window->matches()[1].first);
  }

  void styles_of_the_lines() {
    HelpGui w;
    w.gui->parts().context.run_feature("comprehensive_help");
    QTextEdit* view = w.help().help_window()->text_view();
    // Built from the same section list for "en", in its order, with the diagram heading last
    // because it follows all sections.
    QStringList expected;
    for (const auto& section : _help_sections("en")) expected << QString::fromStdString(section.heading);
    expected << "Winner flow diagram";
    QCOMPARE(view_headings(view), expected);
    // The text begins with a heading, so the first block serves as the sample. Its size is
    // relative: two points above the font size set in the context.
    const QTextBlock heading = view->document()->begin();
    QCOMPARE(heading.charFormat().foreground().color(), QColor("#102a63"));
    QCOMPARE(heading.charFormat().font().pointSize(), w.gui->parts().context.font_size() + 2);
    // The style depends on how a line begins: decision lines and comparison lines have their own
    // background, and bullets a left margin of 42. Other lines are not checked here.
    for (QTextBlock block = heading; block.isValid(); block = block.next()) {
      if (block.text().startsWith("Yes/No: ")) QCOMPARE(block.blockFormat().background().color(), QColor("#fff8e8"));
      if (block.text().startsWith("Compare: ")) QCOMPARE(block.blockFormat().background().color(), QColor("#f8fbff"));
      if (block.text().startsWith("  * ")) QCOMPARE(block.blockFormat().leftMargin(), 42.0);
    }
  }

  void save_and_open_write_the_pages() {
    HelpGui w;
    w.gui->parts().context.run_feature("faq");
    HelpSectionsWindow* faq = w.help().faq_window();
    QCOMPARE(faq->windowTitle(), QString("Vemora FAQ"));
    w.button_in(faq, "help_save_html")->click();
    const fs::path faq_page = w.reports() / "wamo_faq.html";
    // Saving shows one box whose text is the full path of the page, so the user learns where it
    // went.
    QCOMPARE(w.dialogs->shown.size(), size_t(1));
    QCOMPARE(w.dialogs->shown[0].title, QString("HTML"));
    QCOMPARE(w.dialogs->shown[0].text, QString::fromStdString(faq_page.string()));
    const std::string faq_html = read_file(faq_page);
    QVERIFY(faq_html.find("<h2>Where do I see the version?</h2>") != std::string::npos);
    // The FAQ has no flow diagram, so its page must not carry the diagram markup that the help
    // page has.
    QVERIFY(faq_html.find("class=\"flow\"") == std::string::npos);

    w.gui->parts().context.run_feature("comprehensive_help");
    HelpSectionsWindow* help = w.help().help_window();
    w.button_in(help, "help_open_browser")->click();
    const fs::path help_page = w.reports() / "wamo_help.html";
    QCOMPARE(w.program->opened, (std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(help_page.string()))}));
    // Still the one box from saving the FAQ: opening a page that works is silent.
    QCOMPARE(w.dialogs->shown.size(), size_t(1));
    QVERIFY(read_file(help_page).find("<div class=\"step decision\">") != std::string::npos);

    // Without a program to open it, the box names the page.
    w.program->failure = "no browser";
    w.button_in(help, "help_open_browser")->click();
    QCOMPARE(w.dialogs->shown.back().title, QString("Vemora Help"));
    QCOMPARE(w.dialogs->shown.back().text, QString::fromStdString(help_page.string()));

    // A page that cannot be written is not reported as saved, nor opened.
    fs::remove(help_page);
    // A directory standing at the page's path makes writing the file fail whatever the user's
    // permissions, so this also works when the tests run as root.
    fs::create_directories(help_page);
    // Forget the earlier openings, so that an empty list afterwards means this click opened
    // nothing.
    w.program->opened.clear();
    w.button_in(help, "help_open_browser")->click();
    QVERIFY(w.program->opened.empty());
    QCOMPARE(w.dialogs->shown.back().kind, QString("error"));
    QCOMPARE(w.dialogs->shown.back().title, QString("Save error"));
    w.button_in(help, "help_save_html")->click();
    QCOMPARE(w.dialogs->shown.back().kind, QString("error"));
  }

  // Quick help is a message box, not a window of its own, so the dialog recorder is what sees it.
  void quick_help_box() {
    HelpGui w;
    QVERIFY(w.gui->parts().context.run_feature("quick_help"));
    QCOMPARE(w.dialogs->shown.size(), size_t(1));
    QCOMPARE(w.dialogs->shown[0].title, QString("WAMO quick help"));
    QCOMPARE(w.dialogs->shown[0].text, QString::fromStdString(quick_help_text("en")));
  }

  void language_switch_and_closing_close_the_windows() {
    HelpGui w;
    w.gui->parts().context.run_feature("comprehensive_help");
    w.gui->parts().context.run_feature("faq");
    QPointer<HelpSectionsWindow> help = w.help().help_window();
    // Both windows must be open beforehand, or the checks after the switch would pass without
    // anything having been closed.
    QVERIFY(help && w.help().faq_window());
    w.gui->parts().shell._set_ui_language("de", false);
    // The switch closes the windows instead of translating them in place. The German texts appear
    // when the feature is run again below.
    QVERIFY(!w.help().help_window());
    QVERIFY(!w.help().faq_window());
    QTRY_VERIFY_WITH_TIMEOUT(!help, LOADED_MACHINE_MS);

    w.gui->parts().context.run_feature("comprehensive_help");
    help = w.help().help_window();
    QCOMPARE(help->windowTitle(), QString("Vemora Hilfe"));
    QVERIFY(help->text_view()->document()->toPlainText().startsWith("1) Zweck und Grundidee\n"));
    QCOMPARE(help->findChild<QLabel*>()->text(), QString("Suche:"));
    QCOMPARE(w.button_in(help, "help_exit")->text(), QString("Beenden"));

    // Closing the main window must take the help window with it. The gui object is still held by
    // HelpGui, so its parts can be asked afterwards.
    w.gui->close();
    QVERIFY(!w.help().help_window());
    QTRY_VERIFY_WITH_TIMEOUT(!help, LOADED_MACHINE_MS);
  }

  void original_output_follows_the_runs() {
    HelpGui w(true);
    OriginalOutputWindow& output = w.gui->parts().original_output;
    QPushButton* button = w.bar_button("View WAMO Output");
    QVERIFY(button);
    QVERIFY(!button->isEnabled());
    // Before the first run the feature is accepted, yet opens no window, as there is no output to
    // show.
    QVERIFY(w.gui->parts().context.run_feature("original_output"));
    QVERIFY(!output.output_window());

    QVERIFY(w.run(demo_text("NEOs.jl_2024PT5.txt")));
    QVERIFY(button->isEnabled());
    button->click();
    QPointer<QWidget> window = output.output_window();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QString("View WAMO Output"));
    QCOMPARE(window->size(), QSize(920, 520));
    QPlainTextEdit* view = output.text_view();
    QVERIFY(view->isReadOnly());
    // Rebuilds the expected text from the lines the run control holds at the moment of the call,
    // each ended by a newline, so the same lambda serves both runs.
    const auto lines_of = [&] {
      QString text;
      for (const auto& line : w.gui->parts().run._get_original_output_lines()) text += QString::fromStdString(line) + "\n";
      return text;
    };
    // Kept to show later that the second run really replaced the content.
    const QString first_text = view->toPlainText();
    QVERIFY(!first_text.isEmpty());
    QCOMPARE(first_text, lines_of());
    QCOMPARE(window->focusWidget(), window->findChild<QPushButton*>("original_output_close"));

    // A second run empties the window while it runs and refills the same window.
    w.gui->parts().input.text_view()->setPlainText(demo_text("NEOs.jl_2024BX1.txt"));
    // Started by hand instead of through run(), because the state between start and finish is
    // checked. No event loop turns before those checks, so _start_query() itself must disable the
    // button and empty the view.
    QSignalSpy finished(&w.gui->parts().run, &RunControl::run_finished);
    w.gui->parts().run._start_query();
    QVERIFY(!button->isEnabled());
    QVERIFY(view->toPlainText().isEmpty());
    QVERIFY(finished.wait(60000));
    // The view pointer taken before stays usable only because the window is kept across runs.
    QCOMPARE(output.output_window(), window.data());
    QCOMPARE(view->toPlainText(), lines_of());
    QVERIFY(view->toPlainText() != first_text);
    button->click();
    QCOMPARE(output.output_window(), window.data());

    // Its close box forgets it.
    window->close();
    QVERIFY(!output.text_view());
    QTRY_VERIFY_WITH_TIMEOUT(!window, LOADED_MACHINE_MS);
  }

  void help_page_renders_in_chromium() {
    // Without an executable browser the test is skipped, not failed.
    if (::access(CHROMIUM, X_OK) != 0) QSKIP("no /usr/bin/chromium to render the help page in");
    HelpGui w;
    w.gui->parts().context.run_feature("comprehensive_help");
    HelpSectionsWindow* help = w.help().help_window();
    const WrittenPage written = help->export_html();
    QCOMPARE(written.error, std::string());

    // The page as written, with a script that reports what the browser made of it.
    std::string html = read_file(written.path);
    // Collects one line per fact and leaves them in a pre element, which the DOM dump then
    // contains. It stands at the end of the body because the script runs as soon as it is parsed,
    // and the elements it asks for must exist by then.
    const std::string probe = R"(<script>
var out = [];
out.push('h1=' + document.querySelector('header h1').textContent);
document.querySelectorAll('main section h2').forEach(function (h) { out.push('h2=' + h.textContent); });
out.push('li=' + document.querySelectorAll('main li').length);
out.push('steps=' + document.querySelectorAll('.flow .step').length);
out.push('header=' + getComputedStyle(document.querySelector('header')).backgroundColor);
out.push('decision=' + getComputedStyle(document.querySelector('.step.decision')).borderLeftColor);
out.push('tall=' + (document.querySelector('main').getBoundingClientRect().height > 1000));
var pre = document.createElement('pre');
pre.id = 'probe';
pre.textContent = out.join('\n');
document.body.appendChild(pre);
</script>
</body>)";
    // Replaces the last closing body tag, 7 characters long; the probe brings its own. If the page
    // had no such tag, rfind would return npos and replace would throw.
    html.replace(html.rfind("</body>"), 7, probe);
    const fs::path probed = fs::path(w.dir.path().toStdString()) / "probed.html";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the browser reads it.
    std::ofstream(probed, std::ios::binary) << html;

    QProcess chromium;
    QStringList args{"--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--user-data-dir=" + w.dir.path() + "/profile"};
    for (const char* flag : vemora::testing_support::CHROMIUM_OFFLINE_FLAGS) args << flag;
    args << "--dump-dom" << QUrl::fromLocalFile(QString::fromStdString(probed.string())).toString();
    chromium.start(CHROMIUM, args);
    QVERIFY(chromium.waitForFinished(90000));
    QCOMPARE(chromium.exitCode(), 0);
    const QString dom = QString::fromUtf8(chromium.readAllStandardOutput());
    // The script creates the element through the DOM and never spells out this tag, so the search
    // finds the filled element and not the script's source.
    const qsizetype start = dom.indexOf("<pre id=\"probe\">");
    QVERIFY2(start >= 0, qPrintable(dom.left(500)));
    const qsizetype from = start + QString("<pre id=\"probe\">").size();
    const QStringList got = dom.mid(from, dom.indexOf("</pre>", from) - from).split('\n');

    // Must list the facts in the order the probe pushes them, since both lists are compared whole.
    QStringList want{"h1=Vemora Help"};
    for (const QString& heading : view_headings(help->text_view())) want << "h2=" + heading;
    const QString view_text = help->text_view()->document()->toPlainText();
    // Bullets are counted in the view, so page and window must agree. The header colour is the
    // heading colour #102a63 in the form the browser reports: 16, 42, 99.
    want << QString("li=%1").arg(view_text.count("\n  * ")) << "steps=9"
         << "header=rgb(16, 42, 99)"
         << "decision=rgb(204, 122, 0)"
         << "tall=true";
    QCOMPARE(got, want);
  }
};

VEMORA_REGISTER_TEST(HelpWindowsTest);
#include "help_windows_test.moc"
