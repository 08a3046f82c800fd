// SPDX-License-Identifier: BSD-3-Clause
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include "inspector/context/default_program.h"
#include "inspector/context/dialogs.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/context/app_info.h"
#include "inspector/core/table/cell_tooltip_text.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/input/input_panel.h"
#include "inspector/run/run_control.h"
#include "inspector/stations/station_views.h"
#include "inspector/shell/cell_tooltip.h"
#include "inspector/shell/window_shell.h"
#include "inspector/table/result_table.h"
#include "inspector/vemora_gui.h"
#include "sources/observatory_codes.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"
#include "tests/sim/sim_process.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;
using vemora::inspector::testing::EnvScope;
using vemora::inspector::testing::RecordingDialogs;
using vemora::inspector::testing::RecordingProgram;
using vemora::sim::testing::SimProcess;
using Shown = RecordingDialogs::Shown;

namespace {

// Tests the table's tooltips and the two station features in a whole window that talks to a
// simulator instead of the real sites. SimWindow starts the simulator, points the environment at
// it and only then opens the window; run_demo loads the demo observations and waits for the table.
// The helpers send pointer events straight to a viewport and read the popup that results, while
// dialogs and opened pages are recorded for checking. Expected texts come partly from literals and
// partly from the functions that build the tooltips.
const fs::path DEMO = fs::path(VEMORA_DEMO_DIR);

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// string, not an error.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// A window whose WAMO and MPC site are the simulator, with the demo data, and
// whose program root is a fresh folder.
struct SimWindow {
  // The member order matters: members are built from top to bottom and destroyed in reverse. The
  // folder and the simulator exist before the variables that name them, and the window goes first,
  // while its folder, simulator and settings are still there.
  QTemporaryDir dir;
  SimProcess sim;
  EnvScope wamo;
  EnvScope mpc;
  EnvScope root;
  // Created here and not in the constructor body, so both recorders exist when the callback hands
  // them to the window. The tests keep their own share to read what was recorded.
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
  std::shared_ptr<RecordingProgram> program = std::make_shared<RecordingProgram>();
  std::unique_ptr<VemoraGui> gui;

  SimWindow()
      : sim({"--data", DEMO.string()}),
        wamo("VEMORA_WAMO_URL", testing::sim_base_url(sim) + "/api/wamo"),
        mpc("VEMORA_MPC_URL", testing::sim_base_url(sim)),
        root("VEMORA_ROOT", dir.path().toStdString()) {
    testing::clear_wamo_cache_variables();
    // The callback uses its parameter g, since the member gui is assigned only when
    // open_shown_window returns.
    gui = testing::open_shown_window(testing::layout_file_in(dir), [&](VemoraGui& g) {
      g.parts().context.set_dialogs(dialogs);
      g.parts().stations.set_default_program(program);
    });
  }

  // Returns false only when the run does not finish within 60 seconds. A table that is still
  // building after its own 20 seconds is not reported, so callers check the rendered rows or the
  // texts themselves.
  bool run_demo() {
    std::ifstream in(DEMO / "NEOs.jl_2024PT5.txt");
    QString text;
    // Empty lines are dropped and every kept line ends in a newline, the last one too.
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) text += QString::fromStdString(line) + "\n";
    gui->parts().input.text_view()->setPlainText(text);
    // The spy is connected before the query starts. wait() counts only signals that arrive after
    // it is called, so this relies on the run finishing through the event loop and not inside
    // _start_query.
    QSignalSpy finished(&gui->parts().run, &RunControl::run_finished);
    gui->parts().run._start_query();
    if (!finished.wait(60000)) return false;
    // The rows may still be filled in after the run itself has finished. The building() check
    // avoids waiting the full time for a signal that has already been sent.
    if (gui->parts().table.building()) QSignalSpy(&gui->parts().table, &ResultTable::display_finished).wait(20000);
    return true;
  }

  // Replaces the whole cache file with the given stations, keyed by code. Call it before the
  // feature that reads the cache.
  void write_station_cache(const nlohmann::json& stations) {
    const fs::path path = vemora::get_station_cache_path();
    // The program root is a fresh folder, so the parent folders may not exist yet.
    fs::create_directories(path.parent_path());
    const nlohmann::json doc{{"fetched_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString()},
                             {"source_url", "test"},
                             {"stations", stations}};
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary) << doc.dump(2);
  }
};

