// SPDX-License-Identifier: BSD-3-Clause
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTreeView>

#include "inspector/context/dialogs.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/run/result_lines.h"
#include "inspector/core/table/table_filters.h"
#include "inspector/crossview/cross_view_marks.h"
#include "inspector/crossview/position_sync.h"
#include "inspector/input/input_panel.h"
#include "inspector/loading/file_load.h"
#include "inspector/loading/object_download.h"
#include "inspector/run/original_output_window.h"
#include "inspector/run/run_control.h"
#include "inspector/run/discoverer_check.h"
#include "inspector/table/result_table.h"
#include "inspector/table/table_filter.h"
#include "inspector/vemora_gui.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"
#include "tests/sim/sim_process.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;
using vemora::sim::testing::SimProcess;
using View = CrossViewMarks::View;
using vemora::inspector::testing::demo_lines;

namespace {

const fs::path DEMO = fs::path(VEMORA_DEMO_DIR);

// The demo object's lines with a blank line after every third one.
QString demo_text_with_blank_lines() {
  QString text;
  int n = 0;
  for (const auto& line : demo_lines()) {
    text += QString::fromStdString(line) + "\n";
    if (++n % 3 == 0) text += "\n";
  }
  return text;
}

// One window over its own simulator, layout file and program root; every
// address the window may ask points at the simulator.
struct Sim {
  QTemporaryDir dir;
  SimProcess sim;
  std::shared_ptr<testing::RecordingDialogs> dialogs = std::make_shared<testing::RecordingDialogs>();
  std::unique_ptr<VemoraGui> gui;

  explicit Sim(std::vector<std::string> args) : sim(std::move(args)) {
    for (const auto& [name, value] : testing::sim_service_addresses(testing::sim_base_url(sim)))
      ::setenv(name, value.c_str(), 1);
    ::setenv("VEMORA_ROOT", dir.path().toStdString().c_str(), 1);
    testing::clear_wamo_cache_variables();
    open_window();
  }
  void open_window() {
    gui.reset();
    gui = testing::open_shown_window(layout_file(), [&](VemoraGui& g) { g.parts().context.set_dialogs(dialogs); });
  }
  fs::path layout_file() const { return testing::layout_file_in(dir); }

  InspectorContext& context() { return gui->parts().context; }
  RunControl& run() { return gui->parts().run; }
  ResultTable& table() { return gui->parts().table; }
  CrossViewMarks& marks() { return gui->parts().marks; }
  QPlainTextEdit* input() { return gui->parts().input.text_view(); }
  QPlainTextEdit* output() { return marks().text_view(View::result); }
  const std::vector<vemora::WamoMatchRow>& rows() { return *run().rows(); }
  QLabel* footer() {
    for (QLabel* label : gui->findChildren<QLabel*>())
      if (label->property("empty").isValid()) return label;
    return nullptr;
  }

  bool run_text(const QString& text, int timeout_ms = 60000) {
    input()->setPlainText(text);
    QSignalSpy finished(&run(), &RunControl::run_finished);
    run()._start_query();
    return finished.wait(timeout_ms);
  }
  bool download(const QString& value, int timeout_ms = 60000) {
    QSignalSpy finished(&run(), &RunControl::run_finished);
    gui->parts().input.number_entry()->setEditText(value);
    gui->parts().object_download._download_object_data();
    return finished.wait(timeout_ms);
  }
  int winner_index() {
    for (std::size_t i = 0; i < rows().size(); ++i)
      if (rows()[i].is_discovery) return static_cast<int>(i);
    return -1;
  }
  int table_row_index() {
    const QModelIndex current = gui->parts().table.view()->currentIndex();
    return current.isValid() ? table().model().row_index_at(current.row()) : -1;
  }
  // A click on `line` (1-based) of a text view, as the user makes it.
  void click_line(QPlainTextEdit* view, int line) {
    view->setTextCursor(QTextCursor(view->document()->findBlockByNumber(line - 1)));
    view->ensureCursorVisible();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect().center() + QPoint(2, 0));
  }
  void click_table_row(int model_row) {
    QTreeView* tree = gui->parts().table.view();
    int column = 0;
    while (tree->isColumnHidden(column)) ++column;
    const QModelIndex index = table().model().index(model_row, column);
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
  }
};

