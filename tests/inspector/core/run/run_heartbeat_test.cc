// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/run/run_heartbeat.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

// Checks when a running job may write a sign of life into the output: only while its result is
// pending, its worker is alive and enough time has passed since the last one. QtTest calls due()
// once for each row that due_data() adds, pairing the two by the _data suffix.
class RunHeartbeatTest : public QObject {
  Q_OBJECT

 private slots:
  void due_data() {
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("alive");
    QTest::addColumn<double>("now");
    QTest::addColumn<double>("last");
    QTest::addColumn<bool>("due");
    QTest::newRow("first of a run") << true << true << 1000.0 << 0.0 << true;
    QTest::newRow("three seconds on") << true << true << 1003.0 << 1000.0 << true;
    // At 2.9 seconds nothing is due and at 3.0 it is, so the bound itself counts as due.
    QTest::newRow("too soon") << true << true << 1002.9 << 1000.0 << false;
    // The worker has handed over its result and not yet ended: the output
    // now holds the result, which no heartbeat may replace.
    QTest::newRow("result in, worker still ending") << false << true << 1010.0 << 1000.0 << false;
    QTest::newRow("result in, first check") << false << true << 1000.0 << 0.0 << false;
    QTest::newRow("worker gone") << true << false << 1010.0 << 1000.0 << false;
  }
  void due() {
    QFETCH(bool, pending);
    QFETCH(bool, alive);
    QFETCH(double, now);
    QFETCH(double, last);
    QFETCH(bool, due);
    QCOMPARE(run_heartbeat_due(pending, alive, now, last), due);
  }
};

VEMORA_REGISTER_TEST(RunHeartbeatTest);
#include "run_heartbeat_test.moc"
