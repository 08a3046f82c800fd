// SPDX-License-Identifier: BSD-3-Clause
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "inspector/context/inspector_context.h"
#include "inspector/input/input_fields.h"
#include "inspector/input/input_panel.h"
#include "inspector/input/load_progress_window.h"
#include "inspector/mpec/mpec_context.h"
#include "inspector/vemora_gui.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"
#include "tests/sim/sim_process.h"

using namespace vemora::inspector;
using vemora::sim::testing::SimProcess;
using vemora::inspector::testing::DialogWindow;

namespace {

// Checks how the input panel fills its text in chunks, survives an interrupted fill, tracks where
// each line came from and edits its entry history. Window adds shortcuts to the shared fixture,
// and each test builds its own. All of them share one simulator, started before the first test,
// whose addresses are put into the environment before a window exists. Filling goes on in the
// event loop, so tests create a signal spy, trigger the work and then wait.
struct Window : DialogWindow {
  std::vector<std::string> kinds() { return input().origins().kinds; }
  // Text as an MPEC download gives it, waiting for the run it asks for.
  bool load_download(const std::string& content) {
    // Only a signal that arrives during the wait counts, so the result is false if no run is asked
    // for within 20 s.
    QSignalSpy started(&input(), &InputPanel::run_wanted);
    input()._load_downloaded_content(content, "D.", "mpec", "MPEC 2014-R71", "mpec");
    return started.wait(20000);
  }
};

// Differs from the line in obs_lines() in time and position, so it is not dropped as a repeat of
// it.
const std::string SECOND_LINE = "     K24P05T ZC2024 07 31.13007104 55 31.238-63 13 26.69         19.14oW~8edSM22";

// The lines are all identical, which suits counting but makes every line after the first a
// duplicate for a download. Each ends in a newline, so the text view shows one empty block more
// than count.
std::string obs_lines(int count) {
  const std::string line = "     K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edSM22\n";
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

}  // namespace

class InputPanelTest : public QObject {
  Q_OBJECT

  // The runs the panel asks for go to the simulator.
  std::unique_ptr<SimProcess> sim_;

 private slots:
  void initTestCase() {
    // The simulator has to run before its base address can be asked for in the loop below.
    sim_ = std::make_unique<SimProcess>(std::vector<std::string>{"--data", VEMORA_DEMO_DIR, "--latest-number", "1000"});
    for (const auto& [name, value] : testing::sim_service_addresses(testing::sim_base_url(*sim_), "/sbx"))
      qputenv(name, QByteArray::fromStdString(value));
  }
  void cleanupTestCase() { sim_.reset(); }

  // The progress window depends on the threshold: 999 lines stay just below 1000 and show none,
  // while a threshold of 0 shows it even for one line. The chunk column is an upper limit, so
  // 12000 lines at 2000 need at least 6 steps.
  void chunked_filling_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<bool>("window");
    QTest::addColumn<int>("chunk");
    QTest::newRow("12000 lines") << 12000 << 1000 << true << 2000;
    QTest::newRow("999 lines") << 999 << 1000 << false << 800;
    QTest::newRow("threshold 0") << 1 << 0 << true << 800;
  }
  void chunked_filling() {
    QFETCH(int, lines);
    QFETCH(int, threshold);
    QFETCH(bool, window);
    QFETCH(int, chunk);
    Window w;
    w.context().settings().input_progress_threshold = threshold;
    std::vector<int> steps;
    bool window_seen = false;
    // The progress window is looked at during the signal because it is gone again after the fill.
    // For example, 2000 of 12000 lines is 16.67 percent, shown as "17% (2000/12000)".
    QObject::connect(&w.input(), &InputPanel::chunk_inserted, &w.input(), [&](int done, int) {
      steps.push_back(done);
      if (LoadProgressWindow* p = w.input().progress_window()) {
        window_seen = true;
        QCOMPARE(p->size(), QSize(420, 120));
        QCOMPARE(p->progress_label(), QString("%1% (%2/%3)").arg(qRound(done * 100.0 / lines)).arg(done).arg(lines));
      }
    });
    bool followed = false;
    QSignalSpy finished(&w.input(), &InputPanel::fill_finished);
    w.input().fill(obs_lines(lines), [&] { followed = true; });
    QVERIFY(finished.wait(20000));
    QVERIFY(followed);
    QCOMPARE(window_seen, window);
    QCOMPARE(steps.back(), lines);
    // The steps are running totals, so the difference to the one before is the size of a chunk;
    // the first is measured from 0.
    for (size_t i = 0; i < steps.size(); ++i) QVERIFY(steps[i] - (i ? steps[i - 1] : 0) <= chunk);
    QCOMPARE(w.input().text_view()->blockCount(), lines + 1);
    QCOMPARE(w.input().observation_count(), lines);
    // The window may close a little after fill_finished, hence the repeated check.
    QTRY_VERIFY(!w.input().progress_window());
  }

