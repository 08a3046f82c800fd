// SPDX-License-Identifier: BSD-3-Clause
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include <QComboBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QMenu>
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTreeView>

#include "engine/formats/obs80.h"
#include "inspector/context/dialogs.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/run/result_lines.h"
#include "inspector/core/table/cell_values.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/input/input_panel.h"
#include "inspector/run/run_control.h"
#include "inspector/table/result_table.h"
#include "inspector/timeline/timeline_view.h"
#include "inspector/timeline/timeline_window.h"
#include "inspector/vemora_gui.h"
#include "inspector/workspace/floating_panel.h"
#include "tests/inspector/core/result_rows.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"
#include "tests/sim/sim_process.h"

using namespace vemora::inspector;
using vemora::inspector::testing::demo_lines;
using vemora::inspector::testing::EnvScope;
using vemora::inspector::testing::RecordingDialogs;
namespace fs = std::filesystem;
using vemora::sim::testing::SimProcess;

namespace {

// Runs the whole inspector window against a simulator process and checks what a run leaves behind:
// table, status text, boxes, panel titles and timeline. Most tests build a SimWindow, set the
// input, start a query and wait for run_finished; some first make the simulator slow or failing,
// or swap the run's input or workflow for their own. The last test starts the program as a
// separate process to time its exit. Numbers such as 410 rows and one winner come from the demo
// data.
const fs::path DEMO = VEMORA_DEMO_DIR;

// n distinct uploadable lines WAMO does not know: every one becomes a row.
std::vector<std::string> unknown_lines(int n) {
  // A real demo line serves as the pattern, so that all columns not replaced below stay valid
  // obs80.
  const std::string model = demo_lines().front();
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) {
    std::string line = model;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, "%06d", i);
    // Fills the first 12 columns: nine fixed characters and three digits of the counter. For i =
    // 1234 the fraction is "001234" and the designation ends in "123". Ten neighbouring lines
    // therefore share a designation, and only the time below tells them apart.
    line.replace(0, 12, "     K99Z" + std::string(fraction).substr(2, 3));
    // Columns 27 to 32 are the six decimals of the day. They hold the full counter, which makes
    // each line distinct. The replacement is as long as what it replaces, so the columns behind it
    // do not move.
    line.replace(26, 6, fraction);
    lines.push_back(line);
  }
  return lines;
}

QString joined(const std::vector<std::string>& lines) {
  QString text;
  for (const auto& line : lines) text += QString::fromStdString(line) + "\n";
  return text;
}

// A shown window with its own simulator, program root and recorded boxes. The order of the members
// matters: the environment values are built from the simulator's port and the directory's path, so
// those two come first. `gui` comes last and is destroyed first, while the simulator, the
// variables and the directory it may still use are there.
struct SimWindow {
  QTemporaryDir dir;
  SimProcess sim;
  EnvScope url;
  EnvScope site;
  EnvScope root;
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
  std::unique_ptr<VemoraGui> gui;

  explicit SimWindow(std::function<void(const fs::path&)> before_window = {})
      : sim({"--data", DEMO.string()}),
        url("VEMORA_WAMO_URL", "http://127.0.0.1:" + std::to_string(sim.port()) + "/api/wamo"),
        // The observatory list for the station-local nights.
        site("VEMORA_MPC_URL", "http://127.0.0.1:" + std::to_string(sim.port())),
        root("VEMORA_ROOT", dir.path().toStdString()) {
    // Cache settings from the shell that started the tests would otherwise decide whether answers
    // come from the simulator or from a database.
    for (const char* name : {"WAMO_CACHE_DB", "WAMO_ENABLE_CACHE", "WAMO_DISABLE_CACHE"}) ::unsetenv(name);
    // Runs when VEMORA_ROOT is already set but the window does not exist yet, the one moment to
    // put files in place that the window looks for as it starts.
    if (before_window) before_window(fs::path(dir.path().toStdString()));
    gui = std::make_unique<VemoraGui>(std::vector<LayoutLocation>{{fs::path(dir.path().toStdString()) / "layout.json", true}});
    gui->parts().context.set_dialogs(dialogs);
    // Set up before show(), so that a layout restored during that call is recorded too. The wait
    // below is then skipped, as it would be for a signal that has already come.
    QSignalSpy restored(&gui->parts().context, &InspectorContext::layout_restored);
    gui->show();
    // A loaded machine may take its time; the wait ends when the layout is in place.
    if (restored.isEmpty()) restored.wait(30000);
  }
  RunControl& run() { return gui->parts().run; }
  ResultTable& table() { return gui->parts().table; }
  // Takes the first read-only text editor found below the window; the input's editor is writable
  // and so passed over. A further read-only QPlainTextEdit in the window could change which text
  // the tests read.
  QString result_text() const {
    for (auto* edit : gui->findChildren<QPlainTextEdit*>())
      if (edit->isReadOnly()) return edit->toPlainText();
    return {};
  }
  bool start_and_wait(const QString& input, int timeout_ms = 60000) {
    gui->parts().input.text_view()->setPlainText(input);
    // The spy has to exist before the query starts, or a quick finish could be missed. The wait
    // keeps the event loop going, which the window needs to show the results; false means that no
    // run_finished came in time.
    QSignalSpy finished(&run(), &RunControl::run_finished);
    run()._start_query();
    return finished.wait(timeout_ms);
  }
  // Tells the simulator to misbehave for a number of requests to one service: `count` says how
  // many, `kind` whether they are slow or fail. Set it before the run it is meant for.
  void fault(const nlohmann::json& settings) {
    auto res = sim.admin_post("/admin/fault", settings);
    QVERIFY(res && res->status == 200);
  }
};

}  // namespace

