// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/input/object_lines.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

namespace {

// Checks how ObjectLines remembers the observation lines of an object and later tells whether a
// text still holds at least one of them. The two PT5 lines belong to one object at different
// times, and BX1 to another, so it serves as the stranger. A test calls remember first and then
// asks any_in about a changed text.
const char* const PT5_A = "     K24P05T  C2024 08 07.81458 20 34 52.06 -36 37 06.7          17.5 oUEP136M22";
const char* const PT5_B = "     K24P05T  C2024 08 07.82419 20 34 51.32 -36 37 09.7          17.6 oUEP136M22";
const char* const BX1 = "     K24B01X* C2024 01 20.79396 07 05 16.17 +43 17 32.6          18.8 GVEK036L51";

}  // namespace

class ObjectLinesTest : public QObject {
  Q_OBJECT

 private slots:
  void any_line_left_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("left");
    const QString a = PT5_A;
    const QString b = PT5_B;
    QTest::newRow("unchanged") << a + "\n" + b + "\n" << true;
    QTest::newRow("one of them, among others") << QString(BX1) + "\n" + b + "\n" << true;
    // Both sides are trimmed before comparing, so indentation and a CR at the end do not hide a
    // line.
    QTest::newRow("white space around it, CR LF") << "  " + a + "  \r\n" << true;
    QTest::newRow("another object only") << QString(BX1) + "\n" << false;
    // Position 70 holds the band letter "o". Replacing it with "6" is enough to break the match,
    // since lines are compared whole.
    QTest::newRow("one character changed") << QString(a).replace(70, 1, "6") + "\n" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank lines only") << "\n  \n\t\n" << false;
  }
  void any_line_left() {
    QFETCH(QString, text);
    QFETCH(bool, left);
    ObjectLines lines;
    lines.remember(std::string(PT5_A) + "\n\n" + PT5_B + "\n");
    QVERIFY(!lines.empty());
    QCOMPARE(lines.any_in(text.toStdString()), left);
  }

  // What is remembered replaces what was; blank lines are no object's lines.
  void remember_replaces_and_clear_forgets() {
    ObjectLines lines;
    QVERIFY(lines.empty());
    QVERIFY(!lines.any_in(""));
    // Blank lines are not stored, so the object stays empty and a blank text cannot match it.
    lines.remember("\n   \n");
    QVERIFY(lines.empty());
    QVERIFY(!lines.any_in("\n   \n"));
    lines.remember(PT5_A);
    // The second call drops PT5_A rather than adding to it.
    lines.remember(BX1);
    QVERIFY(!lines.any_in(PT5_A));
    QVERIFY(lines.any_in(BX1));
    lines.clear();
    QVERIFY(lines.empty());
    QVERIFY(!lines.any_in(BX1));
  }
};

VEMORA_REGISTER_TEST(ObjectLinesTest);
#include "object_lines_test.moc"