// n distinct uploadable lines WAMO does not know, each followed by `filler`
// lines alternately of text and blank.
QString unknown_lines(int n, int filler) {
  const std::string model = demo_lines().front();
  QString text;
  for (int i = 0; i < n; ++i) {
    std::string line = model;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, "%06d", i);
    line.replace(0, 12, "     K99Z" + std::string(fraction).substr(2, 3));
    line.replace(26, 6, fraction);
    text += QString::fromStdString(line) + "\n";
    for (int k = 0; k < filler; ++k) text += k % 2 ? "\n" : "# note\n";
  }
  return text;
}

std::vector<std::string> demo_sim() { return {"--data", DEMO.string()}; }

}  // namespace

class CrossViewTest : public QObject {
  Q_OBJECT

 private slots:
  void filters_change_table_and_footer_and_survive_a_restart() {
    Sim w(demo_sim());
    QVERIFY(w.run_text(demo_text_with_blank_lines()));
    const int total = static_cast<int>(w.rows().size());
    int found = 0;
    int problems = 0;
    for (const auto& row : w.rows()) {
      found += row.source == "found";
      problems += _is_problem_row(row);
    }
    QCOMPARE(w.table().held_count(), total);
    QVERIFY2(w.footer()->text().contains(QString("Showing %1 of %2 rows (all rows)").arg(total).arg(found)),
             qPrintable(w.footer()->text()));

    // The menu stores the mode, saves the layout and asks for the filter.
    QVERIFY(w.context().has_feature("apply_table_filter"));
    _set_table_filter(w.context().settings(), "winner");
    w.gui->parts().layout._save_layout();
    QVERIFY(w.context().run_feature("apply_table_filter"));
    QCOMPARE(w.table().held_count(), 1);
    QVERIFY(w.table().model().rows()[static_cast<std::size_t>(w.table().model().row_index_at(0))].is_discovery);
    QVERIFY2(w.footer()->text().contains(QString("Showing 1 of %1 rows (winners)").arg(found)),
             qPrintable(w.footer()->text()));
    w.gui->parts().shell._set_ui_language("de");
    QVERIFY2(w.footer()->text().contains(QString("Zeige 1 von %1 Zeilen (Winner)").arg(found)),
             qPrintable(w.footer()->text()));
    w.gui->parts().shell._set_ui_language("en");

    // A filter that leaves no row still says which one is on.
    w.gui->parts().table_filter._set_table_filter("comet");
    QCOMPARE(w.table().held_count(), 0);
    QCOMPARE(w.footer()->text(), QString("No discovered object line loaded yet. | Showing 0 of %1 rows (comets) | "
                                         "Colors: same opposition = same color; gray = unknown; orange = winner; "
                                         "blue = current line")
                                     .arg(found));
    w.gui->parts().shell._set_ui_language("de");
    QVERIFY2(w.footer()->text().contains(QString("Zeige 0 von %1 Zeilen (Kometen)").arg(found)),
             qPrintable(w.footer()->text()));
    w.gui->parts().shell._set_ui_language("en");

    w.gui->parts().table_filter._set_table_filter("problem");
    QVERIFY(w.context().settings().problem_rows_only);
    QCOMPARE(w.table().held_count(), problems);

    // The mode comes back from the layout file and narrows the next run.
    w.gui->parts().table_filter._set_table_filter("winner");
    w.open_window();
    QCOMPARE(QString::fromStdString(w.context().settings().table_filter_mode), QString("winner"));
    QVERIFY(!w.context().settings().problem_rows_only);
    QVERIFY(w.run_text(demo_text_with_blank_lines()));
    QCOMPARE(w.table().held_count(), 1);
    QVERIFY2(w.footer()->text().contains("(winners)"), qPrintable(w.footer()->text()));

    // A clear leaves the footer without the filter's part.
    emit w.gui->parts().input.content_replaced();
    QVERIFY(w.gui->parts().table.footer().filter_status().isEmpty());
  }

