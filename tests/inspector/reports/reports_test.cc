// SPDX-License-Identifier: BSD-3-Clause
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "base/program_root.h"
#include "inspector/context/default_program.h"
#include "inspector/context/dialogs.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/reports/discovery_audit.h"
#include "inspector/core/reports/duplicate_report.h"
#include "inspector/core/table/table_columns.h"
#include "inspector/core/table/table_filters.h"
#include "inspector/input/input_panel.h"
#include "inspector/mpec/mpec_context.h"
#include "inspector/reports/ades_report_window.h"
#include "inspector/reports/color_legend_window.h"
#include "inspector/reports/discovery_audit_window.h"
#include "inspector/reports/duplicate_reports.h"
#include "inspector/reports/release_problem_cases.h"
#include "inspector/reports/reports.h"
#include "inspector/reports/reports_folder.h"
#include "inspector/reports/review_report_save.h"
#include "inspector/run/run_control.h"
#include "inspector/table/result_table.h"
#include "inspector/vemora_gui.h"
#include "tests/inspector/core/golden.h"
#include "tests/inspector/core/report_rows.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"
#include "tests/sim/sim_process.h"

using namespace vemora::inspector;
namespace fs = std::filesystem;
using vemora::inspector::testing::golden_mismatch;
using vemora::inspector::testing::demo_lines;
using vemora::inspector::testing::EnvScope;
using vemora::inspector::testing::RecordingDialogs;
using vemora::inspector::testing::RecordingProgram;
using vemora::sim::testing::SimProcess;

namespace {

using Shown = RecordingDialogs::Shown;

// Records every box and answers each save dialog with the next queued name
// (cancel when none is left).
class ReportDialogs : public RecordingDialogs {
 public:
  // Answers are taken from the front, one per save dialog, so a name left over from one step would
  // answer the next dialog. Tests assign the whole queue right before the action that uses it.
  std::deque<QString> save_answers;
  std::vector<QString> save_titles;
  std::vector<QString> save_filters;
  std::vector<QString> save_suffixes;

  // Replaces the base class version completely: a save dialog adds nothing to `shown`, leaves
  // `last_filters` alone and ignores `file_to_save`. The request is noted before the queue is
  // looked at, so a cancelled dialog still leaves its title, filters and suffix behind.
  QString save_file_name(QWidget*, const QString& title, const QString& filters, const QString& suffix,
                         const QString& = QString()) override {
    save_titles.push_back(title);
    save_filters.push_back(filters);
    save_suffixes.push_back(suffix);
    if (save_answers.empty()) return {};
    QString answer = save_answers.front();
    save_answers.pop_front();
    return answer;
  }
};

// Binary mode keeps line ends and a byte-order mark as they are on disk. A file that cannot be
// opened reads as an empty string, so a missing report shows up as a failed comparison and not as
// an exception.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Matches the whole visible label and searches nested children too. The result is null when no
// label fits, and the callers click it without a check, so a renamed button ends the test program.
QPushButton* button(QWidget* window, const QString& text) {
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

const std::vector<std::string> SUMMARY{"2024 PT5: winner M22 at 2024-08-07 10:00:00", "C/2025 A1: no winner"};

// A window in its own program root, so reports of one test never meet another's.
struct ReportWindow {
  // Members are destroyed in reverse order: the window goes first, then the program root override,
  // and the temporary folder last. Moving `gui` above the others would let the window outlive the
  // folder it writes to.
  QTemporaryDir dir;
  fs::path root;
  std::optional<vemora::ScopedProgramRoot> scoped_root;
  std::shared_ptr<ReportDialogs> dialogs = std::make_shared<ReportDialogs>();
  std::unique_ptr<VemoraGui> gui;

  // Passing the root of another ReportWindow opens a second window on the same report files, with
  // nothing remembered in memory. That is how the tests look at what is left on disk for a later
  // session. The layout file still goes into this window's own folder.
  explicit ReportWindow(const fs::path& shared_root = {}) {
    root = shared_root.empty() ? fs::path(dir.path().toStdString()) / "root" : shared_root;
    fs::create_directories(root);
    // The root has to be in force before the window is built, so that whatever the window looks up
    // while it is constructed already finds this folder.
    scoped_root.emplace(root);
    gui = testing::open_shown_window(testing::layout_file_in(dir),
                                     [&](VemoraGui& g) { g.parts().context.set_dialogs(dialogs); });
  }
  InspectorContext& context() { return gui->parts().context; }
  RunControl& run() { return gui->parts().run; }
  InputPanel& input() { return gui->parts().input; }
  Reports& reports() { return gui->parts().reports; }
  fs::path path(const char* name) const { return fs::path(dir.path().toStdString()) / name; }

  // Puts the text into the input panel, starts a query and spins the event loop until the run
  // ends. False means the timeout passed. QSignalSpy::wait counts signals that arrive after it is
  // called, so `run_finished` has to come through the event loop and not from inside
  // `_start_query`.
  bool run_with(const QString& text, int timeout_ms = 60000) {
    input().text_view()->setPlainText(text);
    QSignalSpy finished(&run(), &RunControl::run_finished);
    run()._start_query();
    return finished.wait(timeout_ms);
  }
  // A run whose engine hands back `rows` and `summary` at once.
  bool run_rows(std::vector<vemora::WamoMatchRow> rows, std::vector<std::string> summary) {
    // The input text is made from the rows' own lines, so the input panel and the result describe
    // the same observations. This has to happen before `rows` is moved into the lambda below.
    QString text;
    for (const auto& row : rows) text += QString::fromStdString(row.input_line) + "\n";
    run().workflow = [rows = std::move(rows), summary = std::move(summary)](const std::vector<std::string>&,
                                                                            vemora::IdentifierList&&,
                                                                            const vemora::WorkflowOptions&) {
      vemora::WamoRunResult result;
      result.rows = rows;
      result.discovery_summary = summary;
      return result;
    };
    return run_with(text);
  }
  std::vector<Shown> boxes(const QString& title) const {
    std::vector<Shown> out;
    for (const auto& box : dialogs->shown)
      if (box.title == title) out.push_back(box);
    return out;
  }
  // Looks through the visible top-level windows of the whole application, not just those of this
  // ReportWindow. Tests therefore close what they opened, or a later search for the same title
  // could find the old window.
  QWidget* top_window(const QString& title) const {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->windowTitle() == title) return widget;
    return nullptr;
  }
};

// Null-tolerant on purpose: a missing window or one without a text view gives an empty string,
// which then fails the text comparison.
QString window_text(QWidget* window) {
  auto* view = window ? window->findChild<QPlainTextEdit*>() : nullptr;
  return view ? view->toPlainText() : QString();
}

// The lines of the report between "Table:" and its end, header first.
QStringList report_table_lines(const std::string& report) {
  // "Table:" has to be a line of its own. Without one, indexOf gives -1 and mid(0) returns the
  // whole report, so the header and size checks of the callers are what catch a missing table. The
  // final newline leaves an empty last element after the split, which the loop removes so that
  // size() is the header plus the rows.
  const QStringList lines = QString::fromStdString(report).split('\n');
  const qsizetype start = lines.indexOf("Table:");
  QStringList table = lines.mid(start + 1);
  while (!table.isEmpty() && table.back().isEmpty()) table.removeLast();
  return table;
}

}  // namespace

