// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include <cstddef>
#include <string>
#include <vector>

#include "inspector/core/context/tooltip_layout.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

// Checks how plan_tooltip spreads lines of given pixel heights over columns. The plan holds the
// index of the first line of each column and a flag for scrolling, which replaces columns when
// they cannot fit the screen. The first test pins exact plans, the second checks the general rules
// on uneven lines.
class TooltipLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void columns_only_when_the_screen_is_too_low() {
    struct Case {
      std::string name;
      std::vector<int> heights;
      int column_width;
      int screen_width;
      int screen_height;
      std::vector<std::size_t> starts;
      bool scrolls;
    };
    // 41 lines of 16 px (the station list of 2024 PT5 at the default font)
    // and of 32 px (at the largest font), with 10 px of chrome.
    const std::vector<int> list(41, 16);
    const std::vector<int> large(41, 32);
    // The chrome comes off the screen height first. In the second case 390 px remain, room for 24
    // lines of 16 px, so 41 lines need two columns, split evenly as 21 and 20. In the third, 490
    // px hold 15 lines of 32 px, giving 14, 14 and 13. In the fourth only 9 lines fit, and five
    // columns of 600 px exceed 1366. An empty list still gets one column start.
    const std::vector<Case> cases{
        {"fits one column", list, 500, 1366, 768, {0}, false},
        {"two balanced columns", list, 500, 1366, 400, {0, 21}, false},
        {"three columns at the largest font", large, 600, 1920, 500, {0, 14, 28}, false},
        {"too many columns for the width scroll", large, 600, 1366, 300, {0}, true},
        {"a single tall line scrolls", {900}, 680, 1366, 768, {0}, true},
        {"a line taller than the screen among others scrolls", {16, 900, 16}, 680, 1366, 768, {0}, true},
        {"nothing to show", {}, 100, 1366, 768, {0}, false},
    };
    for (const Case& c : cases) {
      const TooltipPlan plan = plan_tooltip(c.heights, c.column_width, 10, c.screen_width, c.screen_height);
      QVERIFY2(plan.column_starts == c.starts, c.name.c_str());
      QVERIFY2(plan.scrolls == c.scrolls, c.name.c_str());
    }
  }

  // Every line stands whole in one column, and every column fits the screen's height.
  void columns_keep_lines_whole_and_fit() {
    std::vector<int> heights;
    for (int i = 0; i < 60; ++i) heights.push_back(i % 7 == 0 ? 32 : 16);
    const TooltipPlan plan = plan_tooltip(heights, 400, 10, 1366, 500);
    QVERIFY(!plan.scrolls);
    // Nine lines of 32 px and 51 of 16 px add up to 1104 px. With 490 px usable, two columns
    // cannot hold them, while three take 1200 of the 1366 px width.
    QVERIFY(plan.column_starts.size() >= 3);
    for (std::size_t c = 0; c < plan.column_starts.size(); ++c) {
      // A column ends where the next one starts, and the last one ends with the list.
      const std::size_t end = c + 1 < plan.column_starts.size() ? plan.column_starts[c + 1] : heights.size();
      int height = 0;
      for (std::size_t i = plan.column_starts[c]; i < end; ++i) height += heights[i];
      QVERIFY(height <= 500 - 10);
    }
  }
};

VEMORA_REGISTER_TEST(TooltipLayoutTest);
#include "tooltip_layout_test.moc"