// The window's tooltip popup while it is shown.
QLabel* shown_popup() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // Finds only a popup that is itself a label. A popup built from columns or a scroll area is
    // missed here, which is why the font test asks the shell's tooltip for its widget.
    auto* label = qobject_cast<QLabel*>(widget);
    if (label && (label->windowFlags() & Qt::ToolTip) && label->isVisible()) return label;
  }
  return nullptr;
}

// No popup and a popup without text both give an empty string, so tests that expect no popup ask
// shown_popup instead.
QString popup_text() {
  QLabel* label = shown_popup();
  return label ? label->text() : QString();
}

// One wheel notch down: 120 units are one step of a common wheel, and the negative sign scrolls
// towards the end. sendEvent returns after the event is handled, so scroll bars can be read at
// once.
void wheel_over(QWidget* viewport, const QPoint& pos) {
  QWheelEvent wheel(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
}

// Sends the move to the viewport directly, without moving the real pointer. The event carries the
// position twice, because the cell is found in viewport coordinates and the popup is placed in
// screen coordinates.
void move_over(QWidget* viewport, const QPoint& pos) {
  QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
}

// Beside the pointer, 12 pixels right and below, unless that would leave the screen.
void check_beside_pointer(const QPoint& global) {
  // A failed check returns from this helper only. The test is marked as failed, but the calling
  // test function goes on.
  QLabel* popup = shown_popup();
  QVERIFY(popup);
  const QRect area = popup->screen()->availableGeometry();
  const QPoint wanted = global + QPoint(12, 12);
  // The whole popup must fit, not just its corner. For a pointer at (100, 100) the popup belongs
  // at (112, 112); if its right or lower edge would then leave the area, any place fully inside is
  // accepted.
  if (area.contains(QRect(wanted, popup->size()))) {
    QCOMPARE(popup->pos(), wanted);
  } else {
    QVERIFY(area.contains(popup->geometry()));
  }
}

// Runs the expected text through the same line breaking as the popup's text, so the tests compare
// wording and do not pin where a long sentence wraps.
QString expected(const std::string& text) { return tooltip_sentence_lines(QString::fromStdString(text)); }

// The text of the popup however it is set (one label, columns of labels, a
// scrolled label), and whether every label is tall enough for its text.
QString popup_labels_text(const QWidget* popup, bool* whole = nullptr) {
  // findChildren leaves out the popup itself, so a popup that is a single label is added by hand
  // first.
  QList<const QLabel*> labels;
  if (auto* label = qobject_cast<const QLabel*>(popup)) labels << label;
  for (const QLabel* label : popup->findChildren<const QLabel*>()) labels << label;
  QStringList texts;
  if (whole) *whole = true;
  for (const QLabel* label : labels) {
    texts << label->text();
    // Compares the height the text needs at the label's present width with the height it was
    // given. One label that is too short makes the whole result false.
    if (whole && label->heightForWidth(label->width()) > label->height()) *whole = false;
  }
  // Joined in the order the labels were found, so columns read as one list again and a check on
  // the end of the text sees the last label.
  return texts.join('\n');
}

}  // namespace

// Each test function builds its own SimWindow, so no run, cache or recorded dialog carries over
// from one to the next.
class TableToolTipsTest : public QObject {
  Q_OBJECT