// Covers the audit window, the review report and the color legend. Qt Test runs initTestCase
// first, then the other slots in order of declaration, and cleanupTestCase last. The tests share
// the simulated service in `sim_`, while each builds its own ReportWindow and so starts with fresh
// settings, dialogs and files.
class ReportWindowsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testing::SimWamo> sim_;

 private slots:
  void initTestCase() { sim_ = std::make_unique<testing::SimWamo>(testing::demo_sim_args()); }
  void cleanupTestCase() { sim_.reset(); }

  // Follows one audit window through its life: empty, filled after a run, exported, refilled with
  // another setting, switched to German and finally failing to export. The steps build on each
  // other, since the run made near the top supplies the rows for everything after it.
  void audit_window_is_reused_refreshed_and_exported() {
    ReportWindow w;
    QVERIFY(w.context().has_feature("discovery_audit"));
    DiscoveryAuditWindow& audit = w.reports().discovery_audit();

    // Before any run the window says so.
    QVERIFY(w.context().run_feature("discovery_audit"));
    // The text is filled in after the call returns, so every look at it has to wait for filling()
    // to become false first.
    QTRY_VERIFY(!audit.filling());
    QCOMPARE(audit.text_view()->toPlainText(), QString("No evaluation available yet."));
    // Kept to prove reuse: later calls have to give this same pointer, not an equal looking new
    // window.
    QWidget* first = audit.window();
    QCOMPARE(first->windowTitle(), QString("Discovery audit"));
    QCOMPARE(first->size(), QSize(980, 600));
    QCOMPARE(audit.text_view()->lineWrapMode(), QPlainTextEdit::NoWrap);

    // The audit text states this setting, and the expected text was made with it switched on.
    w.context().settings().count_same_night_different_stations = true;
    QVERIFY(w.run_rows(vemora::inspector::testing::two_opposition_run(), SUMMARY));
    QVERIFY(w.context().run_feature("discovery_audit"));
    QCOMPARE(audit.window(), first);
    QTRY_VERIFY(!audit.filling());
    const QString text = audit.text_view()->toPlainText();
    QString golden = QString::fromStdString(read_file(fs::path(VEMORA_TEST_DATA_DIR) / "inspector" / "reports" /
                                                      "discovery_audit_en.txt"));
    // The stored file ends with one character more than the view shows, so it is dropped here. The
    // exported files further down are compared with the stored text in full.
    golden.chop(1);
    QCOMPARE(text, golden);

    // Exports through the save dialog; a cancelled dialog writes nothing.
    QSignalSpy exported(&audit, &DiscoveryAuditWindow::exported);
    const QString txt = QString::fromStdString(w.path("audit.txt").string());
    const QString csv = QString::fromStdString(w.path("audit.csv").string());
    // The order of the names has to match the order of the clicks below. Waiting for the first
    // export before the second click also keeps the two from overlapping.
    w.dialogs->save_answers = {txt, csv};
    button(first, "TXT")->click();
    QTRY_COMPARE(exported.size(), 1);
    button(first, "CSV")->click();
    QTRY_COMPARE(exported.size(), 2);
    QCOMPARE(w.dialogs->save_titles, (std::vector<QString>{"Discovery audit TXT", "Discovery audit CSV"}));
    QCOMPARE(w.dialogs->save_filters, (std::vector<QString>{"Text (*.txt);;All files (*)", "CSV (*.csv);;All files (*)"}));
    QCOMPARE(w.dialogs->save_suffixes, (std::vector<QString>{"txt", "csv"}));
    for (const auto& [file, golden] : {std::pair{txt, "discovery_audit_en.txt"}, std::pair{csv, "discovery_audit.csv"}}) {
      const std::string mismatch = golden_mismatch(golden, read_file(file.toStdString()));
      QVERIFY2(mismatch.empty(), mismatch.c_str());
    }
    // Both queued names are used up by now, so this dialog is answered with an empty name, which
    // counts as cancel.
    audit._export_discovery_audit_csv();
    // A signal that must not come cannot be waited for, so the event loop gets a short while in
    // which a wrong export would show itself.
    QTest::qWait(50);
    QCOMPARE(exported.size(), 2);

    // A second call refills the same window with a fresh text.
    w.context().settings().count_same_night_different_stations = false;
    // No new run is made in between, so the changed line proves that the settings are read again
    // at each refill and not remembered from the run.
    w.context().run_feature("discovery_audit");
    QTRY_VERIFY(!audit.filling());
    QCOMPARE(audit.window(), first);
    QVERIFY(audit.text_view()->toPlainText().contains("count two different stations = no"));

    // A German window writes the German audit.
    w.context().settings().count_same_night_different_stations = true;
    // The open window takes the new title at once, without the feature being run again.
    w.context().set_language("de");
    QCOMPARE(first->windowTitle(), QString("Discovery-Audit"));
    w.dialogs->save_answers = {txt};
    audit._export_discovery_audit_txt();
    QTRY_COMPARE(exported.size(), 3);
    const std::string mismatch = golden_mismatch("discovery_audit_de.txt", read_file(txt.toStdString()));
    QVERIFY2(mismatch.empty(), mismatch.c_str());

    // An export into a folder that does not exist fails with a notice naming the file.
    QSignalSpy notices(&w.context(), &InspectorContext::status_notice_requested);
    const QString nowhere = QString::fromStdString(w.path("missing/audit.txt").string());
    w.dialogs->save_answers = {nowhere};
    audit._export_discovery_audit_txt();
    // A failed export also emits `exported`, with false as its second argument. Code that waits
    // for the signal has to read that flag before it relies on the file.
    QTRY_COMPARE(exported.size(), 4);
    QCOMPARE(exported.back()[1].toBool(), false);
    QVERIFY(!notices.isEmpty());
    QVERIFY2(notices.back()[0].toString().contains(nowhere), qPrintable(notices.back()[0].toString()));
  }

  // Checks that the event loop keeps turning while 100000 rows are turned into text. It measures
  // the gaps between timer ticks, first for the audit window and then for the review report, and
  // allows less than a second for the longest one.
  void audit_of_a_large_run_keeps_the_window_painting() {
    ReportWindow w;
    constexpr int ROWS = 100000;
    std::vector<vemora::WamoMatchRow> rows;
    rows.reserve(ROWS);
    const auto model = vemora::inspector::testing::two_opposition_run();
    for (int i = 0; i < ROWS; ++i) {
      // Cycles through the first three model rows and shifts both times by i minutes: row 4 is a
      // copy of model row 1, four minutes later. Both times are dereferenced below, so those three
      // model rows must have them set. Row 0 alone is marked as the discovery.
      vemora::WamoMatchRow row = model[static_cast<std::size_t>(i % 3)];
      row.is_discovery = i == 0;
      row.observation_datetime = *row.observation_datetime + std::chrono::minutes(i);
      row.submitted_at = *row.submitted_at + std::chrono::minutes(i);
      rows.push_back(std::move(row));
    }
    QVERIFY(w.run_rows(std::move(rows), SUMMARY));
    DiscoveryAuditWindow& audit = w.reports().discovery_audit();

    // The longest stretch in which the event loop did not come round.
    QElapsedTimer clock;
    // `last` is the time of the latest tick and `longest` the widest gap seen so far, both in
    // milliseconds on `clock`.
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(5);
    // A tick is delivered when the event loop comes round, so work that blocks the window thread
    // delays it. Ticks at 100 ms and 340 ms give a gap of 240, far above the 5 ms interval. The
    // clock is started before the timer, as the first tick already reads it.
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longest = std::max(longest, clock.elapsed() - last);
      last = clock.elapsed();
    });
    clock.start();
    tick.start();
    w.context().run_feature("discovery_audit");
    const qint64 called = clock.elapsed();
    // Besides waiting, this runs the event loop that delivers the ticks. A plain sleep here would
    // make the measurement meaningless.
    QTRY_VERIFY_WITH_TIMEOUT(!audit.filling(), 120000);
    const qint64 filled = clock.elapsed();
    std::printf("audit_window rows=%d call_ms=%lld filled_ms=%lld longest_gap_ms=%lld\n", ROWS,
                static_cast<long long>(called), static_cast<long long>(filled), static_cast<long long>(longest));
    std::fflush(stdout);
    // One text block for each row plus ten further lines, 100010 in all.
    QCOMPARE(audit.text_view()->document()->blockCount(), ROWS + 10);
    QVERIFY2(longest < 1000, qPrintable(QString("longest gap %1 ms").arg(longest)));

    // The review report of the same run is built away from the window too.
    ReviewReportSave& review = w.reports().review_report();
    QSignalSpy saved(&review, &ReviewReportSave::saved);
    w.dialogs->save_answers = {QString::fromStdString(w.path("review.txt").string())};
    longest = 0;
    // `last` has to be moved up together with the reset of `longest`. Otherwise the time spent on
    // the checks and the output since the last tick would count as a gap of the review report.
    last = clock.elapsed();
    const qint64 asked = clock.elapsed();
    review._save_review_report();
    const qint64 returned = clock.elapsed();
    QVERIFY(saved.wait(120000));
    std::printf("review_report rows=%d call_ms=%lld written_ms=%lld longest_gap_ms=%lld\n", ROWS,
                static_cast<long long>(returned - asked), static_cast<long long>(clock.elapsed() - asked),
                static_cast<long long>(longest));
    std::fflush(stdout);
    // The header line plus one line for each row: 100001.
    QCOMPARE(report_table_lines(read_file(w.path("review.txt"))).size(), ROWS + 1);
    QVERIFY2(longest < 1000, qPrintable(QString("longest gap %1 ms").arg(longest)));
  }

  // Uses a real query against the simulated service instead of prepared rows. It checks that the
  // report holds the rows the filter lets through, that it keeps run order when the table is
  // sorted otherwise, and how a cancelled and an impossible save end.
  void review_report_follows_the_filter_in_run_order() {
    ReportWindow w;
    QString input;
    for (const auto& line : demo_lines()) input += QString::fromStdString(line) + "\n";
    QVERIFY(w.run_with(input));
    // A reference into the run's current result. It is still read near the end of the loop over
    // all rows, so no further query may be started before that.
    const auto& rows = *w.run().rows();
    QVERIFY(w.context().has_feature("review_report"));

    // Only the winners, with the filter named in the status line.
    _set_table_filter(w.context().settings(), "winner");
    const QString path = QString::fromStdString(w.path("review.txt").string());
    QSignalSpy saved(&w.reports().review_report(), &ReviewReportSave::saved);
    w.dialogs->save_answers = {path};
    w.context().run_feature("review_report");
    QVERIFY(saved.wait(20000));
    QCOMPARE(saved.back()[1].toBool(), true);
    QCOMPARE(w.dialogs->save_titles.back(), QString("Save review report"));
    const std::string report = read_file(path.toStdString());
    // rfind with position 0 tests for a prefix without searching the rest of the report. The total
    // after "of" is left open, as it depends on the result of the run.
    QVERIFY(report.rfind("WAMO review report\n" + std::string(72, '=') + "\nShowing 1 of ", 0) == 0);
    QVERIFY(report.find(" rows (winners)\n") != std::string::npos);
    QVERIFY(report.find("\nAudit:\n") != std::string::npos);
    QStringList table = report_table_lines(report);
    QCOMPARE(table.front(), QString("Observation\tSubmission\tDelta\tSource\tInput source\tWAMO\tRA\tDEC\tID\tMPS\t"
                                    "Station\tOpp\tElong\tDiscovery\tReason"));
    QCOMPARE(table.size(), 2);
    // Columns count from 0 in the header above: 10 is "Station" and 13 is "Discovery". Two lines
    // in the table mean the header and the single winner.
    QCOMPARE(table[1].split('\t')[10], QString("M22"));
    QCOMPARE(table[1].split('\t')[13], QString("yes"));

    // Every row, in run order although the table is sorted by delta.
    _set_table_filter(w.context().settings(), "all");
    // Sorting changes what the table shows but must not reach the report. Without this step the
    // order check below would not tell run order from table order.
    w.gui->parts().table._sort_table("delta");
    w.dialogs->save_answers = {path};
    w.context().run_feature("review_report");
    QVERIFY(saved.wait(20000));
    table = report_table_lines(read_file(path.toStdString()));
    QCOMPARE(table.size(), static_cast<qsizetype>(rows.size()) + 1);
    // The cell text is asked for by row index in run order, so row i has to match report line i +
    // 1, after the header.
    const TableContext& cells = w.gui->parts().table.model().context();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
      QCOMPARE(table[i + 1].split('\t')[0],
               QString::fromStdString(cell_text(table_column_index("observation_utc"), i, cells)));

    // Cancel writes nothing; a folder that is a file gives a notice, not a crash.
    fs::remove(path.toStdString());
    w.context().run_feature("review_report");
    QTest::qWait(100);
    // The two saves above are still the only ones counted: a cancelled dialog emits no `saved`.
    QCOMPARE(saved.size(), 2);
    QVERIFY(!fs::exists(path.toStdString()));
    // The unnamed stream closes at the end of the statement, which leaves a regular file. A path
    // below it can never be created, whatever rights the user has.
    std::ofstream(w.path("blocker")) << "x";
    QSignalSpy notices(&w.context(), &InspectorContext::status_notice_requested);
    const QString blocked = QString::fromStdString((w.path("blocker") / "review.txt").string());
    w.dialogs->save_answers = {blocked};
    w.context().run_feature("review_report");
    QVERIFY(saved.wait(20000));
    QCOMPARE(saved.back()[1].toBool(), false);
    QVERIFY(!notices.isEmpty());
    QVERIFY(notices.back()[0].toString().startsWith("Report not written: " + blocked));
  }

  // The legend has two forms, chosen by the table's content: one entry per object when there are
  // several, and one entry per opposition when there is a single object. Both end with the entries
  // for the blinking winner and the current line.
  void color_legend_lists_the_oppositions_of_the_table() {
    ReportWindow w;
    QVERIFY(w.run_rows(vemora::inspector::testing::two_opposition_run(), SUMMARY));
    QWidget* legend = w.reports().color_legend()._show_opposition_color_legend();
    QVERIFY(legend && legend->isVisible());
    QCOMPARE(legend->windowTitle(), QString("Opposition color legend"));
    QCOMPARE(legend->size(), QSize(560, 460));
    QStringList labels;
    for (QLabel* label : legend->findChildren<QLabel*>()) labels << label->text();
    // The first label is the explanation, so the entries start at index 1.
    QVERIFY(labels.front().startsWith("Same color = same opposition."));
    // Several objects in the table (the row WAMO did not find keeps its packed
    // designation): one entry per object, in order of first appearance.
    QCOMPARE(labels.mid(1), (QStringList{"Object 2024 PT5", "Object K24P05T", "Object C/2025 A1", "winner blink",
                                         "current line"}));
    QStringList colors;
    for (QFrame* swatch : legend->findChildren<QFrame*>("swatch")) colors << swatch->property("color").toString();
    // The first three swatches belong to the three objects and are skipped. The last two are the
    // fixed colors of "winner blink" and "current line".
    QCOMPARE(colors.mid(3), (QStringList{"#ffb000", "#b7d7ff"}));
    // QPointer turns null when the widget is deleted, so this tells a window that was destroyed
    // from one that was merely hidden. `legend` must not be used after the click.
    QPointer<QWidget> guard(legend);
    legend->findChild<QPushButton*>()->click();
    QTRY_VERIFY(guard.isNull());
    // One object: one entry per opposition with the year of its first observation.
    auto rows = vemora::inspector::testing::two_opposition_run();
    // Takes out rows 3 and 4, the ones that belong to other objects. What is left is one object
    // seen at two oppositions, in 2024 and 2025.
    rows.erase(rows.begin() + 3, rows.begin() + 5);
    QVERIFY(w.run_rows(rows, SUMMARY));
    QWidget* again = w.reports().color_legend()._show_opposition_color_legend();
    labels.clear();
    for (QLabel* label : again->findChildren<QLabel*>()) labels << label->text();
    QCOMPARE(labels.mid(1), (QStringList{"Opposition 1 (2024)", "Opposition 2 (2025)", "winner blink", "current line"}));
    again->close();
  }
};
VEMORA_REGISTER_TEST(ReportWindowsTest);

