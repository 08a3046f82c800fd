// SPDX-License-Identifier: BSD-3-Clause
#include <memory>
#include <string>

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "inspector/context/inspector_context.h"
#include "inspector/input/input_panel.h"
#include "inspector/run/run_control.h"
#include "inspector/shell/status_line.h"
#include "inspector/shell/window_shell.h"
#include "inspector/vemora_gui.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"

using namespace vemora::inspector;
using vemora::inspector::testing::demo_lines;

namespace {

// Without the observatory list (the MPC's site is not there) every night is
// a UTC date, and the run says so.
const QString FALL_BACK =
    "Observatory list unavailable: station-local nights are UTC dates / Sternwartenliste nicht verfügbar: "
    "Stationsnächte sind UTC-Daten. Zeilen/Rows: 2. Nights and the discovery winner may differ from a run with the "
    "list.";

}  // namespace

class RunWarningsTest : public QObject {
  Q_OBJECT

 private slots:
  // A run's warnings are not only in a box the user may close unread: the
  // status line says them and the log keeps every one.
  void run_warnings_reach_the_status_line_and_the_log() {
    testing::SimWamo wamo(testing::demo_sim_args());
    QTemporaryDir root;
    testing::EnvScope root_scope("VEMORA_ROOT", root.path().toStdString());
    testing::DialogWindow w;

    w.input().text_view()->setPlainText(QString::fromStdString(demo_lines()[0] + "\n" + demo_lines()[1] + "\n"));
    RunControl& run = w.gui->parts().run;
    QSignalSpy finished(&run, &RunControl::run_finished);
    run._start_query();
    QVERIFY(finished.wait(60000));

    QVERIFY(run.result());
    QCOMPARE(run.result()->warnings, std::vector<std::string>{FALL_BACK.toStdString()});
    QCOMPARE(w.dialogs->shown.size(), size_t(1));
    QCOMPARE(w.dialogs->shown[0].kind, QString("warning"));
    QCOMPARE(w.dialogs->shown[0].title, QString("WAMO notice"));
    QCOMPARE(w.dialogs->shown[0].text, FALL_BACK);
    QCOMPARE(w.gui->parts().shell.status_line().label()->text(), "The run has 1 warning(s): " + FALL_BACK);
    const QString log = testing::log_text(w.context());
    QVERIFY2(log.contains("run#1 warning: " + FALL_BACK), qPrintable(log));
  }
};

VEMORA_REGISTER_TEST(RunWarningsTest);
#include "run_warnings_test.moc"