 private slots:
  void heading_and_cell_tooltips_follow_the_pointer() {
    SimWindow w;
    QVERIFY(w.run_demo());
    QTreeView* view = w.gui->parts().table.view();
    ResultTableModel& model = w.gui->parts().table.model();
    QVERIFY(model.rendered() > 0);
    const int station = table_column_index("station");
    const int discovery = table_column_index("is_discovery");
    const int source = table_column_index("source");

    // A heading shows the header tooltip alone, in the popup beside the pointer.
    QHeaderView* header = view->header();
    // Five pixels into the section, at half the header's height, which keeps the point clear of
    // the section's left edge.
    const QPoint heading(header->sectionViewportPosition(station) + 5, header->height() / 2);
    move_over(header->viewport(), heading);
    QCOMPARE(popup_text(), QString("Station from original obs80 columns 78-80."));
    check_beside_pointer(header->viewport()->mapToGlobal(heading));
    // Over the header but past the last column: nothing.
    move_over(header->viewport(), QPoint(header->length() + 20, header->height() / 2));
    QVERIFY(!shown_popup());

    // A winner's discovery cell: header text, value, margin explanation.
    int winner = -1;
    // Only rendered rows are searched, because the pointer needs a cell that exists in the view.
    // The check after the loop fails if no winner is among them.
    for (int r = 0; r < model.rendered() && winner < 0; ++r)
      if (model.index(r, discovery).data().toString() == "yes") winner = r;
    QVERIFY(winner >= 0);
    const auto& rows = model.rows();
    // A row's position in the table and its index in rows() are different numbers; row_index_at
    // translates from the first to the second.
    const auto& winner_row = rows[static_cast<std::size_t>(model.row_index_at(winner))];
    // The discovery column may be scrolled out of sight, so the view scrolls before the cell's
    // rectangle is taken.
    view->scrollTo(model.index(winner, discovery));
    QPoint at = view->visualRect(model.index(winner, discovery)).center();
    move_over(view->viewport(), at);
    const std::string margin = vemora::inspector::MarginExplainer(rows)._discovery_margin_tooltip(winner_row, "en");
    // The expected margin comes from the same explainer as the tooltip, so comparing the two alone
    // would also accept a wrong text. This pins the beginning of the wording; rfind with position
    // 0 is a test for a prefix.
    QVERIFY(margin.rfind("Margin: won by ", 0) == 0 || margin == "Won: no other candidate.");
    QCOMPARE(popup_text(), expected("Yes/No by MPC rule: earliest timetag per opposition.\nyes\n" + margin));

    // The popup follows the pointer inside the same cell.
    const QPoint first = shown_popup()->pos();
    check_beside_pointer(view->viewport()->mapToGlobal(at));
    // The small shift stays within the cell, so the text has no reason to change and only the
    // place is tested.
    move_over(view->viewport(), at + QPoint(3, 1));
    check_beside_pointer(view->viewport()->mapToGlobal(at + QPoint(3, 1)));
    // The position check alone could pass for a popup that never moved if it were held at the
    // screen's edge; this one demands a real move.
    QVERIFY(shown_popup()->pos() != first);

    // The source cell explains its value.
    move_over(view->viewport(), view->visualRect(model.index(winner, source)).center());
    QCOMPARE(popup_text(), expected("Where this table row comes from in the WAMO analysis.\nfound\n"
                                    "WAMO found a return value for this obs80 line."));

    // The station cell lists the run's stations with their names from the
    // simulator's observatory list.
    view->scrollTo(model.index(0, station));
    move_over(view->viewport(), view->visualRect(model.index(0, station)).center());
    const QString text = popup_text();
    // Heading and first entry are matched together, so Y65 must lead the list and carry its full
    // name.
    QVERIFY2(text.contains("\nStations by observation count:\nY65 - Two-meter Twin Telescope, TTT1: "), qPrintable(text));
    const auto names = vemora::parse_observatory_codes(read_file(DEMO / "mpc" / "site" / "iau" / "lists" / "ObsCodes.html"));
    const std::string value = model.index(0, station).data().toString().trimmed().toStdString();
    // The whole popup is the header's text, the cell's value and the station summary, each on new
    // lines. The value is trimmed, since the popup shows it without surrounding blanks.
    QCOMPARE(text, expected("Station from original obs80 columns 78-80.\n" + value + "\n" +
                            vemora::inspector::_station_summary_tooltip(rows, names, "en")));

    // Pressing a button in the table or leaving it hides the popup.
    QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QVERIFY(!shown_popup());
    // The press has hidden the popup, so it is brought back first; otherwise the check after the
    // leave event would pass without testing anything.
    move_over(view->viewport(), at);
    QVERIFY(shown_popup());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view->viewport(), &leave);
    QVERIFY(!shown_popup());