// Covers the duplicate reports, the reports folder, the ADES report and the developer entry.
// Several tests open a second ReportWindow on the root of the first to tell what comes from memory
// from what comes from the files.
class DuplicateReportsTest : public QObject {
  Q_OBJECT

  static constexpr const char* X = "     K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edSM22";
  // Same object and station as X but with a later time and another position, so it does not count
  // as a duplicate of X.
  static constexpr const char* Y = "     K24P05T ZC2024 07 31.13007104 55 31.238-63 13 26.69         19.14oW~8edSM22";

  std::unique_ptr<testing::SimWamo> sim_;

 private slots:
  void initTestCase() { sim_ = std::make_unique<testing::SimWamo>(testing::demo_sim_args()); }
  void cleanupTestCase() { sim_.reset(); }

  // Runs the removal three times: without input, with one duplicate, and again when none is left.
  // Then it switches on the automatic report. Lines, their origins, the hidden count and the files
  // have to stay in step.
  void removing_duplicates_keeps_origins_and_writes_the_report() {
    ReportWindow w;
    QVERIFY(w.context().has_feature("remove_input_duplicates"));
    w.context().run_feature("remove_input_duplicates");
    QCOMPARE(w.dialogs->shown.back().title, QString("No input"));
    QCOMPARE(w.dialogs->shown.back().text, QString("No input rows available."));

    const std::string x = X;
    const std::string y = Y;
    w.input().text_view()->setPlainText(QString::fromStdString(x + "\n\n" + x + "\n" + y));
    // Origins are kept for observation lines and not for blank ones: two entries for the two
    // copies of x, then one appended for y. Removing the second x has to drop the second entry,
    // which leaves first.txt for x and second.txt for y.
    w.input()._set_input_origins_for_content(x + "\n" + x, "file", "first.txt");
    w.input()._append_input_origins_for_content(y, "appended_file", "second.txt");
    QSignalSpy cleared(&w.input(), &InputPanel::content_replaced);
    QSignalSpy runs(&w.input(), &InputPanel::run_wanted);
    // The count is compared with its earlier value, so the test does not depend on where it
    // starts.
    const int hidden_before = w.gui->parts().mpec.state().hidden_duplicate_count;
    w.context().run_feature("remove_input_duplicates");

    QCOMPARE(w.input().text_view()->toPlainText(), QString::fromStdString(x + "\n\n" + y));
    QCOMPARE(w.input().origins().kinds, (std::vector<std::string>{"file", "appended_file"}));
    QCOMPARE(w.input().origins().labels, (std::vector<std::string>{"first.txt", "second.txt"}));
    QCOMPARE(w.input().last_duplicate_lines(), std::vector<std::string>{x});
    QCOMPARE(w.gui->parts().mpec.state().hidden_duplicate_count, hidden_before + 1);
    QCOMPARE(cleared.size(), 1);
    // Removing duplicates must not start a query. The short wait gives a late signal the chance to
    // arrive before the count is checked.
    QTest::qWait(50);
    QCOMPARE(runs.size(), 0);
    QCOMPARE(w.dialogs->shown.back().title, QString("Duplicates removed"));
    QCOMPARE(w.dialogs->shown.back().text, QString("Removed 1 duplicate input rows. The upper/first row was kept."));
    // The setting is off: the files are written, no window opens.
    QVERIFY(!w.top_window("Hidden duplicate rows"));
    // A pair holds the line that was kept and then the hidden one. Here the first half is empty,
    // so the report names the removed line without the one it repeats.
    const std::vector<DuplicatePair> pairs{{"", x}};
    // The expected text comes from the same formatting functions, so this checks which pairs and
    // language reach the files, not the layout of the report.
    QCOMPARE(read_file(w.root / "reports" / DUPLICATE_REPORT_TXT), duplicate_report_txt_file(pairs, "en"));
    QCOMPARE(read_file(w.root / "reports" / DUPLICATE_REPORT_HTML), duplicate_report_html_file(pairs, "en"));

    w.context().run_feature("remove_input_duplicates");
    QCOMPARE(w.dialogs->shown.back().title, QString("Duplicates"));
    QCOMPARE(w.dialogs->shown.back().text, QString("No duplicate input rows found."));

    // With the setting on, the window comes up as well.
    w.context().settings().show_duplicate_report_automatically = true;
    w.input().text_view()->setPlainText(QString::fromStdString(y + "\n" + y));
    w.context().run_feature("remove_input_duplicates");
    QWidget* shown = w.top_window("Hidden duplicate rows");
    QVERIFY(shown);
    QCOMPARE(window_text(shown), QString::fromStdString(_duplicate_report_text({{"", y}}, "en")));
    // Closed so that a later search by this title does not find it.
    shown->close();
  }

