// SPDX-License-Identifier: BSD-3-Clause
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

#include "inspector/core/context/app_info.h"
#include "inspector/shell/cell_tooltip.h"
#include "inspector/shell/window_shell.h"
#include "inspector/table/result_table.h"
#include "inspector/table/table_footer.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"

using namespace vemora::inspector;

namespace {

// A pointer move as the window system delivers it: to the widget under the
// pointer, and on to its parents while none takes it.
void move_over(QWidget* widget) {
  const QPoint at = widget->rect().center();
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

template <typename T>
T* child_with_text(QWidget& window, const QString& text) {
  for (T* widget : window.findChildren<T*>())
    if (widget->text() == text) return widget;
  return nullptr;
}

QLabel* shown_label(const CellToolTip& tooltip) { return qobject_cast<QLabel*>(tooltip.popup()); }

// The width a label paints its text in: a negative indent on a framed
// label means half an "x".
int painted_text_width(const QLabel& label) {
  int indent = label.indent();
  if (indent < 0) indent = label.frameWidth() > 0 ? label.fontMetrics().horizontalAdvance('x') / 2 : 0;
  return label.contentsRect().width() - indent;
}

}  // namespace

class WidgetToolTipsTest : public QObject {
  Q_OBJECT

 private slots:
  // Inside a registered frame, a widget with a tooltip of its own showed
  // the frame's: the red footer's mismatch explanation could never be read.
  void widgets_inside_a_frame_show_their_own_text() {
    testing::LayoutWindow w({.layout = {{"ui_language", "en"}}});
    const WindowParts& window = w.gui->parts();
    QWidget& main = window.window;
    QLabel* footer = window.table.footer().label();
    const QString mismatch =
        "MPC and WAMO do not agree on the discoverer.\nMPC: date 2024-08-07, station W68. WAMO: station F51. "
        "The table shows WAMO's winner. Check the MPC page.";
    window.shell.set_hover_text(footer, mismatch);
    struct Case {
      QWidget* widget;
      QString text;
    };
    const std::vector<Case> cases{
        {footer, tooltip_sentence_lines(mismatch)},
        {child_with_text<QPushButton>(main, "Save table as CSV"), "Save current table rows to a CSV file."},
        {child_with_text<QLabel>(main, "Or paste obs80 lines here:"),
         "Explain whether input is loaded manually or from the file above."},
    };
    for (const Case& c : cases) {
      QVERIFY(c.widget);
      move_over(c.widget);
      QLabel* popup = shown_label(window.shell.tooltip());
      QVERIFY(popup);
      QCOMPARE(popup->text(), c.text);
      // Lines shorter than the wrap width keep to one line each: a framed
      // label's own indent took the width from the longest one when painted.
      double longest = 0;
      for (const QString& line : c.text.split('\n')) longest = std::max(longest, QFontMetricsF(popup->font()).horizontalAdvance(line));
      QVERIFY2(painted_text_width(*popup) >= longest, qPrintable(c.text));
    }
    // The frames around them keep their own texts where nothing inside has one.
    move_over(footer->parentWidget());
    QCOMPARE(shown_label(window.shell.tooltip())->text(), QString("Shows WAMO row output and table status."));
    window.shell.set_hover_text(footer, QString());
    move_over(footer);
    QCOMPARE(shown_label(window.shell.tooltip())->text(), QString("Object discovery line detected from MPC search page."));
  }

  // Lines wrap at 680 pixels (and the popup is no wider than its longest line).
  void tooltips_wrap_at_680_pixels() {
    testing::LayoutWindow w({.layout = {{"ui_language", "en"}}});
    const WindowParts& window = w.gui->parts();
    CellToolTip& tooltip = window.shell.tooltip();
    const QString long_line =
        "Type an MPC number, provisional designation, object name, MPEC identifier/URL, or anything else accepted by "
        "MPC search, and a few more words so the line is long at every font.";
    for (int font : {8, 20}) {
      window.shell._set_font(font, false);
      tooltip.show(long_line, 10, 10, QString("long %1").arg(font));
      QLabel* popup = shown_label(tooltip);
      QVERIFY(popup);
      QCOMPARE(popup->contentsRect().width(), CellToolTip::WRAP_WIDTH);
      QVERIFY(popup->heightForWidth(popup->width()) <= popup->height());
      tooltip.show("Short.", 10, 10, QString("short %1").arg(font));
      QVERIFY(shown_label(tooltip)->contentsRect().width() <= shown_label(tooltip)->fontMetrics().horizontalAdvance("Short.") + 3);
    }
  }

  // A text taller than the screen is set in columns, or scrolls where even
  // those would be wider than the screen; no line is lost either way.
  void tall_texts_fit_in_columns_or_scroll() {
    testing::LayoutWindow w({.layout = {{"ui_language", "en"}}});
    const WindowParts& window = w.gui->parts();
    CellToolTip& tooltip = window.shell.tooltip();
    window.shell._set_font(20, false);
    auto lines = [](int n) {
      QStringList out;
      for (int i = 1; i <= n; ++i) out << QString("X%1: %2 observations").arg(i, 2, 10, QChar('0')).arg(i);
      return out.join('\n');
    };
    tooltip.show(lines(60), 0, 0, "columns");
    auto* frame = qobject_cast<QFrame*>(tooltip.popup());
    QVERIFY(frame && !qobject_cast<QLabel*>(frame));
    QStringList shown;
    for (QLabel* column : frame->findChildren<QLabel*>()) {
      shown << column->text();
      QVERIFY(column->heightForWidth(column->width()) <= column->height());
    }
    QVERIFY(shown.size() >= 2);
    QCOMPARE(shown.join('\n'), lines(60));
    QVERIFY(frame->screen()->availableGeometry().contains(frame->geometry()));

    tooltip.show(lines(900), 0, 0, "scroll");
    auto* scroll = qobject_cast<QScrollArea*>(tooltip.popup());
    QVERIFY(scroll);
    QVERIFY(scroll->screen()->availableGeometry().contains(scroll->geometry()));
    QCOMPARE(qobject_cast<QLabel*>(scroll->widget())->text(), lines(900));
    QVERIFY(!tooltip.scroll_by(120));  // at the top already
    QVERIFY(tooltip.scroll_by(-120));
    QVERIFY(scroll->verticalScrollBar()->value() > 0);
    // The same text under a moving pointer keeps its place in the list.
    const int place = scroll->verticalScrollBar()->value();
    tooltip.show(lines(900), 5, 5, "scroll moved");
    QCOMPARE(tooltip.popup(), scroll);
    QCOMPARE(scroll->verticalScrollBar()->value(), place);
  }
};

VEMORA_REGISTER_TEST(WidgetToolTipsTest);
#include "widget_tooltips_test.moc"
