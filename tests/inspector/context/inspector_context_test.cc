// SPDX-License-Identifier: BSD-3-Clause
#include <QSignalSpy>
#include <QTest>

#include "inspector/context/inspector_context.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

// Checks that actions registered under a name can be found and run, and that an unknown name gives
// false instead of running something. Registering a null action removes the name, even from inside
// the action being run.
class InspectorContextTest : public QObject {
  Q_OBJECT

 private slots:
  void features_run_by_name_and_report_absence() {
    InspectorContext context;
    QSignalSpy changed(&context, &InspectorContext::features_changed);
    int runs = 0;
    QVERIFY(!context.has_feature("faq"));
    QVERIFY(!context.run_feature("faq"));
    context.register_feature("faq", [&] { ++runs; });
    QVERIFY(context.has_feature("faq"));
    QVERIFY(context.run_feature("faq"));
    QCOMPARE(runs, 1);
    // An action may replace itself while it runs.
    context.register_feature("again", [&] { context.register_feature("again", nullptr); ++runs; });
    QVERIFY(context.run_feature("again"));
    QVERIFY(!context.has_feature("again"));
    QCOMPARE(runs, 2);
    // One signal for "faq", one for "again" and one for its removal; running an action sends none.
    QCOMPARE(changed.size(), 3);
  }
};

VEMORA_REGISTER_TEST(InspectorContextTest);
#include "inspector_context_test.moc"