  // The menu entry has three outcomes, tried in turn: a box that names the future path when there
  // is nothing to show, the remembered lines, which are also written to the file, and the file
  // alone.
  void duplicate_report_from_the_menu() {
    ReportWindow w;
    const std::string report = (w.root / "reports" / DUPLICATE_REPORT_TXT).string();
    w.context().run_feature("duplicate_report");
    QCOMPARE(w.dialogs->shown.back().title, QString("Show duplicate report"));
    QCOMPARE(w.dialogs->shown.back().text,
             QString::fromStdString("No duplicate report exists yet.\n\nThe report is created when duplicates are "
                                    "hidden and will be stored here:\n" + report));

    // Remembered lines with the lines they repeat: written and shown.
    w.input().remember_duplicates({Y}, {{X, Y}}, 1);
    w.context().run_feature("duplicate_report");
    QWidget* shown = w.top_window("Hidden duplicate rows");
    QVERIFY(shown);
    QCOMPARE(shown->size(), QSize(980, 520));
    QCOMPARE(window_text(shown), QString::fromStdString(_duplicate_report_text({{X, Y}}, "en")));
    QCOMPARE(read_file(report), duplicate_report_txt_file({{X, Y}}, "en"));
    QCOMPARE(shown->findChild<QPushButton*>("exit")->text(), QString("Exit"));
    shown->findChild<QPushButton*>("exit")->click();

    // Without remembered lines the file is shown, byte-order mark dropped.
    ReportWindow later(w.root);
    // A hex escape takes in as many hex digits as follow it. The mark ends correctly because "o"
    // is not one; a text starting with a digit or a letter from a to f would need to be a separate
    // literal.
    std::ofstream(report, std::ios::binary) << "\xEF\xBB\xBFold report\n";
    later.context().run_feature("duplicate_report");
    // The title differs from the window built from remembered lines, which shows which of the two
    // sources was used.
    shown = later.top_window("Show duplicate report");
    QVERIFY(shown);
    QCOMPARE(window_text(shown), QString("old report\n"));
    shown->close();
  }