  void interim_tables_pass_the_filter_too() {
    Sim w(demo_sim());
    // Slow batches, so the first batch's rows come back as an interim table.
    QVERIFY(w.sim.admin_post("/admin/fault", {{"kind", "delay"}, {"service", "wamo"}, {"delay_ms", 1500}, {"count", 3}}));
    _set_table_filter(w.context().settings(), "winner");
    int interim_displays = 0;
    int interim_held = 0;
    connect(&w.table(), &ResultTable::display_finished, this, [&] {
      if (w.run().result()) return;
      ++interim_displays;
      interim_held = std::max(interim_held, w.table().held_count());
    });
    QVERIFY(w.run_text(unknown_lines(2500, 0), 120000));
    QVERIFY(interim_displays >= 1);
    QCOMPARE(interim_held, 0);  // rows WAMO does not know are no winners
    QCOMPARE(w.table().held_count(), 0);
    _set_table_filter(w.context().settings(), "problem");
    QVERIFY(w.context().run_feature("apply_table_filter"));
    QCOMPARE(w.table().held_count(), 2500);  // and every one of them is a problem row
  }

  void output_click_selects_the_row_and_moves_the_input_cursor() {
    Sim w(demo_sim());
    QVERIFY(w.run_text(demo_text_with_blank_lines()));
    const auto& lines = w.run().row_lines();
    // A row late in the input, so blank lines lie before its line.
    int row = -1;
    for (std::size_t i = 0; i < lines.input_line_by_row.size(); ++i)
      if (lines.input_line_by_row[i] == 200) row = static_cast<int>(i);
    QVERIFY(row >= 0);
    const int result_line = lines.result_line_by_row[static_cast<std::size_t>(row)];
    w.click_line(w.output(), result_line);

    QCOMPARE(w.table_row_index(), row);
    const QTextCursor input_cursor = w.input()->textCursor();
    QCOMPARE(input_cursor.block().text().toStdString(), w.rows()[static_cast<std::size_t>(row)].input_line);
    QCOMPARE(input_cursor.blockNumber() + 1, 200 + 199 / 3);  // one blank line after every third
    QCOMPARE(input_cursor.positionInBlock(), 0);
    // The output's cursor stays on the clicked line; both views mark their current line.
    QCOMPARE(w.output()->textCursor().blockNumber() + 1, result_line);
    QCOMPARE(w.marks().marks(View::result)->current_line(), std::optional<int>(result_line));
    QCOMPARE(w.marks().marks(View::input)->current_line(), std::optional<int>(input_cursor.blockNumber() + 1));
    QCOMPARE(w.marks().marks(View::input)->line_background(input_cursor.blockNumber() + 1),
             QColor(CURRENT_LINE_BACKGROUND));

    // A click on the input line of another row goes the other way round.
    const int other = w.winner_index();
    const int other_input = *w.marks().input_view_line(other);
    w.click_line(w.input(), other_input);
    QCOMPARE(w.table_row_index(), other);
    QCOMPARE(w.output()->textCursor().blockNumber() + 1, lines.result_line_by_row[static_cast<std::size_t>(other)]);
    // A blank input line belongs to no row: only the input's own mark moves.
    w.click_line(w.input(), 4);
    QCOMPARE(w.marks().marks(View::input)->current_line(), std::optional<int>(4));
    QCOMPARE(w.table_row_index(), other);
    QVERIFY(w.gui->parts().run.has_results());  // marks and clicks are no edit of the input
  }

  void table_click_syncs_only_with_sync_on() {
    Sim w(demo_sim());
    // The ADES notice leads the output, one line above the result lines.
    testing::StubbedRunInput input(w.gui->parts().input);
    input.notice = "ADES -> obs80: 410 rows";
    w.run().read_input_from(input);
    QVERIFY(w.run_text(demo_text_with_blank_lines()));
    w.context().settings().sync_positions = false;
    w.input()->setTextCursor(QTextCursor(w.input()->document()->findBlockByNumber(0)));
    const int output_before = w.output()->textCursor().position();
    w.click_table_row(100);
    QCOMPARE(w.input()->textCursor().blockNumber(), 0);
    QCOMPARE(w.output()->textCursor().position(), output_before);
    QCOMPARE(w.marks().marks(View::input)->current_line(), std::nullopt);
    QCOMPARE(w.marks().marks(View::result)->current_line(), std::nullopt);
    // A click into a text view still marks that view's current line, and only there.
    w.click_line(w.output(), 7);
    QCOMPARE(w.marks().marks(View::result)->current_line(), std::optional<int>(7));
    QCOMPARE(w.marks().marks(View::input)->current_line(), std::nullopt);
    QCOMPARE(w.table_row_index(), w.table().model().row_index_at(100));

    w.context().settings().sync_positions = true;
    w.click_table_row(100);
    const int row = w.table().model().row_index_at(100);
    QCOMPARE(w.input()->textCursor().blockNumber() + 1, *w.marks().input_view_line(row));
    QCOMPARE(w.input()->textCursor().block().text().toStdString(), w.rows()[static_cast<std::size_t>(row)].input_line);
    QCOMPARE(w.output()->textCursor().blockNumber() + 1, *w.marks().result_view_line_of_row(row));
    QCOMPARE(w.output()->textCursor().block().text().toStdString(),
             _clean_status_line(w.rows()[static_cast<std::size_t>(row)]));
    QCOMPARE(w.table_row_index(), row);
    // The notice line belongs to no row.
    w.click_line(w.output(), 1);
    QCOMPARE(w.table_row_index(), row);
  }