  void a_fill_cut_short_leaves_editing_working() {
    Window w;
    QSignalSpy chunks(&w.input(), &InputPanel::chunk_inserted);
    w.input().fill(obs_lines(20000));
    // Waits for a chunk so that the first fill has begun and is still under way when the second
    // one replaces it.
    QVERIFY(chunks.wait(10000));
    QSignalSpy finished(&w.input(), &InputPanel::fill_finished);
    w.input().fill(obs_lines(2));
    QVERIFY(finished.wait(10000));
    // The first finish seen reports 2 lines, so it belongs to the second fill and not to the one
    // cut short.
    QCOMPARE(finished.front().front().toInt(), 2);
    QCOMPARE(w.input().observation_count(), 2);
    w.input().text_view()->moveCursor(QTextCursor::End);
    // Typed into the empty last block, the letter makes a third line. The count follows only if
    // edits are still being noticed after the interruption.
    QTest::keyClicks(w.input().text_view(), "x");
    QCOMPARE(w.input().observation_count(), 3);
  }

  void paste_marks_lines_manual() {
    Window w;
    QVERIFY(w.load_download(obs_lines(2)));
    QCOMPARE(w.kinds(), (std::vector<std::string>{"mpec"}));  // the repeat went
    QCOMPARE(w.input().last_duplicate_lines().size(), size_t(1));
    // The dropped repeat is also counted in the MPEC state, not just in the panel.
    QCOMPARE(w.gui->parts().mpec.state().hidden_duplicate_count, 1);
    QApplication::clipboard()->setText(QString::fromStdString(SECOND_LINE + "\n"));
    w.input().text_view()->moveCursor(QTextCursor::End);
    w.input().text_view()->paste();
    // Pasting turns the downloaded line manual as well as the new one, since the text is no longer
    // what was downloaded.
    QTRY_COMPARE(w.kinds(), (std::vector<std::string>{"manual", "manual"}));
    QCOMPARE(w.input().origins().labels.front(), std::string("manual"));
  }

  void ctrl_delete_removes_only_history_entries() {
    Window w;
    w.input().fields()._add_history_value("number", "433");
    QLineEdit* edit = w.input().number_entry()->lineEdit();
    w.input().number_entry()->setEditText("not kept");
    // A plain line edit would delete a word on this key. The text is not in the history, so both
    // the field and the list must stay as they were.
    QTest::keyClick(edit, Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(w.input().number_entry()->currentText(), QString("not kept"));
    QCOMPARE(w.input().fields().histories().number, std::vector<std::string>{"433"});
    // The spaces around the number show that the text is trimmed before it is looked up. A hit
    // removes the entry and empties the field.
    w.input().number_entry()->setEditText(" 433 ");
    QTest::keyClick(edit, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(w.input().fields().histories().number.empty());
    QVERIFY(w.input().number_entry()->currentText().isEmpty());
  }
};

VEMORA_REGISTER_TEST(InputPanelTest);
#include "input_panel_test.moc"