  void report_writes_into_a_blocked_folder_give_a_notice() {
    ReportWindow w;
    // A regular file in the place of the folder makes creating the folder fail, for root as well.
    std::ofstream(w.root / "reports") << "not a folder";
    QSignalSpy notices(&w.context(), &InspectorContext::status_notice_requested);
    // The report window has to come up even though nothing could be written. The folder itself is
    // the failure, so there is one notice and not one per file.
    QWidget* shown = w.reports().duplicates()._show_duplicate_append_report({Y});
    QVERIFY(shown);
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices[0][0].toString().startsWith(
                 QString::fromStdString("Report not written: " + (w.root / "reports").string())),
             qPrintable(notices[0][0].toString()));
    shown->close();

    // The reports folder menu entry names the folder in its box.
    auto program = std::make_shared<RecordingProgram>();
    w.reports().reports_folder().set_default_program(program);
    w.context().run_feature("reports_folder");
    // When the folder cannot be created nothing is handed to the file manager, and the box names
    // the path instead.
    QVERIFY(program->opened.empty());
    QCOMPARE(w.dialogs->shown.back().title, QString("Open reports folder"));
    QCOMPARE(w.dialogs->shown.back().text, QString::fromStdString((w.root / "reports").string()));

    // With the blocking file gone, the menu entry creates the folder itself before opening it.
    fs::remove(w.root / "reports");
    w.context().run_feature("reports_folder");
    QCOMPARE(program->opened.size(), size_t(1));
    QCOMPARE(program->opened[0], QUrl::fromLocalFile(QString::fromStdString((w.root / "reports").string())));
    QVERIFY(fs::is_directory(w.root / "reports"));
    // No file manager: the box names the folder.
    const std::size_t boxes = w.dialogs->shown.size();
    program->failure = "the system could not open it";
    w.context().run_feature("reports_folder");
    QCOMPARE(w.dialogs->shown.size(), boxes + 1);
    QCOMPARE(w.dialogs->shown.back().title, QString("Open reports folder"));
    QCOMPARE(w.dialogs->shown.back().text, QString::fromStdString((w.root / "reports").string()));