  void winner_blinks_in_text_views_unless_filtered_out() {
    Sim w(demo_sim());
    QVERIFY(w.run_text(demo_text_with_blank_lines()));
    const int winner = w.winner_index();
    const int input_line = *w.marks().input_view_line(winner);
    const int output_line = *w.marks().result_view_line_of_row(winner);
    TextLineMarks* input = w.marks().marks(View::input);
    TextLineMarks* output = w.marks().marks(View::result);
    QCOMPARE(input->winner_lines(), std::vector<int>{input_line});
    QCOMPARE(output->winner_lines(), std::vector<int>{output_line});
    // Each phase is looked at once the table has switched to it, however
    // late a loaded machine lets its timer fire.
    QSignalSpy phases(&w.table(), &ResultTable::winner_phase_changed);
    std::set<QString> seen;
    for (int change = 0; change < 2; ++change) {
      const QColor expected = w.table().winner_phase() ? QColor(TEXT_WINNER_BACKGROUND) : QColor();
      QCOMPARE(input->line_background(input_line).name(), expected.name());
      QCOMPARE(output->line_background(output_line).isValid(), expected.isValid());
      seen.insert(expected.name());
      QVERIFY(phases.wait(10000));
    }
    QCOMPARE(seen, (std::set<QString>{QColor(TEXT_WINNER_BACKGROUND).name(), QColor().name()}));

    // Every line carries its row's colour; starred lines are bold.
    const auto& row = w.rows()[static_cast<std::size_t>(winner)];
    const auto mark = input->line_mark(input_line);
    QVERIFY(mark);
    QCOMPARE(QString::fromStdString(mark->color), QString(opposition_color(row.opposition_no)));
    QCOMPARE(mark->star, _row_has_star(row));
    QCOMPARE(output->line_mark(output_line)->color, mark->color);
    QVERIFY(!input->line_mark(4));  // a blank line

    // Close losers are no winners: the winner leaves the table and stops blinking here too.
    w.gui->parts().table_filter._set_table_filter("close_loser");
    QVERIFY(input->winner_lines().empty());
    QVERIFY(output->winner_lines().empty());
    // The table holds no winner now, and the views light a winner line only
    // while it does, in either phase.
    QCOMPARE(w.table().winner_count(), 0);
    QVERIFY(!input->line_background(input_line).isValid());
    QVERIFY(!output->line_background(output_line).isValid());
    w.gui->parts().table_filter._set_table_filter("all");
  }

  void original_output_view_gets_winner_and_current_line() {
    Sim w(demo_sim());
    QVERIFY(w.run_text(demo_text_with_blank_lines()));
    // The real "View WAMO Output" window hands its view over when it fills.
    QVERIFY(w.gui->parts().context.run_feature("original_output"));
    QVERIFY(w.gui->parts().original_output.text_view());
    QCOMPARE(w.marks().marks(View::original)->view(), w.gui->parts().original_output.text_view());
    const int winner = w.winner_index();
    const int line = *w.marks().original_view_line_of_row(winner);
    QCOMPARE(w.marks().marks(View::original)->winner_lines(), std::vector<int>{line});
    QVERIFY(!w.marks().marks(View::original)->line_mark(line));  // no colours there
    w.gui->parts().position_sync._sync_to_row_index(winner, "table");
    QCOMPARE(w.marks().marks(View::original)->current_line(), std::optional<int>(line));
    QCOMPARE(w.marks().marks(View::original)->line_background(line), QColor(CURRENT_LINE_BACKGROUND));
  }