    // German texts after a language switch.
    w.gui->parts().shell._set_ui_language("de");
    // No new run is needed after the switch: the next pointer move already gives the German text.
    move_over(view->viewport(), view->visualRect(model.index(winner, source)).center());
    QVERIFY2(popup_text().endsWith("WAMO hat zu dieser obs80-Zeile eine Rückgabe gefunden."), qPrintable(popup_text()));
  }

  // The station list of 2024 PT5 (about 60 stations) was 666 px tall and
  // lost its last stations and the "..." on a 1,000 px screen. It shows
  // whole on the screen now: in one column at the default font, in columns
  // at the largest; the popup's every label holds all of its lines.
  void station_list_fits_the_screen_at_every_font() {
    SimWindow w;
    QVERIFY(w.run_demo());
    QTreeView* view = w.gui->parts().table.view();
    ResultTableModel& model = w.gui->parts().table.model();
    const int station = table_column_index("station");
    const auto names = vemora::parse_observatory_codes(read_file(DEMO / "mpc" / "site" / "iau" / "lists" / "ObsCodes.html"));
    const QString summary =
        QString::fromStdString(vemora::inspector::_station_summary_tooltip(model.rows(), names, "en"));
    // The closing dots show that the list was shortened, so the demo data really reaches the
    // longest summary.
    QVERIFY(summary.endsWith("\n..."));
    const QString last_station = summary.split('\n').at(40);
    for (int font : {8, 20}) {
      // A new font changes row heights and column places, so the cell is scrolled to and measured
      // again in each round.
      w.gui->parts().shell._set_font(font, false);
      view->scrollTo(model.index(0, station));
      const QPoint at = view->visualRect(model.index(0, station)).center();
      move_over(view->viewport(), at);
      // Taken from the shell, because the popup is a scroll area at the largest font and not a
      // label.
      QWidget* popup = w.gui->parts().shell.tooltip().popup();
      QVERIFY(popup && popup->isVisible());
      const QRect area = popup->screen()->availableGeometry();
      // The layout expected below holds for this screen height. On another screen the test stops
      // here with a plain reason.
      QCOMPARE(area.height(), 1000);
      QVERIFY2(area.contains(popup->geometry()), qPrintable(QString("%1 pt: %2x%3 at %4,%5")
                                                                 .arg(font)
                                                                 .arg(popup->width())
                                                                 .arg(popup->height())
                                                                 .arg(popup->x())
                                                                 .arg(popup->y())));
      bool whole = false;
      const QString text = popup_labels_text(popup, &whole);
      QVERIFY2(whole, qPrintable(QString("%1 pt: a label is cut").arg(font)));
      QVERIFY2(text.contains(last_station), qPrintable(text));
      QVERIFY(text.endsWith("\n..."));
      // At the largest font the wrapped list is too tall even for columns
      // side by side: the wheel over the cell scrolls it to its end, and
      // only then the table again.
      auto* scroll = qobject_cast<QScrollArea*>(popup);
      // A scroll area must appear at 20 points and must not appear at 8.
      QCOMPARE(scroll != nullptr, font == 20);
      if (scroll) {
        QScrollBar* bar = scroll->verticalScrollBar();
        const int table_before = view->verticalScrollBar()->value();
        // The limit of 200 notches ends the loop if the wheel never reaches the popup; the
        // comparison of the bar with its maximum then fails.
        for (int step = 0; step < 200 && bar->value() < bar->maximum(); ++step) wheel_over(view->viewport(), at);
        QCOMPARE(bar->value(), bar->maximum());
        // While the list could still scroll, the table below must not have moved at all.
        QCOMPARE(view->verticalScrollBar()->value(), table_before);
        // With the list at its end, one more notch has to pass through to the table.
        wheel_over(view->viewport(), at);
        QVERIFY(view->verticalScrollBar()->value() > table_before);
      }
      // Hides the popup, so the next font starts without one left from this round.
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(view->viewport(), &leave);
    }
  }

  void station_cache_refresh_shows_its_summary_or_the_failure() {
    SimWindow w;
    InspectorContext& context = w.gui->parts().context;
    QVERIFY(context.has_feature("station_cache_refresh"));
    QVERIFY(context.run_feature("station_cache_refresh"));
    QCOMPARE(static_cast<int>(w.dialogs->shown.size()), 1);
    const auto list = vemora::parse_observatory_metadata(read_file(DEMO / "mpc" / "site" / "iau" / "lists" / "ObsCodes.html"));
    // Counts the stations with a longitude from the simulator's own list, independently of the
    // numbers in the box.
    std::size_t with = 0;
    for (const auto& [code, meta] : list) with += meta.longitude_deg ? 1 : 0;
    // Both groups must have members, or the box's lines for stations with and without longitude
    // would not be tested with real numbers.
    QVERIFY(with > 0 && with < list.size());
    const Shown& box = w.dialogs->shown[0];
    QCOMPARE(box.kind, QString("information"));
    QCOMPARE(box.title, QString("Refresh station cache"));
    QCOMPARE(box.text, QString("Station cache refreshed.\n\nTotal codes: %1\nWith longitude: %2\n"
                               "Without longitude / non-ground-based: %3\n\nFile: %4")
                           .arg(list.size())
                           .arg(with)
                           .arg(list.size() - with)
                           .arg(QString::fromStdString(vemora::get_station_cache_path().string())));
    QVERIFY(fs::exists(vemora::get_station_cache_path()));
    // The refreshed names must also reach the lookup in the running window, not just the file.
    QCOMPARE(w.gui->parts().stations._station_name_lookup().at("Y65"), std::string("Two-meter Twin Telescope, TTT1"));

    // The list cannot be fetched: an error box, not the stale cache as news.
    auto res = w.sim.admin_post("/admin/fault", {{"kind", "http_error"}, {"service", "mpc"}, {"status", 503}, {"count", 1}});
    // If the simulator did not accept the fault, the next refresh would succeed and the failure
    // would go untested. The count of 1 limits the fault to a single request.
    QVERIFY(res && res->status == 200);
    // run_feature returns true although the refresh fails; the failure shows in the dialog alone.
    QVERIFY(context.run_feature("station_cache_refresh"));
    QCOMPARE(static_cast<int>(w.dialogs->shown.size()), 2);
    QCOMPARE(w.dialogs->shown[1].kind, QString("error"));
    QCOMPARE(w.dialogs->shown[1].title, QString("Input error"));
    QVERIFY2(w.dialogs->shown[1].text.startsWith("Could not refresh station cache:\n\nMPC site answered HTTP 503 for "),
             qPrintable(w.dialogs->shown[1].text));
  }

  void stations_without_longitude_page_lists_them_escaped() {
    SimWindow w;
    // Four stations that all have a longitude. They are the background of the first page and,
    // alone, the whole cache of the second.
    const nlohmann::json core{{"F51", {{"name", "Pan-STARRS 1, Haleakala"}, {"longitude_deg", -156.2575}}},
                              {"G96", {{"name", "Mt. Lemmon Survey"}, {"longitude_deg", -110.7889}}},
                              {"T09", {{"name", "Subaru"}, {"longitude_deg", -155.4761}}},
                              {"W84", {{"name", "Cerro Tololo-DECam"}, {"longitude_deg", -70.8149}}}};
    nlohmann::json stations = core;
    // A null longitude is what puts a station on the page. The name is markup, so the page must
    // show it as text.
    stations["X99"] = {{"name", "<script>alert(1)</script>"}, {"longitude_deg", nullptr}};
    stations["250"] = {{"name", "Hubble Space Telescope"}, {"longitude_deg", nullptr}};
    w.write_station_cache(stations);

    QVERIFY(w.gui->parts().context.run_feature("stations_missing_longitude"));
    const fs::path page = fs::path(w.dir.path().toStdString()) / "reports" / "stations_without_longitude.html";
    QCOMPARE(w.gui->parts().stations.last_page_path(), page);
    QCOMPARE(static_cast<int>(w.program->opened.size()), 1);
    QCOMPARE(w.program->opened[0], QUrl::fromLocalFile(QString::fromStdString(page.string())));
    // When the page opens without trouble, the page itself is the answer and no box appears.
    QVERIFY(w.dialogs->shown.empty());
    const QString html = QString::fromStdString(read_file(page));
    QVERIFY(html.contains("<title>Stations without longitude</title>"));
    // The rows are expected in order of their codes, 250 before X99, although X99 was added first.
    QVERIFY(html.contains("<tr><td>250</td><td>Hubble Space Telescope</td></tr>\n"
                          "<tr><td>X99</td><td>&lt;script&gt;alert(1)&lt;/script&gt;</td></tr>"));
    QVERIFY(!html.contains("<script>"));
    QVERIFY(html.contains(" | 2 Einträge | Quelle: " + QString::fromStdString(vemora::get_station_cache_path().string())));
    // No temporary file may stay beside the finished page.
    QVERIFY(!fs::exists(page.string() + ".tmp"));

    // None without longitude: the single row; the open fails, so a box names the file.
    w.write_station_cache(core);
    w.program->failure = "no program";
    w.gui->parts().shell._set_ui_language("de");
    // The feature still returns true: the page was written, and only opening it failed.
    QVERIFY(w.gui->parts().context.run_feature("stations_missing_longitude"));
    const QString empty = QString::fromStdString(read_file(page));
    QVERIFY(empty.contains("<h1>Stationen ohne Längengrad</h1>"));
    QVERIFY(empty.contains("<tr><td colspan=\"2\">Keine Stationen ohne Längengrad gefunden.</td></tr>"));
    QVERIFY(empty.contains(" | 0 Einträge | "));
    // This is the first box of the whole test, since the earlier page opened without one.
    QCOMPARE(static_cast<int>(w.dialogs->shown.size()), 1);
    QCOMPARE(w.dialogs->shown[0].title, QString("Stationen ohne Längengrad"));
    QCOMPARE(w.dialogs->shown[0].text, "Stationen ohne Längengrad\n\n" + QString::fromStdString(page.string()));
  }
};

// The class is declared in a .cc file, so the .moc include after this line is needed to compile
// its Qt meta-object code into the same unit.
VEMORA_REGISTER_TEST(TableToolTipsTest);
#include "table_tooltips_test.moc"