class RunControlTest : public QObject {
  Q_OBJECT

 private slots:
  void demo_object_runs_to_a_marked_table() {
    SimWindow w;
    QVERIFY(w.start_and_wait(joined(demo_lines())));
    const vemora::WamoRunResult* result = w.run().result();
    QVERIFY(result);
    QCOMPARE(result->rows.size(), size_t(410));
    QCOMPARE(w.table().held_count(), 410);
    QCOMPARE(w.table().model().rowCount(), 410);
    QVERIFY(w.dialogs->shown.empty());

    // Exactly one winner, at M22, marked and blinking.
    QCOMPARE(w.table().winner_count(), 1);
    int winner_model_row = -1;
    for (int r = 0; r < w.table().model().rowCount(); ++r) {
      // The table's order and the result's order are separate. row_index_at turns a position in
      // the table into an index into rows(), and each lookup of a row by its place in the table
      // has to go through it.
      const auto& row = w.table().model().rows()[static_cast<size_t>(w.table().model().row_index_at(r))];
      if (row.is_discovery) winner_model_row = r;
    }
    QVERIFY(winner_model_row >= 0);
    // Reads the winner at the position found above. That position is valid only until the table is
    // sorted, so this is used before the header clicks further down and not after them.
    auto cell = [&](const char* column, int role = Qt::DisplayRole) {
      return w.table().model().data(w.table().model().index(winner_model_row, table_column_index(column)), role);
    };
    QCOMPARE(cell("station").toString(), QString("M22"));
    QCOMPARE(cell("is_discovery").toString(), QString("yes"));
    // The blink's next step, waited for: a fixed wait may see two steps
    // (the colour back where it was) when the machine is slow.
    QSignalSpy phase(&w.table(), &ResultTable::winner_phase_changed);
    const bool first_phase = w.table().winner_phase();
    const QColor first = cell("station", Qt::BackgroundRole).value<QColor>();
    QVERIFY(first == QColor("#ffb000") || first == QColor("#fff2b3"));
    QVERIFY(phase.wait(10000));
    // The signal carries the new phase. Checking it as well as the colour shows that the step went
    // to the other phase and did not announce the old one again.
    QCOMPARE(phase.takeFirst().at(0).toBool(), !first_phase);
    QVERIFY(cell("station", Qt::BackgroundRole).value<QColor>() != first);

    // One clean status line per row, in input order.
    const QStringList text = w.result_text().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(text.size(), 410);
    // Rows need not be in input order, so the row of the first status line is searched for: if
    // result_line_by_row holds 1 at index 7, then rows[7] must give the first line of text.
    QCOMPARE(text.front(), QString::fromStdString(_clean_status_line(result->rows[static_cast<size_t>(
                               std::find(w.run().row_lines().result_line_by_row.begin(),
                                         w.run().row_lines().result_line_by_row.end(), 1) -
                               w.run().row_lines().result_line_by_row.begin())])));
    QCOMPARE(w.table().winner_result_lines().size(), size_t(1));

    // Panel titles carry the counts.
    QCOMPARE(w.run()._found_return_count(), result->matched_count);
    QVERIFY(result->matched_count > 0);
    auto title = [&](const char* key) {
      return static_cast<FloatingPanel*>(w.gui->parts().workspace.panel(key))->title_label()->text();
    };
    QVERIFY2(title("wamo_result_window").endsWith(QString("(%1 valid returns)").arg(result->matched_count)),
             qPrintable(title("wamo_result_window")));
    QVERIFY2(title("output_window").contains("1 object"), qPrintable(title("output_window")));

    // A header click sorts, a second one reverses.
    w.table()._sort_table("delta");
    // Dereferences the difference without a test, so it is meant for rows that have one. The
    // position is mapped anew on each call, so the same lambda serves both sort directions.
    auto delta_of = [&](int model_row) {
      return *vemora::inspector::_delta_seconds(
          w.table().model().rows()[static_cast<size_t>(w.table().model().row_index_at(model_row))]);
    };
    QVERIFY(delta_of(0) <= delta_of(409));
    w.table()._sort_table("delta");
    QVERIFY(delta_of(0) >= delta_of(409));
    // The two checks before this would also pass if all differences were equal; the strict one
    // makes sure that the order really was reversed.
    QVERIFY(delta_of(0) > delta_of(409));

    // CSV export holds the visible columns and every held row.
    const QString csv_path = QString::fromStdString((fs::path(w.dir.path().toStdString()) / "table.csv").string());
    // Replaces the file dialog, which would wait for a user, with a fixed path.
    w.table().save_file_name = [&](QWidget*, const QString&) { return csv_path; };
    w.table()._save_table();
    std::ifstream in(csv_path.toStdString(), std::ios::binary);
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One line of headings and 410 rows, each ended by a newline.
    QCOMPARE(std::count(csv.begin(), csv.end(), '\n'), 411L);
    // Only the beginning is compared, which fixes the first columns and their order. "source"
    // follows "delta" directly because the MPEC difference, which would sit between them, is
    // hidden as long as no issue time is known.
    QVERIFY(csv.rfind("observation_utc,submission_utc,observation_night,delta,source,", 0) == 0);
    QCOMPARE(w.dialogs->shown.back().title, QString("Saved"));

    // The timeline window from the Window menu draws the same rows, and a
    // click on its winner mark selects the winner's line in the table.
    QAction* entry = nullptr;
    // Finds the entry by its English text, as a user would; the window still has its first
    // language here. Menu bar entries without a menu give an empty list.
    for (QAction* menu : w.gui->menuBar()->actions()) {
      for (QAction* action : menu->menu() ? menu->menu()->actions() : QList<QAction*>{})
        if (action->text() == "Discovery timeline") entry = action;
    }
    QVERIFY(entry);
    entry->trigger();
    vemora::inspector::TimelineView* view = w.gui->parts().timeline.view();
    QVERIFY(view);
    std::size_t marks = 0;
    // Points into the view's own model, so it is good only while that model is not rebuilt. The
    // row number is copied out before the click for that reason.
    const vemora::timeline::TimelineMark* winner = nullptr;
    for (const auto& panel : view->model().panels) {
      for (const auto& mark : panel.marks) {
        ++marks;
        if (mark.kind == vemora::timeline::MarkKind::winner) winner = &mark;
      }
    }
    QCOMPARE(marks, size_t(410));
    QVERIFY(winner);
    const int winner_row = static_cast<int>(winner->row);
    QVERIFY(result->rows[winner->row].is_discovery);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(static_cast<int>(winner->x), static_cast<int>(winner->y)));
    const QModelIndex current = w.gui->parts().table.view()->currentIndex();
    QVERIFY(current.isValid());
    // The selected position goes back through row_index_at, because the table is still sorted by
    // delta and the winner is no longer where it was found at first.
    QCOMPARE(w.table().model().row_index_at(current.row()), winner_row);
  }

  void ades_notice_leads_and_winner_lines_stay_on_their_rows() {
    SimWindow w;
    // Stands in for the input panel, so that a test can give the run a notice or lines of its own;
    // here only the notice is set and the lines still come from the text view.
    testing::StubbedRunInput input(w.gui->parts().input);
    input.notice = "ADES -> obs80: 410 rows";
    w.run().read_input_from(input);
    QVERIFY(w.start_and_wait(joined(demo_lines())));
    const QStringList text = w.result_text().split('\n', Qt::SkipEmptyParts);
    // The notice and 410 status lines.
    QCOMPARE(text.size(), 411);
    QCOMPARE(text.front(), QString("ADES -> obs80: 410 rows"));
    // The winner's line number, one past the notice, is its own status line.
    const auto& rows = *w.run().rows();
    int winner = -1;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].is_discovery) winner = static_cast<int>(i);
    QVERIFY(winner >= 0);
    const int line = w.table().winner_result_lines().front();
    QCOMPARE(text[line], QString::fromStdString(_clean_status_line(rows[static_cast<size_t>(winner)])));
  }

  void many_result_lines_are_cut_with_a_note_and_interim_tables_show() {
    SimWindow w;
    // Three slow batches, so the first batch's rows come back as an interim table.
    w.fault({{"kind", "delay"}, {"service", "wamo"}, {"delay_ms", 1500}, {"count", 3}});
    int interim_rows = 0;
    // result() is null until the run has ended, so rows inserted before that belong to an interim
    // table. The largest number held is kept, since an insertion can also report a smaller state.
    QObject::connect(&w.table().model(), &QAbstractItemModel::rowsInserted, [&] {
      if (!w.run().result()) interim_rows = std::max(interim_rows, w.table().held_count());
    });
    // 2500 lines go out as batches of 1000, 1000 and 500, one for each of the three delays set
    // above; an interim table can thus hold 1000, 2000 or 2500 rows.
    QVERIFY(w.start_and_wait(joined(unknown_lines(2500))));
    // One interim table at least; a slow machine may show a later batch's too,
    // up to the third, when its end and the run's end fall into separate ticks.
    QVERIFY2(interim_rows == 1000 || interim_rows == 2000 || interim_rows == 2500,
             qPrintable(QString::number(interim_rows)));
    QCOMPARE(w.run().rows()->size(), size_t(2500));
    // 2000 status lines and the note that the rest was cut. Polled, because the text may still be
    // filling when run_finished arrives.
    QTRY_VERIFY_WITH_TIMEOUT(w.result_text().split('\n', Qt::SkipEmptyParts).size() == 2001, 10000);
    const QStringList text = w.result_text().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(text.back(), QString("... WAMO output window shows 2000 of 2500 rows. The complete original output is "
                                  "available through 'View WAMO Output'."));
    // The limit applies to the window's text only; the complete output is still kept line by line.
    QVERIFY(w.run()._get_original_output_lines().size() >= 2500);
    // The table holds all rows but renders the first 1000 in chunks.
    QCOMPARE(w.table().held_count(), 2500);
    QVERIFY(w.table().truncated());
    QTRY_COMPARE_WITH_TIMEOUT(w.table().model().rowCount(), 1000, 10000);
  }

  void engine_error_with_an_empty_trace() {
    SimWindow w;
    // An exception with an empty message would give an empty box. The run has to put its own text
    // in the box and in the output instead.
    w.run().workflow = [](const std::vector<std::string>&, vemora::IdentifierList&&,
                          const vemora::WorkflowOptions&) -> vemora::WamoRunResult { throw std::runtime_error(""); };
    QVERIFY(w.start_and_wait(joined(demo_lines())));
    QCOMPARE(w.dialogs->shown.size(), size_t(1));
    QCOMPARE(w.dialogs->shown[0].title, QString("WAMO error"));
    QCOMPARE(w.dialogs->shown[0].text, QString("Unknown WAMO error."));
    QCOMPARE(w.result_text(), QString("Unknown WAMO error.\n"));
    // The window stays usable: the next run works.
    w.run().workflow = vemora::run_wamo_request;
    QVERIFY(w.start_and_wait(joined(demo_lines())));
    QCOMPARE(w.table().held_count(), 410);
  }

  // Run pressed when a run has been shown as finished but its thread is
  // still winding down (letting go of what it held) is a new run, not a
  // second one while another is running.
  void run_pressed_while_the_last_run_winds_down_starts() {
    // Shared by the test and the worker through a shared_ptr, so it lives until the last of them
    // lets go. `window_thread` is the thread that creates the gate, which here is the test's own.
    struct Gate {
      std::mutex mutex;
      std::condition_variable opened;
      bool open = false;
      std::thread::id window_thread = std::this_thread::get_id();
    };
    // The engine's copy of it holds the worker's thread at its end until the gate opens.
    struct HeldAtItsEnd {
      std::shared_ptr<Gate> gate;
      vemora::WamoRunResult operator()(const std::vector<std::string>& lines, vemora::IdentifierList&& ids,
                                       const vemora::WorkflowOptions& options) const {
        return vemora::run_wamo_request(lines, std::move(ids), options);
      }
      // Copies of the workflow are also destroyed on the window's thread, for instance when
      // another one is assigned. Those must not wait: only that thread opens the gate, and it
      // would block itself for good.
      ~HeldAtItsEnd() {
        if (!gate || std::this_thread::get_id() == gate->window_thread) return;
        std::unique_lock lock(gate->mutex);
        // The condition is checked before sleeping, so a gate that was opened earlier lets the
        // worker through at once.
        gate->opened.wait(lock, [this] { return gate->open; });
      }
    };
    auto gate = std::make_shared<Gate>();
    // `open` is set under the mutex, so that a worker between its check and its sleep cannot miss
    // the notification.
    auto open_gate = [gate] {
      {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
      }
      gate->opened.notify_all();
    };
    SimWindow w;
    w.run().workflow = HeldAtItsEnd{gate};
    const bool first = w.start_and_wait(joined(demo_lines()));
    // A failed QVERIFY leaves the test on the spot. The gate is opened first, or the worker would
    // stay held while the window is being torn down.
    if (!first) open_gate();
    QVERIFY(first);
    // Noted now and checked only after the gate is open, for the same reason. If it is false, the
    // worker had already ended and the test did not reach the state it is about.
    const bool held = w.run().worker_alive();
    w.run().workflow = vemora::run_wamo_request;
    const std::size_t boxes = w.dialogs->shown.size();
    QSignalSpy finished(&w.run(), &RunControl::run_finished);
    w.run()._start_query();
    open_gate();
    QVERIFY(held);
    // No new box means that the second press was not refused with "already running"; generation 2
    // below shows that it counted as a run of its own.
    QCOMPARE(w.dialogs->shown.size(), boxes);
    QCOMPARE(w.run().generation(), 2);
    QVERIFY(finished.wait(60000));
    QCOMPARE(w.table().held_count(), 410);
  }

  void start_refusals() {
    SimWindow w;
    // A comment line and a blank one: the text is not empty, but it holds no observation to send.
    w.gui->parts().input.text_view()->setPlainText("# header only\n\n");
    w.run()._start_query();
    // The generation counts started runs, so a refused start must leave it alone.
    QCOMPARE(w.run().generation(), 0);
    QCOMPARE(w.dialogs->shown.back().text, QString("Please enter at least one obs80 line."));

    // The slow answer keeps the first run busy while the second press follows directly after it.
    w.fault({{"kind", "delay"}, {"service", "wamo"}, {"delay_ms", 1500}, {"count", 1}});
    QSignalSpy finished(&w.run(), &RunControl::run_finished);
    w.gui->parts().input.text_view()->setPlainText(joined(demo_lines()));
    w.run()._start_query();
    w.run()._start_query();
    QCOMPARE(w.dialogs->shown.back().text, QString("WAMO is already running."));
    QCOMPARE(w.run().generation(), 1);
    QVERIFY(finished.wait(60000));
    QCOMPARE(w.table().held_count(), 410);
  }

  void language_switch_during_a_run_and_after_it() {
    SimWindow w;
    w.fault({{"kind", "delay"}, {"service", "wamo"}, {"delay_ms", 1500}, {"count", 1}});
    QSignalSpy finished(&w.run(), &RunControl::run_finished);
    w.gui->parts().input.text_view()->setPlainText(joined(demo_lines()));
    w.run()._start_query();
    // Lets the run get under way, so that the language changes within the 1.5 s in which the
    // answer is held back.
    QTest::qWait(300);
    w.gui->parts().shell._toggle_language();
    // On a slow machine the run may have ended already.
    QVERIFY(!finished.isEmpty() || finished.wait(60000));
    // The finished table holds the result's own rows, in German.
    ResultTableModel& model = w.table().model();
    // Compares addresses, not contents: the table must share the rows of the result. A table still
    // holding translated copies or interim rows would show the same numbers and fail only here.
    QCOMPARE(model.shared_rows().get(), &w.run().result()->rows);
    QCOMPARE(w.table().held_count(), 410);
    const int discovery = table_column_index("is_discovery");
    const int margin = table_column_index("discovery_margin");
    // Searches for the winner on each call instead of keeping its position, so it stays right when
    // the table is filled again after a switch.
    auto winner_cell = [&] {
      for (int r = 0; r < model.rowCount(); ++r)
        if (model.rows()[static_cast<size_t>(model.row_index_at(r))].is_discovery)
          return model.data(model.index(r, discovery)).toString();
      return QString();
    };
    QCOMPARE(winner_cell(), QString("ja"));
    QCOMPARE(model.headerData(discovery, Qt::Horizontal).toString(), QString("Entdeckung"));
    // After a switch both sets of heading tooltips come from the text table.
    QCOMPARE(model.headerData(margin, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QString("Abstand zum nächsten entscheidenden Kandidaten; !!!/!!/! markieren knappe Verlierer; Klick "
                     "sortiert die Spalte."));
    QVERIFY(w.result_text().split('\n', Qt::SkipEmptyParts).size() == 410);

    w.gui->parts().shell._toggle_language();
    QCOMPARE(winner_cell(), QString("yes"));
    QCOMPARE(model.headerData(discovery, Qt::Horizontal).toString(), QString("Discovery"));
    QCOMPARE(model.headerData(margin, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QString("Time distance to the next decisive candidate; !!!/!!/! mark close losers; click to sort this "
                     "column."));
    QCOMPARE(model.headerData(discovery, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QString("Yes/No by MPC rule: earliest timetag per opposition."));
    QCOMPARE(w.table().held_count(), 410);
  }

  void a_file_loaded_during_a_run_replaces_the_run() {
    SimWindow w;
    // Two seconds, so that the first run is surely still waiting when the file is loaded; the wait
    // at the end of the test is chosen to be longer than this.
    w.fault({{"kind", "delay"}, {"service", "wamo"}, {"delay_ms", 2000}, {"count", 1}});
    w.gui->parts().input.text_view()->setPlainText(joined(demo_lines()));
    w.run()._start_query();
    QVERIFY(w.run().worker_alive());
    const fs::path file = fs::path(w.dir.path().toStdString()) / "three.txt";
    {
      // The block closes the stream, so all three lines are on disk before the window reads the
      // file.
      std::ofstream out(file);
      for (size_t i = 0; i < 3; ++i) out << demo_lines()[i] << "\n";
    }
    // Created while the first run is still going, so it would count that one's end too. Exactly
    // one signal means that the dropped run never reported itself as finished.
    QSignalSpy finished(&w.run(), &RunControl::run_finished);
    w.gui->parts().input.file_entry()->setEditText(QString::fromStdString(file.string()));
    w.gui->parts().file_load._load_file();
    // The user agreed to drop the running analysis; the file's own run follows.
    QCOMPARE(w.dialogs->shown.front().kind, QString("question"));
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!w.dialogs->any_text("WAMO is already running."));
    QCOMPARE(w.run().result()->rows.size(), size_t(3));
    QCOMPARE(w.table().held_count(), 3);
    QCOMPARE(w.result_text().split('\n', Qt::SkipEmptyParts).size(), 3);
    // Nothing of the dropped run turns up later.
    QTest::qWait(2500);
    // The 2.5 s just waited are longer than the 2 s delay, so the dropped run's answer has had
    // time to arrive, and must have been ignored.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(w.table().held_count(), 3);
  }

  void unreadable_input_gives_an_input_error() {
    SimWindow w;
    testing::StubbedRunInput input(w.gui->parts().input);
    // Reading the input fails before anything is sent. The run has to turn the exception into a
    // box and stay unstarted, hence generation 0 below.
    input.lines = []() -> std::vector<std::string> { throw std::ios_base::failure("input.txt: unreadable"); };
    w.run().read_input_from(input);
    w.run()._start_query();
    QCOMPARE(w.dialogs->shown.size(), size_t(1));
    QCOMPARE(w.dialogs->shown[0].kind, QString("error"));
    QCOMPARE(w.dialogs->shown[0].title, QString("Input error"));
    // Only the start is compared, because the standard library may add its own words for the error
    // code to the message.
    QVERIFY(w.dialogs->shown[0].text.startsWith("input.txt: unreadable"));
    QCOMPARE(w.run().generation(), 0);
    QVERIFY(!w.gui->parts().run.running());
  }

  void several_winners_blink_and_the_stripe_leads() {
    using namespace vemora::inspector::testing;
    SimWindow w;
    auto rows = std::make_shared<std::vector<vemora::WamoMatchRow>>();
    rows->push_back(found_row("2024 AA1", utc(2024, 8, 7, 1), true));
    rows->push_back(found_row("2024 AA1", utc(2024, 8, 7, 3)));
    rows->push_back(found_row("2024 BB2", utc(2024, 8, 8, 1), true, "G96"));
    rows->push_back(found_row("2024 BB2", utc(2024, 8, 8, 2), false, "G96"));
    RowLines lines{{1, 2, 3, 4}, {1, 2, 3, 4}};
    w.table()._display_rows_in_table(rows, lines);
    QCOMPARE(w.table().winner_count(), 2);
    QCOMPARE(w.table().winner_input_lines(), (std::vector<int>{1, 3}));
    QCOMPARE(w.table().winner_result_lines(), (std::vector<int>{1, 3}));
    ResultTableModel& model = w.table().model();
    auto background = [&](int r) { return model.data(model.index(r, 1), Qt::BackgroundRole).value<QColor>(); };
    QSignalSpy phase(&w.table(), &ResultTable::winner_phase_changed);
    const QColor first0 = background(0), first2 = background(2);
    QVERIFY(first0 == QColor("#ffb000") || first0 == QColor("#fff2b3"));
    // All winners share one phase: the second object's winner has the same colour as the first
    // one's, before the step and after it.
    QCOMPARE(first2, first0);
    QVERIFY(!background(1).isValid());
    QVERIFY(phase.wait(10000));  // the blink's next step, not a fixed wait that may see two
    QVERIFY(background(0) != first0);
    QCOMPARE(background(2), background(0));
    // Two objects: the stripe shows first, each row in its object's colour.
    QTreeView* view = w.gui->parts().table.view();
    const int marker = table_column_index("object_marker");
    QVERIFY(!view->isColumnHidden(marker));
    QCOMPARE(view->header()->visualIndex(marker), 0);
    QCOMPARE(model.data(model.index(0, marker)).toString(), QString("┃"));
    // Colours go by object and not by row: the first object's rows are blue, those of the second,
    // which begin at row 2, are green.
    QCOMPARE(model.data(model.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor("#0066ff"));
    QCOMPARE(model.data(model.index(2, 1), Qt::ForegroundRole).value<QColor>(), QColor("#00a650"));
    // One object again: the stripe goes.
    w.table()._display_rows_in_table(std::make_shared<std::vector<vemora::WamoMatchRow>>(
                                         std::vector<vemora::WamoMatchRow>(rows->begin(), rows->begin() + 2)),
                                     RowLines{});
    // The table was just filled with the first two rows again, both of 2024 AA1, so there are no
    // objects left to tell apart.
    QVERIFY(view->isColumnHidden(marker));
  }

  void mpec_difference_follows_the_context_issue_time() {
    using namespace vemora::inspector::testing;
    SimWindow w;
    auto rows = std::make_shared<std::vector<vemora::WamoMatchRow>>();
    rows->push_back(found_row("2024 AA1", utc(2024, 8, 7, 1), true));
    rows->push_back(found_row("2024 AA1", utc(2024, 8, 7, 3)));
    w.table()._display_rows_in_table(rows, RowLines{});
    QTreeView* view = w.gui->parts().table.view();
    const int column = table_column_index("mpec_diff");
    QVERIFY(view->isColumnHidden(column));

    MpecContext& mpec = w.gui->parts().mpec;
    MpecContextState info;
    // Issued at 02:00:05. The observation of 01:00:00 is 1:00:05 earlier; the one of 03:00:00 came
    // 0:59:55 later, which gives a negative difference and the "!" in front.
    info.issue_time = utc(2024, 8, 7, 2, 0, 5);
    mpec.adopt(info);
    QVERIFY(!view->isColumnHidden(column));
    ResultTableModel& model = w.table().model();
    QCOMPARE(model.data(model.index(0, column)).toString(), QString("1:00:05"));
    QCOMPARE(model.data(model.index(1, column)).toString(), QString("! -0:59:55"));
    // The column sits beside the delta.
    QCOMPARE(view->header()->visualIndex(column), view->header()->visualIndex(table_column_index("delta")) + 1);

    // A state without an issue time takes the column away again, and its cells fall back to "-"
    // instead of keeping the old differences.
    mpec.adopt(MpecContextState{});
    QVERIFY(view->isColumnHidden(column));
    QCOMPARE(model.data(model.index(0, column)).toString(), QString("-"));
  }

  void footer_line_wraps_inside_the_table_panel() {
    // The width less 16, but at least 180: 600 gives 584, while 150 would give 134 and is raised
    // to 180.
    QCOMPARE(TableFooter::wrap_width(600), 584);
    QCOMPARE(TableFooter::wrap_width(150), 180);
    SimWindow w;
    QLabel* footer = nullptr;
    // The footer has no name to search by. It is recognised as the label that wraps its words and
    // also has a maximum width set.
    for (auto* label : w.gui->findChildren<QLabel*>())
      if (label->wordWrap() && label->maximumWidth() < QWIDGETSIZE_MAX) footer = label;
    QVERIFY(footer);
    QWidget* frame = footer->parentWidget();
    // Resizing the frame alone must be enough to adjust the label: 700 - 16 = 684, and at 120 the
    // lower limit of 180 holds again.
    frame->resize(700, frame->height());
    QCOMPARE(footer->maximumWidth(), 684);
    frame->resize(120, frame->height());
    QCOMPARE(footer->maximumWidth(), 180);
  }

  void every_request_failing_gives_error_rows() {
    SimWindow w;
    // Far more failures than three lines can use up, so that repeated attempts fail as well and
    // none of them gets through by chance.
    w.fault({{"kind", "http_error"}, {"service", "wamo"}, {"status", 503}, {"count", 1000}});
    // Turns the pauses between attempts into nothing for the length of this test; otherwise the
    // waits would add up in real time.
    vemora::ScopedSleepOverride no_waits([](std::chrono::milliseconds) {});
    std::vector<std::string> lines = demo_lines();
    lines.resize(3);
    QVERIFY(w.start_and_wait(joined(lines)));
    // Lines that could not be asked are not dropped: each one becomes an error row, so the table
    // still has as many rows as the input.
    QCOMPARE(w.run().result()->error_count, 3);
    QCOMPARE(w.table().held_count(), 3);
  }

  void future_observations_are_reported_at_start() {
    // The log has to be there before the window is built, as it is looked at on start. Its path is
    // asked for inside the callback, when VEMORA_ROOT already names the temporary directory.
    SimWindow w([](const fs::path&) {
      const fs::path log = vemora::future_observation_log_path();
      fs::create_directories(log.parent_path());
      std::ofstream(log) << "     K24P05T  C2099 01 01.00000 ...\n";
    });
    // The box appears some time after the window is shown, so it is waited for instead of expected
    // at once.
    QTRY_VERIFY_WITH_TIMEOUT(!w.dialogs->shown.empty(), 3000);
    QCOMPARE(w.dialogs->shown[0].title, QString("OBS80-Zukunftsdaten"));
    QVERIFY(w.dialogs->shown[0].text.startsWith("OBS80 observations with future dates were logged.\n\nPlease contact "
                                                "the programmer.\n\nFile: "));
  }

  void closing_during_a_slow_run_ends_the_program() {
    QTemporaryDir dir;
    SimProcess sim({"--data", DEMO.string()});
    // Each answer takes 15 s, far longer than the time until the close, so a program that waited
    // for its request would be plainly too late.
    auto res = sim.admin_post("/admin/fault", {{"kind", "delay"}, {"service", "wamo"}, {"delay_ms", 15000}, {"count", 10}});
    QVERIFY(res && res->status == 200);
    const std::string input = (fs::path(dir.path().toStdString()) / "input.txt").string();
    {
      std::ofstream out(input);
      for (const auto& line : demo_lines()) out << line << "\n";
    }
    QElapsedTimer timer;
    timer.start();
    // A real process is needed, since the test is about the program ending and not just about a
    // window closing. The clock starts before the fork, so the program's start-up counts as well.
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
      ::setenv("VEMORA_WAMO_URL", ("http://127.0.0.1:" + std::to_string(sim.port()) + "/api/wamo").c_str(), 1);
      ::setenv("VEMORA_ROOT", dir.path().toLocal8Bit().constData(), 1);
      ::setenv("HOME", dir.path().toLocal8Bit().constData(), 1);
      ::setenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit().constData(), 1);
      // The variables are set in the child only and leave the tests' own environment as it was. If
      // the program cannot be started, the child ends through _exit, which runs no destructors, so
      // it does not clean up the simulator or directory its parent still uses.
      const std::string binary = std::string(VEMORA_BIN_DIR) + "/vemora_gui_shots";
      ::execl(binary.c_str(), binary.c_str(), "--input-file", input.c_str(), "--run", "--close-after-ms", "1500",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    // Asks without blocking, so that the time limit can take effect. The limit of 12 s lies below
    // the 15 s delay: a program stuck on its request is killed, collected with a second waitpid
    // and reported.
    while (::waitpid(pid, &status, WNOHANG) != pid) {
      if (timer.elapsed() > 12000) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        QFAIL("the window program did not end after its window closed");
      }
      QTest::qWait(20);
    }
    // A crash ends the process by a signal and fails here; a program that could not be started
    // ends with 127 and fails on the next line.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // 1.5 s until the close; the WAMO answer would take 15 s. The bound
    // leaves a loaded machine time to start the program and still tells an
    // end at the close from one that waited for the answer.
    QVERIFY2(timer.elapsed() < 1500 + 8000, qPrintable(QString::number(timer.elapsed())));
    const auto stats = sim.admin_get("/admin/stats");
    QVERIFY(stats.dump().find("wamo") != std::string::npos);
  }
};

VEMORA_REGISTER_TEST(RunControlTest);
#include "run_control_test.moc"