  void discoverer_check_blinks_when_the_page_names_another_station() {
    // Object 2002: WAMO's winner observed from 703; the page credits F51,
    // which observed later that day. The names come from the observatory list.
    Sim w({"--data", std::string(VEMORA_TEST_DATA_DIR) + "/compare/sim"});
    QVERIFY(w.download("2002"));
    DiscovererCheck& check = w.gui->parts().discoverer_check;
    QVERIFY(check.blinking());
    const int winner = w.winner_index();
    QCOMPARE(QString::fromStdString(w.rows()[static_cast<std::size_t>(winner)].station), QString("703"));
    const QString day = QString::fromStdString(wamo_observation_day(w.rows()[static_cast<std::size_t>(winner)]));
    const QString mpc = QString::fromStdString(check.payload()->mpc_text);
    QVERIFY2(mpc.startsWith("MPC: " + day + " / F51"), qPrintable(mpc));
    QCOMPARE(QString::fromStdString(check.payload()->wamo_text), "WAMO: " + day + " / 703");
    QVERIFY(check.hover_text().startsWith("MPC and WAMO do not agree on the discoverer.\nMPC: date " + day));
    QCOMPARE(check.hover_text().split('\n').size(), 5);
    QCOMPARE(w.footer()->text(), mpc);
    QVERIFY(w.footer()->styleSheet().contains("#c00000"));
    // Each text holds the footer for two seconds, so neither can be missed;
    // a loaded machine may only be late with the switch.
    QTRY_COMPARE_WITH_TIMEOUT(w.footer()->text(), "WAMO: " + day + " / 703", 15000);
    QTRY_COMPARE_WITH_TIMEOUT(w.footer()->text(), mpc, 15000);

    // The clear of the next run stops it and gives the footer its colours back.
    w.gui->parts().run._clear_result_outputs();
    QVERIFY(!check.blinking());
    QVERIFY(check.hover_text().isEmpty());
    QVERIFY(!w.footer()->styleSheet().contains("#c00000"));
  }

  void discoverer_check_stays_quiet_when_page_and_winner_agree() {
    Sim w(demo_sim());
    QVERIFY(w.download("2024 PT5"));
    QVERIFY(!w.gui->parts().input.source_page().empty());
    QVERIFY(w.winner_index() >= 0);
    QVERIFY(!w.gui->parts().discoverer_check.blinking());
    QVERIFY(!w.footer()->styleSheet().contains("#c00000"));
    QVERIFY2(w.footer()->text().startsWith("Discovered at Sutherland"), qPrintable(w.footer()->text()));
  }

  // What the window says about a downloaded object goes when its lines go:
  // here a file of another object replaces them.
  void sentences_about_an_object_go_when_a_file_replaces_its_lines() {
    Sim w({"--data", std::string(VEMORA_TEST_DATA_DIR) + "/compare/sim"});
    QVERIFY(w.download("2002"));
    QVERIFY(w.gui->parts().discoverer_check.blinking());
    QVERIFY(!w.gui->parts().input.discovered_line().isEmpty());
    QVERIFY(!w.gui->parts().input.source_page().empty());

    QSignalSpy finished(&w.run(), &RunControl::run_finished);
    w.gui->parts().input.file_entry()->setEditText(QString::fromStdString((DEMO / "NEOs.jl_2024BX1.txt").string()));
    w.gui->parts().file_load._load_file();
    QVERIFY(finished.wait(60000));
    QVERIFY(w.dialogs->shown.empty());
    QVERIFY(w.rows().front().input_line.find("K24B01X") != std::string::npos);
    QVERIFY(w.gui->parts().input.discovered_line().isEmpty());
    QVERIFY(w.gui->parts().input.source_page().empty());
    QVERIFY(w.gui->parts().mpec.state().extra_info.empty());
    QVERIFY(!w.gui->parts().discoverer_check.blinking());
    QVERIFY(w.gui->parts().discoverer_check.hover_text().isEmpty());
    QVERIFY(!w.footer()->styleSheet().contains("#c00000"));
    QVERIFY2(w.footer()->text().startsWith("No discovered object line loaded yet. | Showing "),
             qPrintable(w.footer()->text()));
  }

