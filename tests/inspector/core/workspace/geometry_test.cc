// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/workspace/geometry.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

// Checks how geometry text such as 1460x900+10+40 is read by parse_geometry and fitted to a screen
// by clamp_geometry_to_screen. Qt Test runs a slot once per row of the table built by its _data
// partner, and QFETCH looks columns up by name, so names and types must agree on both sides. The
// clamp slots compare finished text, so whether a position is written at all is part of the
// result.
class GeometryTest : public QObject {
  Q_OBJECT

 private slots:
  void parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("size only") << "1460x900" << true << 1460 << 900 << 0 << 0;
    QTest::newRow("with position") << "1460x900+10+40" << true << 1460 << 900 << 10 << 40;
    QTest::newRow("negative position") << "800x600-5+-8" << true << 800 << 600 << -5 << -8;
    QTest::newRow("trailing text ignored") << "640x360+12+12 extra" << true << 640 << 360 << 12 << 12;
    QTest::newRow("half a position reads as none") << "640x360+12" << true << 640 << 360 << 0 << 0;
    QTest::newRow("no height") << "640x" << false << 0 << 0 << 0 << 0;
    QTest::newRow("words") << "wide" << false << 0 << 0 << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << 0 << 0 << 0;
    QTest::newRow("huge digits do not overflow") << "99999999999999999999x5" << true << 0 << 5 << 0 << 0;
  }
  void parse() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    auto g = parse_geometry(text.toStdString());
    QCOMPARE(g.has_value(), ok);
    // A failed parse leaves g empty, so reading its fields below would be undefined; the zeros in
    // those rows are only fillers.
    if (!ok) return;
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, x);
    QFETCH(int, y);
    // Zero in the w column means the width is left unchecked: the huge row only has to parse and
    // still give height 5.
    if (w) QCOMPARE(g->w, w);
    QCOMPARE(g->h, h);
    QCOMPARE(g->x, x);
    QCOMPARE(g->y, y);
  }

  void clamp_data() {
    QTest::addColumn<QString>("geometry");
    QTest::addColumn<int>("screen_w");
    QTest::addColumn<int>("screen_h");
    QTest::addColumn<QString>("expected");
    QTest::newRow("too big for the screen") << "3000x2000+50+50" << 1920 << 1080 << "1920x1080+0+0";
    QTest::newRow("fits") << "1460x900+10+40" << 1920 << 1080 << "1460x900+10+40";
    // The size fits, so only the position moves: 1920 - 1460 = 460 and 1080 - 900 = 180.
    QTest::newRow("off the right edge") << "1460x900+1000+500" << 1920 << 1080 << "1460x900+460+180";
    QTest::newRow("tiny") << "100x100-20-20" << 1920 << 1080 << "400x220+0+0";
    QTest::newRow("unreadable") << "garbage" << 1920 << 1080 << "1460x900";
    // A zero width counts as unreadable, and its +1+1 is dropped with it.
    QTest::newRow("zero size") << "0x900+1+1" << 1920 << 1080 << "1460x900";
    QTest::newRow("unknown screen") << "1460x900+1+1" << 0 << 0 << "1460x900";
  }
  void clamp() {
    QFETCH(QString, geometry);
    QFETCH(int, screen_w);
    QFETCH(int, screen_h);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(clamp_geometry_to_screen(geometry.toStdString(), "", screen_w, screen_h)), expected);
  }

  void clamp_uses_the_given_fallback() {
    QCOMPARE(clamp_geometry_to_screen("x", "800x600+1+1", 1920, 1080), std::string("800x600+1+1"));
    QCOMPARE(clamp_geometry_to_screen("1460x900", "", std::nullopt, 1080), std::string("1460x900"));
  }
};

VEMORA_REGISTER_TEST(GeometryTest);
#include "geometry_test.moc"
