// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "inspector/core/context/fonts.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

// Pins down the arithmetic of font sizes and row heights and the choice of the font family. Sizes
// outside 6 to 20 are pulled to the nearer limit. clamp_data supplies the rows that Qt Test runs
// clamp with, one by one.
class FontsTest : public QObject {
  Q_OBJECT

 private slots:
  void clamp_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("expected");
    QTest::newRow("default") << 8 << 8;
    QTest::newRow("lower limit") << 6 << 6;
    QTest::newRow("6 minus one stays 6") << 5 << 6;
    QTest::newRow("upper limit") << 20 << 20;
    QTest::newRow("20 plus one stays 20") << 21 << 20;
    QTest::newRow("absurd") << 1000 << 20;
    QTest::newRow("negative") << -3 << 6;
  }
  void clamp() {
    QFETCH(int, size);
    QFETCH(int, expected);
    QCOMPARE(clamp_font_size(size), expected);
  }

  void title_buttons_run_one_point_smaller_but_not_below_six() {
    // 8 gives 7 and 20 gives 19, but 6 would give 5 and is held at 6.
    QCOMPARE(panel_button_font_size(8), 7);
    QCOMPARE(panel_button_font_size(6), 6);
    QCOMPARE(panel_button_font_size(20), 19);
  }

  void table_rows_follow_line_spacing_with_a_floor() {
    // A spacing of 16 gives 15; for 8 the floor of 10 applies.
    QCOMPARE(table_row_height(16), 15);
    QCOMPARE(table_row_height(8), 10);
  }

  void consolas_when_installed_else_system_fixed_font() {
    QCOMPARE(choose_font_family({"DejaVu Sans", "Consolas"}, "Monospace"), QString("Consolas"));
    QCOMPARE(choose_font_family({"DejaVu Sans", "DejaVu Sans Mono"}, "DejaVu Sans Mono"), QString("DejaVu Sans Mono"));
  }
};

VEMORA_REGISTER_TEST(FontsTest);
#include "fonts_test.moc"