  // The same when the user's paste leaves none of them; while one is left,
  // the sentence stays.
  void discovery_sentence_stays_while_one_of_its_lines_is_left() {
    Sim w(demo_sim());
    QVERIFY(w.download("2024 PT5"));
    const QString sentence("Discovered at Sutherland on 2024-08-07 by ATLAS-South Africa.");
    QVERIFY2(w.footer()->text().startsWith(sentence), qPrintable(w.footer()->text()));
    std::ifstream other(DEMO / "NEOs.jl_2024BX1.txt", std::ios::binary);
    const QString bx1 = QString::fromStdString(std::string(std::istreambuf_iterator<char>(other), {}));

    QApplication::clipboard()->setText(bx1.section('\n', 0, 0) + "\n");
    w.input()->moveCursor(QTextCursor::End);
    w.input()->paste();
    // The lines become "manual" in the same step that looks for the object's lines.
    QVERIFY(QTest::qWaitFor([&] { return w.gui->parts().input.origins().kinds.front() == "manual"; }, 30000));
    QCOMPARE(w.gui->parts().input.discovered_line(), sentence);
    QVERIFY(!w.gui->parts().input.source_page().empty());

    QApplication::clipboard()->setText(bx1);
    w.input()->selectAll();
    w.input()->paste();
    QVERIFY(QTest::qWaitFor([&] { return w.gui->parts().input.discovered_line().isEmpty(); }, 30000));
    QVERIFY(w.gui->parts().input.source_page().empty());
    QCOMPARE(w.footer()->text(), QString("No discovered object line loaded yet."));
  }

  // Marks on 5000 rows are laid for every row; a click in a 100,000-line
  // input finds its row. How long each took is printed.
  void marks_and_sync_stay_fast_on_large_inputs() {
    Sim w(demo_sim());
    // 5000 distinct lines WAMO does not know, each followed by 19 lines of text.
    QVERIFY(w.run_text(unknown_lines(5000, 19), 240000));
    QCOMPARE(w.input()->document()->blockCount(), 100001);
    QCOMPARE(w.rows().size(), size_t(5000));

    QElapsedTimer timer;
    w.marks().marks(View::input)->clear_line_marks();
    w.marks().marks(View::result)->clear_line_marks();
    timer.start();
    w.marks()._apply_row_highlights();
    const qint64 apply_ms = timer.elapsed();
    timer.restart();
    w.marks()._apply_row_highlights();
    const qint64 again_ms = timer.elapsed();
    QVERIFY(w.marks().marks(View::input)->line_mark(99981));

    const auto& lines = w.run().row_lines();
    // The notes count among the non-empty lines: the last observation is the last line any row has.
    const int last = static_cast<int>(std::max_element(lines.input_line_by_row.begin(), lines.input_line_by_row.end()) -
                                      lines.input_line_by_row.begin());
    QCOMPARE(lines.input_line_by_row[static_cast<std::size_t>(last)], 4999 * 11 + 1);
    timer.restart();
    w.click_line(w.input(), 99981);
    const qint64 first_click_ms = timer.elapsed();
    timer.restart();
    w.click_line(w.input(), 99961);
    const qint64 click_ms = timer.elapsed();
    QCOMPARE(w.marks().marks(View::input)->current_line(), std::optional<int>(99961));
    QCOMPARE(w.marks().row_index_at_input_line(99981), std::optional<int>(last));

    // The output holds 2000 result lines and a note on the rest, which is no row's line.
    // The output is written a chunk at a time; its last chunk brings the mark.
    QTRY_VERIFY_WITH_TIMEOUT(w.marks().marks(View::result)->line_mark(2000), 60000);
    QVERIFY(w.output()->document()->blockCount() > 2001);
    QVERIFY(!w.marks().marks(View::result)->line_mark(2001));
    QCOMPARE(w.marks().row_index_at_result_line(2001), std::nullopt);
    // The figures are reported, not asserted: a machine under load may take
    // any time, and a timing is no test.
    qInfo("marks on 5000 rows: %lld ms, the same marks again: %lld ms; sync click in a 100001-line input: first %lld "
          "ms, next %lld ms",
          apply_ms, again_ms, first_click_ms, click_ms);
  }
};

VEMORA_REGISTER_TEST(CrossViewTest);
#include "cross_view_test.moc"