    // A folder nobody may write to (root may write anywhere, so only as a user).
    if (::geteuid() != 0) {
      // The folder can still be listed and entered, but no new file can be created in it. Its
      // creation is no longer the problem, so the text and the HTML report fail separately and
      // give two notices.
      fs::permissions(w.root / "reports", fs::perms::owner_read | fs::perms::owner_exec);
      // Emptied so that the count and the index below refer to this attempt alone.
      notices.clear();
      shown = w.reports().duplicates()._show_duplicate_append_report({Y});
      QCOMPARE(notices.size(), 2);
      QVERIFY(notices[0][0].toString().contains(QString::fromStdString(DUPLICATE_REPORT_TXT.data())));
      fs::permissions(w.root / "reports", fs::perms::owner_all);
      shown->close();
    }
  }

  void ades_report_window() {
    ReportWindow w;
    w.context().run_feature("ades_report");
    QCOMPARE(w.dialogs->shown.back().title, QString("ADES conversion report"));
    QCOMPARE(w.dialogs->shown.back().text,
             QString("No ADES conversion report exists yet.\n\nThe report is created when an ADES file is converted "
                     "to obs80 while loading."));

    // A loaded ADES file: its report from memory.
    QSignalSpy started(&w.input(), &InputPanel::run_wanted);
    w.input().file_entry()->setEditText(QString(VEMORA_TEST_DATA_DIR) + "/ades/pairs/2023MQ5.psv");
    w.gui->parts().file_load._load_file();
    QVERIFY(started.wait(20000));
    QVERIFY(!w.input().ades_report_text().isEmpty());
    QWidget* shown = w.reports().ades_report()._show_ades_report_from_menu();
    QVERIFY(shown);
    QCOMPARE(shown->windowTitle(), QString("ADES conversion report"));
    QCOMPARE(window_text(shown), w.input().ades_report_text());
    shown->close();

    // Later, only the file is left.
    ReportWindow later(w.root);
    shown = later.reports().ades_report()._show_ades_report_from_menu();
    QVERIFY(shown);
    QCOMPARE(window_text(shown), w.input().ades_report_text() + "\n");
    shown->close();
  }

  // The entry depends on the environment at the time the window is built, so each case sets the
  // variables first and then creates its window. The inner block destroys the first window before
  // the second one is opened.
  void developer_entry_needs_the_environment_and_a_terminal() {
    {
      ::unsetenv("WAMO_DEVELOPER");
      ::unsetenv("WAMO_SHOW_RELEASE_CASES");
      ReportWindow w;
      QVERIFY(!w.context().has_feature("release_problem_cases"));
      QVERIFY(w.context().has_feature("reports_folder"));
    }
    // Upper case and surrounding spaces are part of the test: " Yes " has to count as yes.
    EnvScope developer("WAMO_DEVELOPER", " Yes ");
    ReportWindow w;
    QVERIFY(w.context().has_feature("release_problem_cases"));
    ReleaseProblemCases& cases = w.reports().release_problem_cases();
    struct Started {
      QString program;
      QStringList arguments;
      QString folder;
    };
    std::vector<Started> started;
    // The returned string is the error text, and an empty one means that the program was started.
    // Replacing the function keeps the test from opening a real terminal.
    cases.start_detached = [&](const QString& program, const QStringList& arguments, const QString& folder) {
      started.push_back({program, arguments, folder});
      return QString();
    };
    // An empty path means that the program was not found.
    cases.find_program = [](const QString&) { return QString(); };

    const fs::path script = w.root / "vemora_release_problem_cases";
    // The terminal is missing as well at this point, yet the box speaks of the script, so the
    // script is looked for first.
    w.context().run_feature("release_problem_cases");
    QCOMPARE(w.dialogs->shown.back().kind, QString("error"));
    QCOMPARE(w.dialogs->shown.back().title, QString("Input error"));
    QCOMPARE(w.dialogs->shown.back().text, QString::fromStdString("Problem-case list not found:\n\n" + script.string()));

    // The file is created without the executable bit, and its presence is enough to get on to the
    // search for a terminal.
    std::ofstream(script) << "#!/bin/sh\n";
    w.context().run_feature("release_problem_cases");
    QCOMPARE(w.dialogs->shown.back().title, QString("Input error"));
    QCOMPARE(w.dialogs->shown.back().text, QString("No terminal program found: x-terminal-emulator"));
    QVERIFY(started.empty());

    QString asked;
    cases.find_program = [&](const QString& program) {
      asked = program;
      return QString("/usr/bin/x-terminal-emulator");
    };
    // A successful start shows no box, so the number of boxes must stay the same.
    const std::size_t boxes = w.dialogs->shown.size();
    w.context().run_feature("release_problem_cases");
    QCOMPARE(asked, QString("x-terminal-emulator"));
    QCOMPARE(w.dialogs->shown.size(), boxes);
    QCOMPARE(started.size(), size_t(1));
    QCOMPARE(started[0].program, QString("/usr/bin/x-terminal-emulator"));
    QCOMPARE(started[0].arguments, (QStringList{"-e", QString::fromStdString(script.string()), "--run"}));
    QCOMPARE(started[0].folder, QString::fromStdString(w.root.string()));

    // The terminal is still found here, so this reaches the start itself, whose error text goes
    // into the box unchanged.
    cases.start_detached = [](const QString&, const QStringList&, const QString&) { return QString("No such file"); };
    w.context().run_feature("release_problem_cases");
    QCOMPARE(w.dialogs->shown.back().title, QString("Input error"));
    QCOMPARE(w.dialogs->shown.back().text, QString("No such file"));

    // Other words than yes leave the entry out.
    for (const char* value : {"0", "no", "", "yess"}) {
      const std::string text = value;
      // Answers for one variable and reports every other as unset. WAMO_DEVELOPER is still set in
      // the real environment at this point and would switch the entry on if it were read from
      // there.
      const EnvironmentLookup environment = [&](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "WAMO_SHOW_RELEASE_CASES") return text;
        return std::nullopt;
      };
      // A bare context without a window is enough to see whether the entry registers itself. It is
      // declared before `off`, which refers to it, and is therefore destroyed after it.
      InspectorContext context;
      ReleaseProblemCases off(context, nullptr, environment);
      QVERIFY2(!off.shown(), value);
      QVERIFY(!context.has_feature("release_problem_cases"));
    }
  }
};
VEMORA_REGISTER_TEST(DuplicateReportsTest);

#include "reports_test.moc"
